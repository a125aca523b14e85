/*
 * Adapts the kernel model to the updater's port interfaces. Each port takes its own IAlsaApi from
 * the model and drives a CAlsaOut or CAlsaIn on it, and opens only under MODEL_CARD_DEVICE.
 */
#include "kernelmodel/model_ports.h"

CModelMidiOut::CModelMidiOut(CKernelModel& kernel, double dPaceRate)
    : m_kernel(kernel), m_pApi(kernel.Api()), m_out(*m_pApi, dPaceRate) {}

bool CModelMidiOut::Open(int nDevice) {
    // Any other device closes an output that is already open and fails.
    if (nDevice != MODEL_CARD_DEVICE) {
        m_out.Close();
        return false;
    }
    // Opening a port that is already open succeeds without reopening it.
    return m_out.IsOpen() || m_out.Open(m_kernel.Port());
}

bool CModelMidiOut::Close() {
    if (!m_out.IsOpen())
        return false;
    m_out.Close();
    return true;
}

bool CModelMidiOut::SendLong(const uint8_t* pData, size_t nLength) {
    return m_out.SendLong(pData, nLength);
}

CModelMidiIn::CModelMidiIn(CKernelModel& kernel, std::function<void()> onMessage)
    : m_kernel(kernel), m_pApi(kernel.Api()), m_onMessage(std::move(onMessage)),
      m_in(*m_pApi, [this](std::vector<uint8_t>&& message) {
          // onMessage runs only for a message the queue accepted.
          if (m_queue.Push(std::move(message)) && m_onMessage)
              m_onMessage();
      }) {}

bool CModelMidiIn::Open() {
    if (m_in.IsOpen())
        return true;
    return m_nDevice == MODEL_CARD_DEVICE && m_in.Open(m_kernel.Port());
}

bool CModelMidiIn::CloseIfOpen() {
    if (!m_in.IsOpen())
        return false;
    m_in.Close();
    return true;
}
