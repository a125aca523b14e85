#include "midi/port_list.h"

#include "midi/device_names.h"

namespace {

std::vector<std::string> DeviceNamesOf(RtMidi& midi) {
    std::vector<std::string> names;
    const unsigned int nCount = midi.getPortCount();
    for (unsigned int i = 0; i < nCount; ++i)
        names.push_back(SystemDeviceName(midi.getPortName(i)));
    return NumberDuplicateNames(names);
}

} // namespace

int CPortList::Refresh(RtMidi* pMidi) {
    m_names = pMidi ? DeviceNamesOf(*pMidi) : std::vector<std::string>();
    return static_cast<int>(m_names.size());
}

std::string CPortList::Name(int nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_names.size()))
        return std::string();
    return m_names[nIndex];
}

int CPortList::PortOf(RtMidi& midi, int nDevice) {
    if (m_names.empty())
        Refresh(&midi);
    if (nDevice < 0 || nDevice >= static_cast<int>(m_names.size()))
        return -1;
    const std::vector<std::string> now = DeviceNamesOf(midi);
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] == m_names[nDevice])
            return static_cast<int>(i);
    return -1;
}
