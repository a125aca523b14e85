/*
 * Implements IAlsaApi over alsa-lib, holding at most one raw MIDI output, one raw MIDI input and
 * one sequencer output handle at a time. Each open first closes the handle of its own kind. Each
 * close nulls its pointer, so a second close does nothing. A call made without its handle returns
 * -EBADF, and the destructor closes all three.
 */
#include "midi/alsa_api.h"

#include "midi/proc_midi.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <poll.h>
#include <thread>

namespace {

// The raw input buffer size asked of the kernel, in bytes, in place of the 4096 named below.
constexpr size_t INPUT_BUFFER_SIZE = 65536;

class CAlsaApi : public IAlsaApi {
public:
    ~CAlsaApi() override {
        RawCloseOutput();
        RawCloseInput();
        SeqCloseOutput();
    }

    // Opens a short-lived sequencer handle only to ask for the client's card; the result is -1
    // when that handle cannot be opened or the client cannot be queried.
    int ClientCard(int nClient) override {
        snd_seq_t* pSeq = nullptr;
        if (snd_seq_open(&pSeq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0)
            return -1;
        snd_seq_client_info_t* pInfo = nullptr;
        // The info is allocated on this function's stack and needs no free.
        snd_seq_client_info_alloca(&pInfo);
        int nCard = -1;
        if (snd_seq_get_any_client_info(pSeq, nClient, pInfo) >= 0)
            nCard = snd_seq_client_info_get_card(pInfo);
        snd_seq_close(pSeq);
        return nCard;
    }

    int RawOpenOutput(const std::string& strDevice) override {
        RawCloseOutput();
        // A blocking open of a busy device waits for its holder to let go;
        // this one says EBUSY at once, and then the writes block.
        const int nResult =
            snd_rawmidi_open(nullptr, &m_pOut, strDevice.c_str(), SND_RAWMIDI_NONBLOCK);
        if (nResult < 0) {
            m_pOut = nullptr;
            return nResult;
        }
        // The open itself was non-blocking; this switches the handle to blocking so that writes
        // and drains wait, and its result becomes the open's result.
        return snd_rawmidi_nonblock(m_pOut, 0);
    }

    long RawWrite(const uint8_t* pData, size_t nLength) override {
        return m_pOut ? snd_rawmidi_write(m_pOut, pData, nLength) : -EBADF;
    }

    int RawDrain() override { return m_pOut ? snd_rawmidi_drain(m_pOut) : -EBADF; }

    void RawCloseOutput() override {
        if (m_pOut)
            snd_rawmidi_close(m_pOut);
        m_pOut = nullptr;
    }

    int RawOpenInput(const std::string& strDevice) override {
        RawCloseInput();
        const int nResult =
            snd_rawmidi_open(&m_pIn, nullptr, strDevice.c_str(), SND_RAWMIDI_NONBLOCK);
        if (nResult < 0) {
            m_pIn = nullptr;
            return nResult;
        }
        // The kernel's 4096 bytes overflow while the reading thread waits
        // for its turn under load; a long reply is some 18.7 KiB.
        snd_rawmidi_params_t* pParams = nullptr;
        snd_rawmidi_params_alloca(&pParams);
        // Enlarging the buffer is best effort: if reading or setting the parameters fails, the
        // default buffer stays and the open still returns 0.
        if (snd_rawmidi_params_current(m_pIn, pParams) >= 0 &&
            snd_rawmidi_params_set_buffer_size(m_pIn, pParams, INPUT_BUFFER_SIZE) >= 0)
            snd_rawmidi_params(m_pIn, pParams);
        // Input starts with the first read.
        snd_rawmidi_read(m_pIn, nullptr, 0);
        return 0;
    }

    long RawRead(uint8_t* pData, size_t nLength, int nTimeoutMs) override {
        if (!m_pIn)
            return -EBADF;
        pollfd fds[4];
        // At most four descriptors are taken, and poll watches as many as this returns.
        const int nCount = snd_rawmidi_poll_descriptors(m_pIn, fds, 4);
        const int nReady = poll(fds, static_cast<nfds_t>(nCount), nTimeoutMs);
        if (nReady < 0)
            return errno == EINTR ? 0 : -errno;
        if (nReady == 0)
            return 0;
        const long nRead = snd_rawmidi_read(m_pIn, pData, nLength);
        // Poll can report readiness without data; the non-blocking read then gives -EAGAIN, which
        // is reported as nothing read.
        return nRead == -EAGAIN ? 0 : nRead;
    }

    void RawCloseInput() override {
        if (m_pIn)
            snd_rawmidi_close(m_pIn);
        m_pIn = nullptr;
    }

    int SeqOpenOutput(int nClient, int nPort) override {
        SeqCloseOutput();
        int nResult = snd_seq_open(&m_pSeq, "default", SND_SEQ_OPEN_OUTPUT, 0);
        if (nResult < 0) {
            m_pSeq = nullptr;
            return nResult;
        }
        snd_seq_set_client_name(m_pSeq, "TESK Updater");
        // The port can be read from and subscribed to, so that the connection from it to the
        // target client:port can carry its events.
        m_nSeqPort = snd_seq_create_simple_port(
            m_pSeq, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
            SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        // A failed port creation is returned as its own negative code; either failure closes the
        // handle, so no half-open sequencer is left.
        nResult =
            m_nSeqPort < 0 ? m_nSeqPort : snd_seq_connect_to(m_pSeq, m_nSeqPort, nClient, nPort);
        if (nResult < 0)
            SeqCloseOutput();
        return nResult;
    }

    int SeqSendSysEx(const uint8_t* pData, size_t nLength) override {
        if (!m_pSeq)
            return -EBADF;
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        snd_seq_ev_set_source(&event, m_nSeqPort);
        // The event goes to every subscriber of our port, which is the connection made in
        // SeqOpenOutput, directly rather than through a queue.
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        // alsa-lib's setter takes a non-const pointer.
        snd_seq_ev_set_sysex(&event, nLength, const_cast<uint8_t*>(pData));
        return snd_seq_event_output_direct(m_pSeq, &event);
    }

    void SeqCloseOutput() override {
        if (m_pSeq)
            snd_seq_close(m_pSeq);
        m_pSeq = nullptr;
    }

    bool ReadProcFile(const std::string& strPath, std::string& strText) override {
        return ReadProcText(strPath, strText);
    }

    void Sleep(std::chrono::microseconds duration) override {
        std::this_thread::sleep_for(duration);
    }

private:
    snd_rawmidi_t* m_pOut = nullptr;
    snd_rawmidi_t* m_pIn = nullptr;
    snd_seq_t* m_pSeq = nullptr;
    // The port created by SeqOpenOutput and the source of every sent event; -1 before any port
    // exists.
    int m_nSeqPort = -1;
};

} // namespace

// Each call returns a new adapter with no handle open.
std::unique_ptr<IAlsaApi> CreateAlsaApi() {
    return std::make_unique<CAlsaApi>();
}
