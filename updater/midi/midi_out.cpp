/*
 * Serialises all output through m_mutex. Open decides per device between the ALSA card path
 * (m_cardOut) and RtMidi and records the choice in m_bCard, which SendLong and CloseLocked then
 * follow. The RtMidi object is created by EnsureMidi on first need and kept across opens. Its
 * error callback reports failures through m_bFailed, which SendLong clears before each send and
 * reads after it, all under the lock.
 */
#include "midi/midi_out.h"

#include "midi/midi_api.h"

CMidiOut::CMidiOut() : m_pAlsa(CreateAlsaApi()), m_cardOut(*m_pAlsa, PaceRateFromEnvironment()) {}

CMidiOut::~CMidiOut() {
    Close();
}

void CMidiOut::OnError(RtMidiError::Type type, const std::string&, void* pUser) {
    auto* pThis = static_cast<CMidiOut*>(pUser);
    // Warnings leave m_bFailed untouched, so only real errors make a send fail.
    if (type == RtMidiError::DEBUG_WARNING)
        return;
    pThis->m_bFailed = true;
}

bool CMidiOut::EnsureMidi() {
    if (!m_pMidi)
        m_pMidi = CreateMidi<RtMidiOut>(&CMidiOut::OnError, this);
    return m_pMidi != nullptr;
}

bool CMidiOut::Open(int nDevice) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bOpen && nDevice == m_nDevice)
        return true;
    if (m_bOpen)
        CloseLocked();
    m_nDevice = nDevice;
    if (!EnsureMidi())
        return false;
    // Device numbers refer to the last enumeration; PortOf finds that device's name in the current
    // port list and gives -1 when it is gone.
    const int nPort = m_ports.PortOf(*m_pMidi, nDevice);
    if (nPort < 0)
        return false;
    CCardPort port;
    m_bCard = FindCardPort(*m_pMidi, nPort, *m_pAlsa, port);
    if (m_bCard) {
        m_bOpen = m_cardOut.Open(port);
        m_strPath = m_cardOut.PathText();
        return m_bOpen;
    }
    // openPort returns nothing; isPortOpen on the next line tells whether it took.
    m_pMidi->openPort(static_cast<unsigned int>(nPort), "out");
    m_bOpen = m_pMidi->isPortOpen();
    m_strPath = RtMidiPathText();
    return m_bOpen;
}

bool CMidiOut::Close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen)
        return false;
    CloseLocked();
    return true;
}

// The caller holds m_mutex; m_bCard selects the path that the last Open used.
void CMidiOut::CloseLocked() {
    if (m_bCard)
        m_cardOut.Close();
    else
        m_pMidi->closePort();
    m_bOpen = false;
}

bool CMidiOut::SendLong(const uint8_t* pData, size_t nLength) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bOpen || nLength == 0)
        return false;
    if (m_bCard)
        return m_cardOut.SendLong(pData, nLength);
    // RtMidi's JACK output waits for room in its ring buffer, which every
    // process cycle empties, and copies the message there.
    m_bFailed = false;
    m_pMidi->sendMessage(pData, nLength);
    // An error that the callback reports during sendMessage becomes false here.
    return !m_bFailed;
}

int CMidiOut::DeviceCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ports.Refresh(EnsureMidi() ? m_pMidi.get() : nullptr);
}

std::string CMidiOut::DeviceName(int nIndex) const {
    return m_ports.Name(nIndex);
}

std::string CMidiOut::PlannedPathText(int nIndex) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // With no RtMidi object or an unknown device, the RtMidi path text is returned.
    const int nPort = EnsureMidi() ? m_ports.PortOf(*m_pMidi, nIndex) : -1;
    CCardPort port;
    if (nPort >= 0 && FindCardPort(*m_pMidi, nPort, *m_pAlsa, port))
        return "ALSA raw MIDI " + port.RawName() + "; while another program holds it, the " +
               "ALSA sequencer in paced " + std::to_string(SEQ_EVENT_SIZE) + "-byte events";
    return RtMidiPathText();
}

std::string CMidiOut::PathText() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strPath;
}
