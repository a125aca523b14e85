/*
 * Converts between a sound card MIDI port's sequencer address, its card, device and subdevice
 * numbers, and the raw device name, and takes the client:port address off the end of a port name.
 */
#include "midi/card_port.h"

namespace {

constexpr int PORTS_PER_DEVICE = 32;
constexpr int MAX_SEQ_NUMBER = 255;

// The decimal number that ends at nEnd (exclusive); its start in nStart.
bool NumberBefore(const std::string& strText, size_t nEnd, size_t& nStart, int& nValue) {
    nStart = nEnd;
    while (nStart > 0 && strText[nStart - 1] >= '0' && strText[nStart - 1] <= '9')
        --nStart;
    // An empty run or one longer than three digits fails before stoi, so stoi cannot overflow;
    // values above 255 fail after it.
    if (nStart == nEnd || nEnd - nStart > 3)
        return false;
    nValue = std::stoi(strText.substr(nStart, nEnd - nStart));
    return nValue <= MAX_SEQ_NUMBER;
}

} // namespace

std::string CCardPort::RawName() const {
    return "hw:" + std::to_string(nCard) + "," + std::to_string(nDevice) + "," +
           std::to_string(nSubdevice);
}

bool SeqAddressOfPortName(const std::string& strPortName, int& nClient, int& nPort) {
    size_t nStart = 0;
    int nPortValue = 0;
    int nClientValue = 0;
    // In "MidiGadget MIDI 1 20:0" the port 0 must follow a ':' and the client 20 a space, so a
    // name that starts with "20:0" has no address.
    if (!NumberBefore(strPortName, strPortName.size(), nStart, nPortValue) || nStart == 0 ||
        strPortName[nStart - 1] != ':')
        return false;
    if (!NumberBefore(strPortName, nStart - 1, nStart, nClientValue) || nStart == 0 ||
        strPortName[nStart - 1] != ' ')
        return false;
    nClient = nClientValue;
    nPort = nPortValue;
    return true;
}

CCardPort CardPortOf(int nClient, int nPort, int nCard) {
    // Port 33 of card 1 is device 1, subdevice 1, raw name "hw:1,1,1".
    return {nClient, nPort, nCard, nPort / PORTS_PER_DEVICE, nPort % PORTS_PER_DEVICE};
}

bool ParseRawName(const std::string& strName, CCardPort& port) {
    if (strName.compare(0, 3, "hw:") != 0)
        return false;
    int numbers[3] = {-1, 0, 0};
    size_t nPos = 3;
    // Reads up to three numbers of one or two digits separated by commas; device and subdevice
    // stay 0 when left out, and "hw:" or "hw:1," fails on the empty number.
    for (int i = 0; i < 3 && nPos <= strName.size(); ++i) {
        const size_t nEnd = strName.find(',', nPos);
        const std::string strNumber = strName.substr(nPos, nEnd - nPos);
        if (strNumber.empty() || strNumber.size() > 2 ||
            strNumber.find_first_not_of("0123456789") != std::string::npos)
            return false;
        numbers[i] = std::stoi(strNumber);
        if (nEnd == std::string::npos) {
            nPos = std::string::npos;
            break;
        }
        nPos = nEnd + 1;
    }
    // Text after the third number, as in "hw:1,2,3,4", leaves nPos short of npos and fails.
    if (nPos != std::string::npos)
        return false;
    // The result has no sequencer address: client and port stay -1.
    port = CCardPort();
    port.nCard = numbers[0];
    port.nDevice = numbers[1];
    port.nSubdevice = numbers[2];
    return true;
}
