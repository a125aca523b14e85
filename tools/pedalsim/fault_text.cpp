/*
 * Parses the text of a simulated pedal fault. ParseSimFault resets the fault and matches the name
 * before the first comma and any '@' against a command table. It then reads an optional address
 * and hands each comma-separated option, split at its first '=', to ParseOption, which sets one
 * field. An unknown name, a bad number, or a value where none is allowed fails, with a message
 * that quotes the whole text.
 */
#include "pedalsim/fault_text.h"

#include <cstdlib>
#include <utility>

namespace {

const std::pair<const char*, HostCommand> COMMANDS[] = {
    {"write", HostCommand::Write},       {"erase", HostCommand::Erase},
    {"begin", HostCommand::BeginUpdate}, {"end", HostCommand::EndUpdate},
    {"read", HostCommand::Read},         {"identity", HostCommand::IdentityRequest},
};

// A whole number from 0 to nMax, decimal or 0x hexadecimal.
bool ParseNumber(const std::string& strText, long long nMax, long long& nValue) {
    // A sign is refused here because strtoll would accept one. Base 0 then reads "0x" as
    // hexadecimal and a leading 0 as octal, so "010" gives 8.
    if (strText.empty() || strText[0] == '-' || strText[0] == '+')
        return false;
    char* pEnd = nullptr;
    nValue = std::strtoll(strText.c_str(), &pEnd, 0);
    // The whole text must be consumed, so "12k" fails. "0x7F" gives 127, which passes a maximum of
    // 0x7F.
    return *pEnd == '\0' && nValue <= nMax;
}

bool ParseMilliseconds(const std::string& strText, std::chrono::microseconds& time) {
    char* pEnd = nullptr;
    const double dMs = std::strtod(strText.c_str(), &pEnd);
    // The negated comparison also refuses NaN. "1.5" gives 1500 microseconds.
    if (strText.empty() || *pEnd != '\0' || !(dMs >= 0 && dMs < 1e7))
        return false;
    time = std::chrono::microseconds(static_cast<int64_t>(dMs * 1000));
    return true;
}

constexpr long long MAX_COUNT = 1 << 30;

// pValue: the text after '=', null when the option has none.
bool ParseOption(const std::string& strName, const std::string* pValue, CSimFault& fault) {
    long long nValue = 0;
    // times=always is stored as -1, which no number can produce because signs are refused.
    if (strName == "times" && pValue && *pValue == "always") {
        fault.nTimes = -1;
        return true;
    }
    if (strName == "skip" || strName == "times") {
        if (!pValue || !ParseNumber(*pValue, MAX_COUNT, nValue))
            return false;
        (strName == "skip" ? fault.nSkip : fault.nTimes) = static_cast<int>(nValue);
        return true;
    }
    if (strName == "status" || strName == "model") {
        if (!pValue || !ParseNumber(*pValue, 0x7F, nValue))
            return false;
        if (strName == "status")
            fault.status = static_cast<int>(nValue);
        else
            fault.modelByte = static_cast<uint8_t>(nValue);
        return true;
    }
    if (strName == "hold") {
        // A bare hold means 1, and an explicit 0 is refused.
        if (pValue && (!ParseNumber(*pValue, MAX_COUNT, nValue) || nValue == 0))
            return false;
        fault.nHold = pValue ? static_cast<int>(nValue) : 1;
        return true;
    }
    if (strName == "duplicate") {
        fault.bDuplicate = true;
        // The flag is set even if the delay then fails to parse, but that failure still rejects
        // the whole fault.
        return !pValue || ParseMilliseconds(*pValue, fault.duplicateDelay);
    }
    if (strName == "delay")
        return pValue && ParseMilliseconds(*pValue, fault.delay);
    // The remaining names are flags that take no value, so "drop=1" fails, as does any unknown
    // name or an empty option from a trailing comma.
    bool* pFlag = strName == "drop"             ? &fault.bDrop
                  : strName == "read-data"      ? &fault.bReadDataAnswer
                  : strName == "identity-first" ? &fault.bIdentityFirst
                                                : nullptr;
    if (!pFlag || pValue)
        return false;
    *pFlag = true;
    return true;
}

} // namespace

bool ParseSimFault(const std::string& strText, CSimFault& fault, std::string& strError) {
    // Resetting first gives every field the text does not name its default.
    fault = CSimFault();
    size_t nAt = strText.find(',');
    const std::string strHead = strText.substr(0, nAt);
    const size_t nAddressAt = strHead.find('@');
    const std::string strCommand = strHead.substr(0, nAddressAt);
    bool bKnown = false;
    for (const auto& command : COMMANDS) {
        if (strCommand == command.first) {
            fault.command = command.second;
            bKnown = true;
        }
    }
    if (!bKnown) {
        strError = "unknown message \"" + strCommand + "\" in fault \"" + strText + "\"";
        return false;
    }
    long long nAddress = 0;
    if (nAddressAt != std::string::npos) {
        // The address must lie from 0 to SIM_FLASH_SIZE - 1.
        if (!ParseNumber(strHead.substr(nAddressAt + 1), SIM_FLASH_SIZE - 1, nAddress)) {
            strError = "bad address in fault \"" + strText + "\"";
            return false;
        }
        fault.nAddress = nAddress;
    }
    // Tracing "write@0x100,skip=2,drop": the head ends at 11, "skip=2" lies between the commas at
    // 11 and 18, and for "drop" nNext is npos, so the oversized count makes substr take the rest.
    while (nAt != std::string::npos) {
        const size_t nNext = strText.find(',', nAt + 1);
        const std::string strOption = strText.substr(nAt + 1, nNext - nAt - 1);
        const size_t nEquals = strOption.find('=');
        const std::string strValue =
            nEquals == std::string::npos ? std::string() : strOption.substr(nEquals + 1);
        if (!ParseOption(strOption.substr(0, nEquals),
                         nEquals == std::string::npos ? nullptr : &strValue, fault)) {
            strError = "bad option \"" + strOption + "\" in fault \"" + strText + "\"";
            return false;
        }
        nAt = nNext;
    }
    return true;
}
