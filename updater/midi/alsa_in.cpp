#include "midi/alsa_in.h"

namespace {
// How soon a close is noticed by the reading thread.
constexpr int READ_TIMEOUT_MS = 20;
constexpr size_t READ_SIZE = 4096;
} // namespace

CAlsaIn::CAlsaIn(IAlsaApi& api, Deliver deliver) : m_api(api), m_deliver(std::move(deliver)) {}

CAlsaIn::~CAlsaIn() {
    Close();
}

bool CAlsaIn::Open(const CCardPort& port) {
    Close();
    if (m_api.RawOpenInput(port.RawName()) < 0)
        return false;
    m_reader.Reset();
    m_bStop = false;
    m_thread = std::thread(&CAlsaIn::Run, this);
    m_bOpen = true;
    return true;
}

void CAlsaIn::Close() {
    if (!m_bOpen)
        return;
    m_bStop = true;
    m_thread.join();
    m_api.RawCloseInput();
    m_bOpen = false;
}

void CAlsaIn::Run() {
    std::vector<uint8_t> buffer(READ_SIZE);
    while (!m_bStop) {
        const long nRead = m_api.RawRead(buffer.data(), buffer.size(), READ_TIMEOUT_MS);
        // An error is a device gone: a reply missing from now on ends in a time-out.
        if (nRead < 0)
            return;
        m_reader.Feed(buffer.data(), static_cast<size_t>(nRead), m_deliver);
    }
}
