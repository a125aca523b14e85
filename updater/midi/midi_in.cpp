/*
 * Implements the pedal's input port. A card's port is read through CAlsaIn's raw device when that
 * opens; any other port, or a busy card port, is read through RtMidi. Both paths push into the
 * same queue under m_inputMutex and call the hook after each accepted push. RtMidi's pieces pass
 * through the assembler first.
 */
#include "midi/midi_in.h"

#include "midi/midi_api.h"

namespace {

// Errors of an open input are nothing the updater reports: a missing reply
// ends in the engine's time-out.
void IgnoreError(RtMidiError::Type, const std::string&, void*) {}

} // namespace

CMidiIn::CMidiIn()
    : m_pAlsa(CreateAlsaApi()),
      m_cardIn(*m_pAlsa, [this](std::vector<uint8_t>&& message) { Queue(std::move(message)); }) {}

CMidiIn::~CMidiIn() {
    Close();
    // RtMidi's thread may still be finishing a callback that reaches the
    // queue; it is gone once the RtMidi object is.
    m_pMidi.reset();
}

void CMidiIn::SetDevice(int nDevice) {
    // A device change while open is ignored; it takes effect at the next open after a close.
    if (!m_bOpen)
        m_nDevice = nDevice;
}

bool CMidiIn::EnsureMidi() {
    if (!m_pMidi)
        m_pMidi = CreateMidi<RtMidiIn>(IgnoreError, nullptr);
    return m_pMidi != nullptr;
}

bool CMidiIn::Open() {
    if (m_bOpen)
        return true;
    if (!EnsureMidi())
        return false;
    const int nPort = m_ports.PortOf(*m_pMidi, m_nDevice);
    if (nPort < 0)
        return false;
    CCardPort port;
    // The raw path is tried first; a failure of either step falls through to RtMidi with the same
    // port number.
    if (FindCardPort(*m_pMidi, nPort, *m_pAlsa, port) && m_cardIn.Open(port)) {
        m_strPath = "ALSA raw MIDI " + port.RawName();
        m_bOpen = true;
        return true;
    }
    m_strPath = RtMidiPathText();
    {
        std::lock_guard<std::mutex> lock(m_inputMutex);
        m_assembler.Reset();
    }
    // System-exclusive messages are let through, while timing and active-sensing messages are
    // dropped.
    m_pMidi->ignoreTypes(false, true, true);
    m_pMidi->setCallback(&CMidiIn::OnMessage, this);
    m_pMidi->openPort(static_cast<unsigned int>(nPort), "in");
    // A failed open removes the callback it just set.
    if (!m_pMidi->isPortOpen()) {
        m_pMidi->cancelCallback();
        return false;
    }
    m_bOpen = true;
    return true;
}

void CMidiIn::Close() {
    if (!m_bOpen)
        return;
    if (m_cardIn.IsOpen()) {
        m_cardIn.Close();
    } else {
        // Only one path is open: the raw reader if it opened, else RtMidi's port.
        m_pMidi->closePort();
        m_pMidi->cancelCallback();
    }
    m_bOpen = false;
}

bool CMidiIn::CloseIfOpen() {
    if (!m_bOpen)
        return false;
    Close();
    return true;
}

void CMidiIn::OnMessage(double, std::vector<unsigned char>* pMessage, void* pUser) {
    auto* pThis = static_cast<CMidiIn*>(pUser);
    std::vector<uint8_t> message;
    // The lock covers the assembler, the push and the hook, so SetOnMessage cannot swap the hook
    // during a call.
    std::lock_guard<std::mutex> lock(pThis->m_inputMutex);
    if (pThis->m_assembler.Add(pMessage->data(), pMessage->size(), message) &&
        pThis->m_queue.Push(std::move(message)) && pThis->m_onMessage)
        pThis->m_onMessage();
}

void CMidiIn::Queue(std::vector<uint8_t>&& message) {
    std::lock_guard<std::mutex> lock(m_inputMutex);
    if (m_queue.Push(std::move(message)) && m_onMessage)
        m_onMessage();
}

void CMidiIn::SetOnMessage(std::function<void()> onMessage) {
    std::lock_guard<std::mutex> lock(m_inputMutex);
    m_onMessage = std::move(onMessage);
}

const std::vector<uint8_t>* CMidiIn::Front() {
    return m_queue.Front();
}

void CMidiIn::PopFront() {
    m_queue.PopFront();
}

int CMidiIn::DeviceCount() {
    return m_ports.Refresh(EnsureMidi() ? m_pMidi.get() : nullptr);
}

std::string CMidiIn::DeviceName(int nIndex) const {
    return m_ports.Name(nIndex);
}
