#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The alsa-lib calls of a sound card's MIDI port, and nothing else, so that
// tests put a model of the kernel in their place. One object serves one port
// direction and holds at most one handle of each kind. Results are 0 or more
// on success and a negative errno otherwise; -EBUSY means another program
// holds the device.
class IAlsaApi {
public:
    virtual ~IAlsaApi() = default;

    // The sound card behind a sequencer client; -1 for a program's own ports.
    virtual int ClientCard(int nClient) = 0;

    // Raw MIDI output "hw:C,D,S": -EBUSY at once while another program holds
    // it; writes then block.
    virtual int RawOpenOutput(const std::string& strDevice) = 0;
    // Waits for room in the kernel's buffer; the bytes taken, or an error.
    virtual long RawWrite(const uint8_t* pData, size_t nLength) = 0;
    // Returns once the kernel's buffer is empty.
    virtual int RawDrain() = 0;
    virtual void RawCloseOutput() = 0;

    // Raw MIDI input "hw:C,D,S".
    virtual int RawOpenInput(const std::string& strDevice) = 0;
    // The bytes read, 0 when none came within nTimeoutMs, or an error.
    virtual long RawRead(uint8_t* pData, size_t nLength, int nTimeoutMs) = 0;
    virtual void RawCloseInput() = 0;

    // A sequencer port of our own, connected to client:port.
    virtual int SeqOpenOutput(int nClient, int nPort) = 0;
    // One system-exclusive event, sent at once to the connected port.
    virtual int SeqSendSysEx(const uint8_t* pData, size_t nLength) = 0;
    virtual void SeqCloseOutput() = 0;

    // A text file of the kernel's, such as /proc/asound/card1/midi0.
    virtual bool ReadProcFile(const std::string& strPath, std::string& strText) = 0;
    virtual void Sleep(std::chrono::microseconds duration) = 0;
};

// The adapter over alsa-lib.
std::unique_ptr<IAlsaApi> CreateAlsaApi();
