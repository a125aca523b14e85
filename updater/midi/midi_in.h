#pragma once

#include "midi/alsa_api.h"
#include "midi/alsa_in.h"
#include "midi/port_list.h"
#include "midi/sysex_assembler.h"
#include "ports/midi_ports.h"
#include "ports/sysex_queue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RtMidiIn;

// The pedal's input port. RtMidi's thread, or for a sound card's port the raw
// MIDI device's reading thread, queues each complete system-exclusive
// message; the poll thread takes them off with Front and PopFront. Queued
// messages survive a close and are seen by the next poll. A card's port whose
// raw device another program holds is read through RtMidi's sequencer input.
class CMidiIn : public IMidiIn {
public:
    CMidiIn();
    ~CMidiIn() override;
    CMidiIn(const CMidiIn&) = delete;
    CMidiIn& operator=(const CMidiIn&) = delete;

    void SetDevice(int nDevice) override;
    bool Open() override;
    void Close();
    bool CloseIfOpen() override;
    const std::vector<uint8_t>* Front() override;
    void PopFront() override;

    // Called on the driver's thread each time a complete message has been
    // queued; null for none. Once this returns, the previous one is no longer
    // called.
    void SetOnMessage(std::function<void()> onMessage);

    // Enumerates the input devices; device numbers refer to this list until
    // the next call.
    int DeviceCount();
    // Name of device nIndex of the last enumeration; empty when out of range.
    std::string DeviceName(int nIndex) const;
    // How the port opened last is read; empty before any open.
    std::string PathText() const { return m_strPath; }

private:
    static void OnMessage(double dTimeStamp, std::vector<unsigned char>* pMessage, void* pUser);
    bool EnsureMidi();
    void Queue(std::vector<uint8_t>&& message);

    std::unique_ptr<RtMidiIn> m_pMidi;
    int m_nDevice = -1;
    bool m_bOpen = false;
    CPortList m_ports;

    // Guards the assembler and the hook: RtMidi's thread uses them, an open
    // resets the assembler. The queue guards itself; the poll thread drains it.
    std::mutex m_inputMutex;
    CSysExAssembler m_assembler;
    CSysExQueue m_queue;
    std::function<void()> m_onMessage;

    // After what its thread hands messages to: it stops before they go.
    const std::unique_ptr<IAlsaApi> m_pAlsa;
    CAlsaIn m_cardIn;
    std::string m_strPath;
};
