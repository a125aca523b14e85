/*
 * Sends one identity request over freshly opened ports and waits up to 30 seconds for the reply.
 * The poll timer's PollReplies hands that reply to the protocol. Cancel sets the flag and the
 * reply event so the wait ends at once.
 */
#include "cli/pedal_identity.h"

#include "builds/string_table.h"

namespace {

constexpr int IDENTITY_WAIT_MS = 30000;

} // namespace

CPedalIdentity::CPedalIdentity(const BuildConfig& build, IMidiIn& midiIn, IMidiOut& midiOut,
                               CClock& clock)
    : m_build(build), m_midiIn(midiIn), m_clock(clock), m_protocol(midiIn, midiOut, false) {}

CPedalIdentity::~CPedalIdentity() {
    m_protocol.CloseOutput();
    m_midiIn.CloseIfOpen();
}

int CPedalIdentity::Identify(int nMidiIn, int nMidiOut, uint8_t& nModel) {
    if (!m_protocol.OpenOutput(nMidiOut))
        return IDS_MIDI_OUT_ERROR;
    m_midiIn.CloseIfOpen();
    m_midiIn.SetDevice(nMidiIn);
    if (!m_midiIn.Open())
        return IDS_MIDI_IN_ERROR;
    // Reset before sending so an earlier reply does not count; a Cancel that came before the reset
    // is still caught by the flag check below.
    m_protocol.m_replyEvent.Reset();
    if (m_bCancelled)
        return -1;
    if (m_protocol.SendIdentityRequest() != 0)
        return m_bCancelled ? -1 : IDS_MIDI_OUT_ERROR;
    const bool bReplied = m_clock.Wait(m_protocol.m_replyEvent, IDENTITY_WAIT_MS);
    if (m_bCancelled)
        return -1;
    if (!bReplied)
        return IDS_TIME_OUT_1;
    if (m_protocol.m_replyStatus != 0)
        return IDS_ILLEGAL_DEVICE;
    // Stored before the acceptance check, so a rejected pedal's id is still reported.
    nModel = m_protocol.m_replyModel;
    return IsAcceptedModel(m_build, nModel) ? 0 : IDS_ILLEGAL_DEVICE;
}

void CPedalIdentity::Cancel() {
    m_bCancelled = true;
    m_protocol.m_replyEvent.Set();
}

std::string PedalModelName(uint8_t nModel) {
    const BuildConfig* pOnly = nullptr;
    int nAccepting = 0;
    for (int i = 0; i < UPDATER_BUILD_COUNT; ++i) {
        const BuildConfig& build = GetBuildConfig(static_cast<UpdaterBuild>(i));
        if (IsAcceptedModel(build, nModel)) {
            pOnly = &build;
            ++nAccepting;
        }
    }
    if (nAccepting == 0)
        return "unknown";
    if (nAccepting == 1)
        return pOnly->pszName;
    // When several builds accept the id, the last one's family names it.
    return pOnly->family == BuildFamily::Px ? "PX Series" : "Q Series";
}
