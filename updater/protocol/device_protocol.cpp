#include "protocol/device_protocol.h"

#include "protocol/crc32.h"
#include "protocol/seven_bit.h"
#include "protocol/sysex_messages.h"

CDeviceProtocol::CDeviceProtocol(IMidiIn& midiIn, IMidiOut& midiOut, bool bReadBack)
    : m_midiIn(midiIn), m_midiOut(midiOut) {
    if (bReadBack)
        m_pReadBack = std::make_unique<uint8_t[]>(READ_BACK_SIZE);
}

bool CDeviceProtocol::OpenOutput(int nDevice) {
    std::lock_guard<std::mutex> lock(m_sendMutex);
    m_midiOut.Close();
    return m_midiOut.Open(nDevice);
}

void CDeviceProtocol::CloseOutput() {
    std::lock_guard<std::mutex> lock(m_sendMutex);
    m_midiOut.Close();
}

int CDeviceProtocol::SendSysEx(const uint8_t* pData, size_t nLength) {
    std::lock_guard<std::mutex> lock(m_sendMutex);
    return m_midiOut.SendLong(pData, nLength) ? 0 : -1;
}

int CDeviceProtocol::Send(const std::vector<uint8_t>& message) {
    return SendSysEx(message.data(), message.size());
}

// A reply carries nothing that names the message it answers, so replies are
// matched by kind and count: the pedal answers its messages one by one, in
// order. Whatever is queued before the send is dispatched first, against what
// was owed before it, so a stray reply already here never counts for this
// send. Replies still owed for a request of another kind can no longer be
// told from strays: they are written off.
int CDeviceProtocol::SendRequest(const std::vector<uint8_t>& message, ReplyKind kind,
                                 uint32_t nReadCount) {
    std::lock_guard<std::mutex> lock(m_pollMutex);
    DrainQueue();
    m_replyEvent.Reset();
    if (kind != m_owedKind)
        m_nRepliesOwed = 0;
    m_owedKind = kind;
    m_nReadAsked = nReadCount;
    ++m_nRepliesOwed;
    const int nResult = Send(message);
    if (nResult != 0)
        --m_nRepliesOwed;
    return nResult;
}

int CDeviceProtocol::SendIdentityRequest() {
    return SendRequest(MakeIdentityRequest(), ReplyKind::Identity);
}

int CDeviceProtocol::SendIdentityReply() {
    return Send(MakeIdentityReply(m_deviceModel));
}

int CDeviceProtocol::SendAck(uint8_t nStatus) {
    return Send(MakeAck(m_deviceModel, nStatus));
}

int CDeviceProtocol::SendBeginUpdate() {
    return SendRequest(MakeBeginUpdate(m_deviceModel), ReplyKind::Status);
}

int CDeviceProtocol::SendWrite(uint32_t nAddress, const uint8_t* pData, size_t nLength) {
    return SendRequest(MakeWrite(m_deviceModel, nAddress, pData, nLength), ReplyKind::Status);
}

int CDeviceProtocol::SendEndUpdate() {
    return SendRequest(MakeEndUpdate(m_deviceModel), ReplyKind::Status);
}

int CDeviceProtocol::SendErase(uint32_t nAddress, uint32_t nSize) {
    return SendRequest(MakeErase(m_deviceModel, nAddress, nSize), ReplyKind::Status);
}

int CDeviceProtocol::SendRead(uint32_t nAddress, uint32_t nCount) {
    return SendRequest(MakeRead(m_deviceModel, nAddress, nCount), ReplyKind::ReadData, nCount);
}

void CDeviceProtocol::PollReplies() {
    std::lock_guard<std::mutex> lock(m_pollMutex);
    DrainQueue();
}

void CDeviceProtocol::DrainQueue() {
    while (const std::vector<uint8_t>* pMessage = m_midiIn.Front()) {
        Dispatch(*pMessage);
        m_midiIn.PopFront();
    }
}

int CDeviceProtocol::RepliesOwed() {
    std::lock_guard<std::mutex> lock(m_pollMutex);
    return m_nRepliesOwed;
}

void CDeviceProtocol::WriteOffReplies() {
    std::lock_guard<std::mutex> lock(m_pollMutex);
    m_nRepliesOwed = 0;
}

int CDeviceProtocol::SurplusReplies() {
    std::lock_guard<std::mutex> lock(m_pollMutex);
    int nSurplus = 0;
    for (int nKind : m_surplusReplies)
        nSurplus += nKind;
    return nSurplus;
}

int CDeviceProtocol::SurplusReplies(ReplyKind kind) {
    std::lock_guard<std::mutex> lock(m_pollMutex);
    return m_surplusReplies[static_cast<int>(kind)];
}

std::vector<CDeviceProtocol::SurplusReply> CDeviceProtocol::TakeSurplusReplies() {
    std::lock_guard<std::mutex> lock(m_pollMutex);
    std::vector<SurplusReply> taken;
    taken.swap(m_surplusKept);
    return taken;
}

namespace {

// Surplus replies kept for the test log between two looks of the worker; a
// pedal that floods the line must not grow the list without end.
constexpr size_t SURPLUS_KEPT = 16;

} // namespace

// Under m_pollMutex. False for a reply nothing of its kind is owed for: it
// answers a send already answered or written off, or none at all, and must
// not stand for a later one.
bool CDeviceProtocol::TakeReply(ReplyKind kind, int nStatus) {
    if (m_nRepliesOwed == 0 || kind != m_owedKind) {
        CountSurplus(kind, nStatus);
        return false;
    }
    --m_nRepliesOwed;
    return true;
}

void CDeviceProtocol::CountSurplus(ReplyKind kind, int nStatus) {
    ++m_surplusReplies[static_cast<int>(kind)];
    if (m_surplusKept.size() < SURPLUS_KEPT)
        m_surplusKept.push_back({kind, nStatus});
}

void CDeviceProtocol::ResetReadBack() {
    m_nReadBackCount = 0;
}

uint32_t CDeviceProtocol::ReadBackCount() const {
    return m_nReadBackCount;
}

const uint8_t* CDeviceProtocol::ReadBackData() const {
    return m_pReadBack.get();
}

void CDeviceProtocol::SignalStatus(int nStatus) {
    if (!TakeReply(ReplyKind::Status, nStatus))
        return;
    m_replyStatus = nStatus;
    m_replyEvent.Set();
}

// Messages too short for the bytes a rule reads are dropped: they are not
// what a pedal sends, and reading past them would take stray memory.
// A byte with bit 7 set inside is not part of any message a pedal sends (on
// the wire it would end the message); taking one, a model id for instance,
// would carry it into the host's own answers.
void CDeviceProtocol::Dispatch(const std::vector<uint8_t>& message) {
    if (message.size() <= MSG_CODE_AT || message[0] != SYSEX_START)
        return;
    const size_t nEnd = message.back() == SYSEX_END ? message.size() - 1 : message.size();
    for (size_t i = 1; i < nEnd; ++i)
        if (message[i] & STATUS_BIT)
            return;
    if (message[MSG_ID_AT] == MANUFACTURER_ID)
        DispatchMaker(message);
    else if (message[MSG_ID_AT] == UNIVERSAL_NON_REAL_TIME)
        DispatchUniversal(message);
}

void CDeviceProtocol::DispatchMaker(const std::vector<uint8_t>& message) {
    if (message[MSG_MODEL_AT] != m_deviceModel)
        return;
    switch (message[MSG_CODE_AT]) {
    case RPL_STATUS:
        if (message.size() > MSG_STATUS_AT)
            SignalStatus(message[MSG_STATUS_AT]);
        break;
    case RPL_OK:
        SignalStatus(STATUS_OK);
        break;
    // The pedal's own requests.
    case DEV_REQUEST_01:
    case DEV_REQUEST_04:
    case DEV_REQUEST_05:
        SendAck(ACK_ACCEPT);
        break;
    case DEV_NOTICE_03:
        break;
    case RPL_READ_DATA:
        if (m_pReadBack) {
            ReceiveReadData(message);
            break;
        }
        SendAck(ACK_REFUSE);
        break;
    default:
        SendAck(ACK_REFUSE);
        break;
    }
}

void CDeviceProtocol::DispatchUniversal(const std::vector<uint8_t>& message) {
    if (message[UNIVERSAL_SUB_ID1_AT] != GENERAL_INFORMATION)
        return;
    switch (message[UNIVERSAL_SUB_ID2_AT]) {
    case IDENTITY_REQUEST:
        SendIdentityReply();
        break;
    case IDENTITY_REPLY:
        if (message.size() > IDENTITY_MODEL_AT && TakeReply(ReplyKind::Identity)) {
            m_replyModel = message[IDENTITY_MODEL_AT];
            m_replyStatus = STATUS_OK;
            m_replyEvent.Set();
        }
        break;
    default:
        SendAck(ACK_REFUSE);
        break;
    }
}

// Only a reply naming the read code answers a read. One without the data
// mark, or with another count than asked, is a failed read: it must not keep
// a status that an earlier reply left.
void CDeviceProtocol::ReceiveReadData(const std::vector<uint8_t>& message) {
    if (message.size() <= READ_CODE_AT)
        return;
    if (message[READ_CODE_AT] != CMD_READ) {
        CountSurplus(ReplyKind::ReadData);
        return;
    }
    if (!TakeReply(ReplyKind::ReadData))
        return;
    const bool bRead = message[MSG_STATUS_AT] == READ_DATA_MARK && StoreReadData(message);
    m_replyStatus = bRead ? STATUS_OK : STATUS_FAILED;
    m_replyEvent.Set();
}

// False, with the fill count unchanged, for a reply that is cut short, would
// run past the buffer, or fails its checksum.
bool CDeviceProtocol::StoreReadData(const std::vector<uint8_t>& message) {
    if (message.size() < READ_DATA_AT)
        return false;
    const uint32_t nData = Join7(&message[READ_LENGTH_AT], LENGTH_GROUPS);
    if (nData != m_nReadAsked)
        return false;
    const size_t nPacked = Packed7Size(nData);
    if (message.size() < READ_DATA_AT + nPacked + NUMBER_GROUPS)
        return false;
    const uint32_t nCount = m_nReadBackCount;
    if (nData > READ_BACK_SIZE - nCount)
        return false;
    uint8_t* pTarget = m_pReadBack.get() + nCount;
    Unpack7(&message[READ_DATA_AT], nPacked, pTarget);
    if (UpdateCrc32(pTarget, nData) != Join7(&message[READ_DATA_AT + nPacked], NUMBER_GROUPS))
        return false;
    m_nReadBackCount = nCount + nData;
    return true;
}
