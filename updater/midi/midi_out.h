#pragma once

#include "midi/port_list.h"
#include "ports/midi_ports.h"

#include <rtmidi/RtMidi.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The pedal's output port. Sends are serialised: the update worker and the
// poll thread both send, and each message goes out whole, one after the other.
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

private:
    static void OnError(RtMidiError::Type type, const std::string& strText, void* pUser);
    bool EnsureMidi();

    std::mutex m_mutex;
    std::unique_ptr<RtMidiOut> m_pMidi;
    int m_nDevice = -1;
    bool m_bOpen = false;
    CPortList m_ports;
    // Set by OnError during a call into RtMidi made under m_mutex.
    bool m_bFailed = false;
};
