/*
 * Wraps one raw ALSA MIDI device as a single port pair, pair 0, using CAlsaOut and CAlsaIn, each
 * over its own IAlsaApi from CreateAlsaApi. Received messages reach the callback with pair number
 * 0, and Send accepts only pair 0. OpenRawPorts parses the device name first and returns null with
 * a reason when parsing or either Open fails.
 */
#include "virtualmidi/raw_ports.h"

#include "midi/alsa_in.h"
#include "midi/alsa_out.h"

namespace {

class CRawPorts : public IVirtualPorts {
public:
    // Members are built in declaration order, so both APIs exist before m_out and m_in are given
    // references to them.
    explicit CRawPorts(IVirtualPorts::Receive onReceive)
        : m_onReceive(std::move(onReceive)), m_pOutApi(CreateAlsaApi()), m_pInApi(CreateAlsaApi()),
          m_out(*m_pOutApi, DEFAULT_PACE_RATE),
          m_in(*m_pInApi, [this](std::vector<uint8_t>&& message) { m_onReceive(0, message); }) {}

    bool Open(const CCardPort& port, std::string& strError) {
        // The output must open and also report the raw path; any other outcome gives PathText as
        // the reason.
        if (!m_out.Open(port) || m_out.Path() != MIDI_PATH_RAW) {
            strError = m_out.PathText();
            return false;
        }
        if (!m_in.Open(port)) {
            strError = "cannot open " + port.RawName() + " for input";
            return false;
        }
        return true;
    }

    bool Send(int nPair, const uint8_t* pData, size_t nLength) override {
        return nPair == 0 && m_out.SendLong(pData, nLength);
    }

private:
    const IVirtualPorts::Receive m_onReceive;
    const std::unique_ptr<IAlsaApi> m_pOutApi;
    const std::unique_ptr<IAlsaApi> m_pInApi;
    CAlsaOut m_out;
    // Last: its thread stops before the rest goes.
    CAlsaIn m_in;
};

} // namespace

std::unique_ptr<IVirtualPorts> OpenRawPorts(const std::string& strDevice,
                                            IVirtualPorts::Receive onReceive,
                                            std::string& strError) {
    CCardPort port;
    if (!ParseRawName(strDevice, port)) {
        strError = "\"" + strDevice + "\" is no raw MIDI device name (hw:C,D,S)";
        return nullptr;
    }
    auto pPorts = std::make_unique<CRawPorts>(std::move(onReceive));
    if (!pPorts->Open(port, strError))
        return nullptr;
    return pPorts;
}
