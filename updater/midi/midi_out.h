#pragma once

#include "midi/alsa_api.h"
#include "midi/alsa_out.h"
#include "midi/port_list.h"
#include "ports/midi_ports.h"

#include <rtmidi/RtMidi.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The pedal's output port. Sends are serialised: the update worker and the
// poll thread both send, and each message goes out whole, one after the other.
// A sound card's port (a USB-MIDI pedal on Linux) is written through alsa-lib:
// the sequencer APIs send a message as one event, which the kernel cuts short
// at its buffer's size. Other ports, and every port on JACK, go through RtMidi.
class CMidiOut : public IMidiOut {
public:
    CMidiOut();
    ~CMidiOut() override;
    CMidiOut(const CMidiOut&) = delete;
    CMidiOut& operator=(const CMidiOut&) = delete;

    bool Open(int nDevice) override;
    bool Close() override;
    bool SendLong(const uint8_t* pData, size_t nLength) override;

    // Enumerates the output devices; device numbers refer to this list until
    // the next call.
    int DeviceCount();
    // Name of device nIndex of the last enumeration; empty when out of range.
    std::string DeviceName(int nIndex) const;
    // How device nIndex of the last enumeration would be written to.
    std::string PlannedPathText(int nIndex);
    // How the port opened last is written to; empty before any open.
    std::string PathText() const;

private:
    static void OnError(RtMidiError::Type type, const std::string& strText, void* pUser);
    bool EnsureMidi();
    void CloseLocked();

    mutable std::mutex m_mutex;
    std::unique_ptr<RtMidiOut> m_pMidi;
    const std::unique_ptr<IAlsaApi> m_pAlsa;
    CAlsaOut m_cardOut;
    int m_nDevice = -1;
    bool m_bOpen = false;
    bool m_bCard = false;
    std::string m_strPath;
    CPortList m_ports;
    // Set by OnError during a call into RtMidi made under m_mutex.
    bool m_bFailed = false;
};
