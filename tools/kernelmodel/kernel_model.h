#pragma once

#include "midi/alsa_api.h"
#include "midi/card_port.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct CKernelModelConfig {
    // The raw MIDI output buffer, and the rate at which the device takes bytes
    // from it; 0, a device that takes nothing, for the sequencer only.
    size_t nBufferSize = 4096;
    int64_t nDrainRate = 75000;
    // What opening the raw output returns: -EBUSY while another program holds
    // it through the sequencer, which then shares its buffer with us.
    int nRawOpenResult = 0;
    bool bProcReadable = true;
    // Waits take real time (benchmarks) instead of modelled time (tests).
    bool bRealTime = false;
};

// One USB-MIDI card as the kernel shows it: sequencer client 20, card 1, raw
// MIDI device hw:1,0,0. A raw write waits for room in the buffer; a
// sequencer event is copied into it in 28-byte pieces, and from the first
// piece that does not fit on the rest is dropped and an overrun counted,
// while the send still reports success. Time moves only while a caller
// waits, so a test of minutes runs in milliseconds.
class CKernelModel {
public:
    // Bytes as they leave the buffer for the device; called in order, never
    // under the model's lock, so it may call DeviceSend.
    using Device = std::function<void(const uint8_t* pData, size_t nLength)>;

    explicit CKernelModel(const CKernelModelConfig& config, Device device = nullptr);

    // The adapter of one port direction.
    std::unique_ptr<IAlsaApi> Api();
    CCardPort Port() const;

    // Bytes from the device to the host's raw input.
    void DeviceSend(const std::vector<uint8_t>& bytes);

    size_t BufferFill();
    // Every byte that left the buffer, when no device takes them.
    std::vector<uint8_t> Delivered();
    size_t DrainedBytes();
    size_t Overruns();
    size_t DroppedBytes();
    std::chrono::microseconds Now();

private:
    friend class CModelApi;
    enum class Owner { None, Raw, Sequencer };

    int64_t NowLocked() const;
    // Moves the bytes due by now out of the buffer.
    void Update();
    // Waits until nBytes more have left the buffer.
    void WaitDrained(std::unique_lock<std::mutex>& lock, size_t nBytes);
    void Sleep(std::chrono::microseconds duration);
    void Deliver();
    bool OutputOpen() const;

    int RawOpenOutput();
    long RawWrite(const uint8_t* pData, size_t nLength);
    int RawDrain();
    void CloseOutput(Owner owner);
    int RawOpenInput();
    long RawRead(uint8_t* pData, size_t nLength, int nTimeoutMs);
    void RawCloseInput();
    int SeqOpenOutput(int nClient, int nPort);
    int SeqSendSysEx(const uint8_t* pData, size_t nLength);
    bool ReadProcFile(const std::string& strPath, std::string& strText);

    const CKernelModelConfig m_config;
    const Device m_device;
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();

    std::mutex m_mutex;
    std::condition_variable m_inputReady;
    int64_t m_nNowUs = 0;
    Owner m_owner = Owner::None;
    std::deque<uint8_t> m_buffer;
    int64_t m_nDrainStartUs = 0;
    size_t m_nDrainedSinceStart = 0;
    size_t m_nDrained = 0;
    size_t m_nOverruns = 0;
    size_t m_nDropped = 0;
    std::vector<uint8_t> m_leaving;
    std::vector<uint8_t> m_delivered;
    bool m_bInputOpen = false;
    std::deque<uint8_t> m_input;

    // Keeps the device's bytes in order when several threads drain.
    std::mutex m_deliverMutex;
};
