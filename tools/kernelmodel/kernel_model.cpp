/*
 * Models a kernel MIDI output and input behind the IAlsaApi interface, with CModelApi forwarding
 * each call to a CKernelModel. Written bytes wait in a buffer of nBufferSize bytes that drains at
 * nDrainRate bytes a second. Time comes either from the steady clock or from a virtual clock that
 * only Sleep and waits move. Drained bytes collect in m_leaving under m_mutex, and Deliver then
 * passes them outside that lock to the device callback, or to m_delivered when there is none. Raw
 * and sequencer output share one owner, so only one of them can be open at a time.
 */
#include "kernelmodel/kernel_model.h"

#include "midi/proc_midi.h"

#include <algorithm>
#include <cerrno>
#include <thread>

namespace {

constexpr int MODEL_CARD = 1;
constexpr int MODEL_CLIENT = 20;
constexpr int MODEL_PORT = 0;
// The size of one event cell: the kernel copies a long event in pieces of it.
constexpr size_t SEQ_CELL_SIZE = 28;

} // namespace

// Only the model's own client and raw device name are known; any other name gives -ENOENT, as an
// absent device would.
class CModelApi : public IAlsaApi {
public:
    explicit CModelApi(CKernelModel& model) : m_model(model) {}

    int ClientCard(int nClient) override { return nClient == MODEL_CLIENT ? MODEL_CARD : -1; }
    int RawOpenOutput(const std::string& strDevice) override {
        return strDevice == m_model.Port().RawName() ? m_model.RawOpenOutput() : -ENOENT;
    }
    long RawWrite(const uint8_t* pData, size_t nLength) override {
        return m_model.RawWrite(pData, nLength);
    }
    int RawDrain() override { return m_model.RawDrain(); }
    void RawCloseOutput() override { m_model.CloseOutput(CKernelModel::Owner::Raw); }
    int RawOpenInput(const std::string& strDevice) override {
        return strDevice == m_model.Port().RawName() ? m_model.RawOpenInput() : -ENOENT;
    }
    long RawRead(uint8_t* pData, size_t nLength, int nTimeoutMs) override {
        return m_model.RawRead(pData, nLength, nTimeoutMs);
    }
    void RawCloseInput() override { m_model.RawCloseInput(); }
    int SeqOpenOutput(int nClient, int nPort) override {
        return m_model.SeqOpenOutput(nClient, nPort);
    }
    int SeqSendSysEx(const uint8_t* pData, size_t nLength) override {
        return m_model.SeqSendSysEx(pData, nLength);
    }
    void SeqCloseOutput() override { m_model.CloseOutput(CKernelModel::Owner::Sequencer); }
    bool ReadProcFile(const std::string& strPath, std::string& strText) override {
        return m_model.ReadProcFile(strPath, strText);
    }
    void Sleep(std::chrono::microseconds duration) override { m_model.Sleep(duration); }

private:
    CKernelModel& m_model;
};

CKernelModel::CKernelModel(const CKernelModelConfig& config, Device device)
    : m_config(config), m_device(std::move(device)) {}

std::unique_ptr<IAlsaApi> CKernelModel::Api() {
    return std::make_unique<CModelApi>(*this);
}

CCardPort CKernelModel::Port() const {
    return CardPortOf(MODEL_CLIENT, MODEL_PORT, MODEL_CARD);
}

// The caller must hold m_mutex. In virtual time the clock is m_nNowUs, which stands still between
// calls.
int64_t CKernelModel::NowLocked() const {
    if (!m_config.bRealTime)
        return m_nNowUs;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 m_start)
        .count();
}

void CKernelModel::Update() {
    if (m_buffer.empty())
        return;
    // Draining is counted from m_nDrainStartUs, set when the buffer last went from empty to
    // filled, so time spent idle earns no credit. At 3125 bytes/s, 1000 µs after the start 3 bytes
    // are due (3.125 rounded down); if 2 have left already, one more moves.
    const int64_t nElapsed = NowLocked() - m_nDrainStartUs;
    const size_t nDue = static_cast<size_t>(nElapsed * m_config.nDrainRate / 1000000);
    // The inner min keeps the subtraction from wrapping when fewer bytes are due than have already
    // drained.
    const size_t nCount = std::min(m_buffer.size(), nDue - std::min(nDue, m_nDrainedSinceStart));
    m_leaving.insert(m_leaving.end(), m_buffer.begin(), m_buffer.begin() + nCount);
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + nCount);
    m_nDrainedSinceStart += nCount;
    m_nDrained += nCount;
}

void CKernelModel::WaitDrained(std::unique_lock<std::mutex>& lock, size_t nBytes) {
    const size_t nTarget = m_nDrainedSinceStart + nBytes;
    // The first moment at which the target is due.
    const int64_t nDueUs =
        m_nDrainStartUs +
        static_cast<int64_t>((nTarget * 1000000 + m_config.nDrainRate - 1) / m_config.nDrainRate);
    if (m_config.bRealTime) {
        // The lock is released while sleeping, so other threads can use the model in the meantime.
        lock.unlock();
        std::this_thread::sleep_until(m_start + std::chrono::microseconds(nDueUs));
        lock.lock();
    } else {
        // max keeps the virtual clock from ever running backwards.
        m_nNowUs = std::max(m_nNowUs, nDueUs);
    }
    Update();
}

void CKernelModel::Sleep(std::chrono::microseconds duration) {
    // In real time the sleep happens without the lock held; in virtual time the clock just moves
    // forward by the duration.
    if (m_config.bRealTime)
        std::this_thread::sleep_for(duration);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_config.bRealTime)
            m_nNowUs += duration.count();
        Update();
    }
    Deliver();
}

void CKernelModel::Deliver() {
    // m_deliverMutex keeps batches in the order they left when several threads deliver at once.
    // The callback runs outside m_mutex, so it can call back into the model, for example through
    // DeviceSend.
    std::lock_guard<std::mutex> order(m_deliverMutex);
    std::vector<uint8_t> leaving;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        leaving.swap(m_leaving);
        if (!m_device)
            m_delivered.insert(m_delivered.end(), leaving.begin(), leaving.end());
    }
    if (m_device && !leaving.empty())
        m_device(leaving.data(), leaving.size());
}

bool CKernelModel::OutputOpen() const {
    // A configured raw open result of -EBUSY also counts as open, so the proc text shows the owner
    // lines even though no caller opened the output.
    return m_owner != Owner::None || m_config.nRawOpenResult == -EBUSY;
}

int CKernelModel::RawOpenOutput() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A configured failure result takes precedence over the owner check.
    if (m_config.nRawOpenResult < 0)
        return m_config.nRawOpenResult;
    if (m_owner != Owner::None)
        return -EBUSY;
    m_owner = Owner::Raw;
    return 0;
}

long CKernelModel::RawWrite(const uint8_t* pData, size_t nLength) {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_owner != Owner::Raw)
            return -EBADF;
        size_t nDone = 0;
        while (nDone < nLength) {
            Update();
            const size_t nRoom = m_config.nBufferSize - m_buffer.size();
            // Behaves like a blocking write: when the buffer is full, it waits until the rest of
            // the write, at most one whole buffer, has drained.
            if (nRoom == 0) {
                WaitDrained(lock, std::min(nLength - nDone, m_config.nBufferSize));
                continue;
            }
            if (m_buffer.empty()) {
                m_nDrainStartUs = NowLocked();
                m_nDrainedSinceStart = 0;
            }
            const size_t nCount = std::min(nRoom, nLength - nDone);
            m_buffer.insert(m_buffer.end(), pData + nDone, pData + nDone + nCount);
            nDone += nCount;
        }
    }
    Deliver();
    // Once it returns, it always reports the whole length as written.
    return static_cast<long>(nLength);
}

int CKernelModel::RawDrain() {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_owner != Owner::Raw)
            return -EBADF;
        Update();
        if (!m_buffer.empty())
            WaitDrained(lock, m_buffer.size());
    }
    Deliver();
    return 0;
}

void CKernelModel::CloseOutput(Owner owner) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A close by the other owner leaves the current ownership in place.
    if (m_owner == owner)
        m_owner = Owner::None;
}

int CKernelModel::RawOpenInput() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bInputOpen)
        return -EBUSY;
    m_bInputOpen = true;
    return 0;
}

long CKernelModel::RawRead(uint8_t* pData, size_t nLength, int nTimeoutMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_bInputOpen)
        return -EBADF;
    // A real wait: the reading thread's time-out only bounds how late it sees a close.
    m_inputReady.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                          [this] { return !m_input.empty(); });
    // After a time-out with no input, nCount is 0 and the read returns 0.
    const size_t nCount = std::min(nLength, m_input.size());
    std::copy(m_input.begin(), m_input.begin() + nCount, pData);
    m_input.erase(m_input.begin(), m_input.begin() + nCount);
    return static_cast<long>(nCount);
}

void CKernelModel::RawCloseInput() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bInputOpen = false;
}

void CKernelModel::DeviceSend(const std::vector<uint8_t>& bytes) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Bytes sent while no input is open are dropped, not kept for a later open.
        if (!m_bInputOpen)
            return;
        m_input.insert(m_input.end(), bytes.begin(), bytes.end());
    }
    // The notify comes after the lock is released, so the woken reader can take the lock at once.
    m_inputReady.notify_all();
}

int CKernelModel::SeqOpenOutput(int nClient, int nPort) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (nClient != MODEL_CLIENT || nPort != MODEL_PORT)
        return -ENOENT;
    // Only a raw owner blocks this open. A second sequencer open succeeds, and nRawOpenResult
    // plays no part here.
    if (m_owner == Owner::Raw)
        return -EBUSY;
    m_owner = Owner::Sequencer;
    return 0;
}

int CKernelModel::SeqSendSysEx(const uint8_t* pData, size_t nLength) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_owner != Owner::Sequencer)
            return -EBADF;
        // Updating first means the free room reflects what has drained by now.
        Update();
        // Unlike RawWrite this never waits: the first cell that does not fit counts one overrun
        // and drops the rest of the message. With 60 bytes free, a 100-byte message queues 28 + 28
        // bytes and drops 44. The full length is returned even then.
        for (size_t nDone = 0; nDone < nLength; nDone += SEQ_CELL_SIZE) {
            const size_t nCount = std::min(SEQ_CELL_SIZE, nLength - nDone);
            if (m_config.nBufferSize - m_buffer.size() < nCount) {
                ++m_nOverruns;
                m_nDropped += nLength - nDone;
                break;
            }
            if (m_buffer.empty()) {
                m_nDrainStartUs = NowLocked();
                m_nDrainedSinceStart = 0;
            }
            m_buffer.insert(m_buffer.end(), pData + nDone, pData + nDone + nCount);
        }
    }
    Deliver();
    return static_cast<int>(nLength);
}

bool CKernelModel::ReadProcFile(const std::string& strPath, std::string& strText) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the model card's raw MIDI path is answered, and only when bProcReadable is set.
        if (!m_config.bProcReadable || strPath != RawMidiProcPath(MODEL_CARD, 0))
            return false;
        Update();
        // Tx bytes counts what has drained, not what was written. The owner, buffer size and Avail
        // lines appear only while the output counts as open.
        strText = "Model MIDI 1\n\nOutput 0\n  Tx bytes     : " + std::to_string(m_nDrained) + "\n";
        if (OutputOpen())
            strText += "  Owner PID    : 4242\n  Mode         : native\n  Buffer size  : " +
                       std::to_string(m_config.nBufferSize) + "\n  Avail        : " +
                       std::to_string(m_config.nBufferSize - m_buffer.size()) + "\n";
        strText += "Input 0\n  Rx bytes     : 0\n";
    }
    // Update may have moved bytes into m_leaving, so they are delivered here.
    Deliver();
    return true;
}

size_t CKernelModel::BufferFill() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Updating first means the fill leaves out bytes whose drain time has already passed.
    Update();
    return m_buffer.size();
}

std::vector<uint8_t> CKernelModel::Delivered() {
    // Delivering first makes the copy include everything drained so far.
    Deliver();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delivered;
}

size_t CKernelModel::DrainedBytes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nDrained;
}

size_t CKernelModel::Overruns() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nOverruns;
}

size_t CKernelModel::DroppedBytes() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nDropped;
}

std::chrono::microseconds CKernelModel::Now() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::chrono::microseconds(NowLocked());
}
