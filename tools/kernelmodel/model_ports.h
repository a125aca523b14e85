#pragma once

#include "kernelmodel/kernel_model.h"
#include "midi/alsa_in.h"
#include "midi/alsa_out.h"
#include "ports/midi_ports.h"
#include "ports/sysex_queue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The device number under which the modelled card's ports open.
constexpr int MODEL_CARD_DEVICE = 0;

// The updater's output on the modelled card, written as CMidiOut writes a
// real card's port.
class CModelMidiOut : public IMidiOut {
public:
    CModelMidiOut(CKernelModel& kernel, double dPaceRate);
    bool Open(int nDevice) override;
    bool Close() override;
    bool SendLong(const uint8_t* pData, size_t nLength) override;
    std::string PathText() const { return m_out.PathText(); }

private:
    CKernelModel& m_kernel;
    const std::unique_ptr<IAlsaApi> m_pApi;
    CAlsaOut m_out;
};

// The updater's input on the modelled card, read as CMidiIn reads a real
// card's port.
class CModelMidiIn : public IMidiIn {
public:
    // onMessage runs on the reading thread after each queued message.
    CModelMidiIn(CKernelModel& kernel, std::function<void()> onMessage);
    void SetDevice(int nDevice) override { m_nDevice = nDevice; }
    bool Open() override;
    bool CloseIfOpen() override;
    const std::vector<uint8_t>* Front() override { return m_queue.Front(); }
    void PopFront() override { m_queue.PopFront(); }

private:
    CKernelModel& m_kernel;
    const std::unique_ptr<IAlsaApi> m_pApi;
    const std::function<void()> m_onMessage;
    CSysExQueue m_queue;
    int m_nDevice = -1;
    // Last: its thread stops before the queue goes.
    CAlsaIn m_in;
};
