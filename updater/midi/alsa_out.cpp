/*
 * Sends long system-exclusive messages to a sound card's MIDI port. It writes to the raw device
 * and falls back to sequencer events only when another program holds that device. Open picks the
 * path and describes it, and every send runs under one mutex. On the sequencer path a message goes
 * out in chunks of at most m_nEventSize bytes. Each chunk waits for room in the kernel's raw
 * buffer as /proc reports it, or is followed by a sleep at the pace rate when /proc says nothing.
 */
#include "midi/alsa_out.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::chrono::microseconds ROOM_POLL{1000};
// A buffer that takes nothing in for this long belongs to a device that is gone.
constexpr std::chrono::microseconds ROOM_STALL_LIMIT{2000000};

// Rounded to whole bytes, so 3125.4 gives "3125 B/s".
std::string RateText(double dRate) {
    return std::to_string(static_cast<long long>(std::llround(dRate))) + " B/s";
}

} // namespace

double PaceRateFromEnvironment() {
    const char* pszRate = std::getenv("TESK_MIDI_PACE_RATE");
    if (pszRate == nullptr)
        return DEFAULT_PACE_RATE;
    char* pEnd = nullptr;
    const double dRate = std::strtod(pszRate, &pEnd);
    // Rejects an empty value, trailing text as in "5000x", and anything outside 1 to 1e7; the
    // negated range test also rejects NaN.
    if (*pszRate == '\0' || *pEnd != '\0' || !(dRate >= 1 && dRate <= 1e7))
        return DEFAULT_PACE_RATE;
    return dRate;
}

CAlsaOut::CAlsaOut(IAlsaApi& api, double dPaceRate) : m_api(api), m_dPaceRate(dPaceRate) {}

CAlsaOut::~CAlsaOut() {
    Close();
}

bool CAlsaOut::Open(const CCardPort& port) {
    Close();
    // Close takes the lock itself, so it runs before the lock is taken here.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_port = port;
    const int nRaw = m_api.RawOpenOutput(port.RawName());
    if (nRaw >= 0) {
        m_path = MIDI_PATH_RAW;
        m_strPathText = "ALSA raw MIDI " + port.RawName();
        return true;
    }
    // The raw failure is kept as the text; a sequencer success below replaces it, a sequencer
    // failure appends to it.
    m_strPathText = "ALSA raw MIDI " + port.RawName() + ": " + std::strerror(-nRaw);
    // Only a busy device is worth the sequencer; any other raw error fails the open.
    if (nRaw != -EBUSY)
        return false;
    const int nSeq = m_api.SeqOpenOutput(port.nClient, port.nPort);
    if (nSeq < 0) {
        m_strPathText += "; ALSA sequencer " + std::to_string(port.nClient) + ":" +
                         std::to_string(port.nPort) + ": " + std::strerror(-nSeq);
        return false;
    }
    // The subscription has made the kernel's client open the raw device.
    const std::optional<CRawMidiRoom> room = ReadRoom();
    // Events never exceed the raw buffer, since the kernel drops what does not fit; a 128-byte
    // buffer gives 128-byte events.
    m_nEventSize = room ? std::min(SEQ_EVENT_SIZE, room->nBufferSize) : SEQ_EVENT_SIZE;
    m_path = room ? MIDI_PATH_SEQ_PROC : MIDI_PATH_SEQ_RATE;
    m_strPathText =
        "ALSA sequencer " + std::to_string(port.nClient) + ":" + std::to_string(port.nPort) + " (" +
        port.RawName() + " is busy), " + std::to_string(m_nEventSize) + "-byte events paced " +
        (room ? "by " + RawMidiProcPath(port.nCard, port.nDevice) : "at " + RateText(m_dPaceRate));
    return true;
}

void CAlsaOut::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_path == MIDI_PATH_RAW)
        m_api.RawCloseOutput();
    else if (m_path != MIDI_PATH_CLOSED)
        m_api.SeqCloseOutput();
    m_path = MIDI_PATH_CLOSED;
}

bool CAlsaOut::IsOpen() const {
    // Goes through Path, which takes the lock once; IsOpen itself holds nothing.
    return Path() != MIDI_PATH_CLOSED;
}

MidiOutPath CAlsaOut::Path() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

std::string CAlsaOut::PathText() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strPathText;
}

bool CAlsaOut::SendLong(const uint8_t* pData, size_t nLength) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_path == MIDI_PATH_CLOSED || nLength == 0)
        return false;
    return m_path == MIDI_PATH_RAW ? SendRaw(pData, nLength) : SendPaced(pData, nLength);
}

bool CAlsaOut::SendRaw(const uint8_t* pData, size_t nLength) {
    size_t nDone = 0;
    while (nDone < nLength) {
        const long nWritten = m_api.RawWrite(pData + nDone, nLength - nDone);
        // Interrupted or momentarily full writes are retried; a write of zero bytes or any other
        // error ends the send without a drain.
        if (nWritten == -EINTR || nWritten == -EAGAIN)
            continue;
        if (nWritten <= 0)
            return false;
        nDone += static_cast<size_t>(nWritten);
    }
    return m_api.RawDrain() >= 0;
}

bool CAlsaOut::SendPaced(const uint8_t* pData, size_t nLength) {
    for (size_t nDone = 0; nDone < nLength;) {
        // A 600-byte message with 256-byte events goes out as 256, 256 and 88 bytes.
        const size_t nEvent = std::min(m_nEventSize, nLength - nDone);
        bool bKnown = false;
        if (!WaitForRoom(nEvent, bKnown) || m_api.SeqSendSysEx(pData + nDone, nEvent) < 0)
            return false;
        // Unknown room: the event is given the time it takes at the pace rate.
        if (!bKnown)
            SleepForBytes(nEvent);
        nDone += nEvent;
    }
    // Returns once the message has left, as the raw path's drain does.
    bool bKnown = false;
    // The need is capped at the buffer size, so asking for SIZE_MAX waits until the whole buffer
    // is free.
    return WaitForRoom(SIZE_MAX, bKnown);
}

std::optional<CRawMidiRoom> CAlsaOut::ReadRoom() {
    std::string strText;
    if (!m_api.ReadProcFile(RawMidiProcPath(m_port.nCard, m_port.nDevice), strText))
        return std::nullopt;
    return ParseOutputRoom(strText, m_port.nSubdevice);
}

bool CAlsaOut::WaitForRoom(size_t nNeeded, bool& bKnown) {
    std::chrono::microseconds stalled{0};
    size_t nLastAvail = 0;
    for (;;) {
        const std::optional<CRawMidiRoom> room = ReadRoom();
        bKnown = room.has_value();
        if (!room)
            return true;
        // Because of the same cap, a chunk larger than the buffer waits only for an empty buffer.
        if (room->nAvail >= std::min(nNeeded, room->nBufferSize))
            return true;
        // The stall clock counts only time in which the free space has not changed. Any movement
        // restarts it, so a slowly draining device is waited for without limit, while 2 s without
        // change fails.
        if (room->nAvail != nLastAvail)
            stalled = std::chrono::microseconds(0);
        else if (stalled >= ROOM_STALL_LIMIT)
            return false;
        nLastAvail = room->nAvail;
        m_api.Sleep(ROOM_POLL);
        stalled += ROOM_POLL;
    }
}

void CAlsaOut::SleepForBytes(size_t nBytes) {
    // Microseconds rounded up; 256 bytes at 3125 B/s sleep 81920 µs.
    m_api.Sleep(std::chrono::microseconds(
        static_cast<int64_t>(std::ceil(static_cast<double>(nBytes) * 1e6 / m_dPaceRate))));
}
