// The channel set's name tables and selection lists.
#include "stationio/CChannel.h"

#include "core/settings/CIniCache.h"

#include <fmt/printf.h>

#include <algorithm>

namespace
{

constexpr size_t kMaxNameLength = 31;
// Passed as the default when an alias is read, so BuildNames can tell a key that is absent from
// one that holds text, even the No Alias text.
constexpr const char* kMissingAlias = "--zz--zz--zz--";

std::string Slot(std::string text)
{
    if (text.size() > kMaxNameLength)
        text.resize(kMaxNameLength);
    return text;
}

// An entry accessor's index: 36 back into range, then held there.
size_t EntryIndex(int nIndex)
{
    // -1 gives 35 and 256 gives 220, while -40 stops at 0 and 300 at 255, so the accessors can
    // index their tables with any int.
    if (nIndex < 0)
        nIndex = std::max(nIndex + 36, 0);
    else if (nIndex > 255)
        nIndex = std::clamp(nIndex - 36, 0, 255);
    return static_cast<size_t>(nIndex);
}

std::string ChannelName(int i)
{
    if (i < 64)
        return fmt::sprintf("B%d-%c", i / 16 + 1, 'A' + i % 16);
    // The character code is computed here: 64 + 1 is 65, the letter A. The offsets 31, 47 and 79
    // below restart their groups at A in the same way, as 96 - 31 is 65 again.
    if (i < 96)
        return fmt::sprintf("P1-%c", i + 1);
    if (i < 112)
        return fmt::sprintf("S1-%c", i - 31);
    if (i < 144)
        return fmt::sprintf("P2-%c", i - 47);
    if (i < 160)
        return fmt::sprintf("S2-%c", i - 79);
    if (i == CChannel::kLoIndex)
        return "LO";
    if (i == CChannel::kHiIndex)
        return "HI";
    if (i == CChannel::kNoneIndex)
        return "NONE";
    return {};
}

// Numbers start at 0 in each group, so 64 is Pip1 OC00 and 159 is Pip2 Relay15. Only upper bounds
// are tested, so i must lie in 64 to 159.
std::string PipOutputAliasDefault(int i)
{
    if (i < 96)
        return fmt::sprintf("Pip1 OC%02d", i - 64);
    if (i < 112)
        return fmt::sprintf("Pip1 Relay%02d", i - 96);
    if (i < 144)
        return fmt::sprintf("Pip2 OC%02d", i - 112);
    return fmt::sprintf("Pip2 Relay%02d", i - 144);
}

} // namespace

void CChannel::CHANNEL_LIST::Add(const std::string& name, const std::string& alias, int nChannel)
{
    // Taken before the append, this is the position the entry is about to get. A channel never
    // added keeps 0, where BuildLists puts none.
    reverse[static_cast<size_t>(nChannel)] = static_cast<int>(entries.size());
    entries.push_back({name, alias, nChannel});
}

void CChannel::BuildNames(int i)
{
    const size_t at = static_cast<size_t>(i);
    m_names[at] = Slot(ChannelName(i));
    if (i < 160)
    {
        const char* section = i < 64 ? "Automation" : "PIP";
        std::string alias = m_store.GetString(section, m_names[at], kMissingAlias, false);
        if (alias == kMissingAlias)
        {
            // An absent key is written back with the placeholder text, so building the names can
            // also change the store.
            alias = kNoAlias;
            m_store.PutString(section, m_names[at], alias);
        }
        m_inputAliases[at] = Slot(alias);
        m_outputNames[at] = Slot("Output" + m_names[at]);
        // A PIP output shares its input's key, so it shows the input's alias.
        m_outputAliases[at] = i < 64 ? Slot(m_store.GetString("Automation", m_outputNames[at], kNoAlias, true))
                                     : Slot(m_store.GetString("PIP", m_names[at], PipOutputAliasDefault(i), true));
    }
    else if (i == kNoneIndex)
        m_outputNames[at] = "NONE";
}

bool CChannel::IsZirUnitConfigured(int nUnit) const
{
    // Unit 0 reads the key Port, unit 1 Port2, unit 2 Port3.
    const std::string key = nUnit == 0 ? std::string("Port") : fmt::sprintf("Port%d", nUnit + 1);
    return m_store.GetInt("ZIR", key, 0, false) != 0;
}

// Copies names and aliases and tests the PIP ports, so both must be set before. None, Lo and Hi go
// in first and in this order, as ListPosition and ChannelToListIndex do their arithmetic on
// positions 0, 1 and 2.
void CChannel::BuildLists()
{
    for (CHANNEL_LIST* pList : {&m_allInputs, &m_configuredInputs})
        for (int i : {kNoneIndex, kLoIndex, kHiIndex})
            pList->Add(m_names[static_cast<size_t>(i)], m_inputAliases[static_cast<size_t>(i)], i);
    m_outputs.Add(m_outputNames[kNoneIndex], m_outputAliases[kNoneIndex], kNoneIndex);
    const auto append = [this](int first, int last, bool bConfigured) {
        for (int i = first; i <= last; ++i)
        {
            const size_t at = static_cast<size_t>(i);
            m_allInputs.Add(m_names[at], m_inputAliases[at], i);
            if (!bConfigured)
                continue;
            m_configuredInputs.Add(m_names[at], m_inputAliases[at], i);
            m_outputs.Add(m_outputNames[at], m_outputAliases[at], i);
        }
    };
    for (int nUnit = 0; nUnit < CZir1616::kUnits; ++nUnit)
        append(nUnit * 16, nUnit * 16 + 15, IsZirUnitConfigured(nUnit));
    // A PIP whose port is zeroed by a failed OpenPip after this stays in the lists.
    append(64, 111, m_pips[0].nPort != 0);
    append(112, 159, m_pips[1].nPort != 0);
}

const std::string& CChannel::GetRealName(int nIndex) const
{
    return m_names[EntryIndex(nIndex)];
}

const std::string& CChannel::GetInputAlias(int nIndex) const
{
    return m_inputAliases[EntryIndex(nIndex)];
}

const std::string& CChannel::GetOutputEntry(int nIndex) const
{
    return m_outputNames[EntryIndex(nIndex)];
}

const std::string& CChannel::GetOutputAlias(int nIndex) const
{
    return m_outputAliases[EntryIndex(nIndex)];
}

std::string CChannel::FindInputByName(const std::string& name) const
{
    const auto found = std::find(m_names.begin(), m_names.end(), name);
    return m_inputAliases[found == m_names.end() ? 0 : static_cast<size_t>(found - m_names.begin())];
}

int CChannel::GetInputNumber(const std::string& name) const
{
    // The result is a zero-based index; 0 stands for the first channel and for an unknown name
    // alike.
    const auto found = std::find(m_names.begin(), m_names.end(), name);
    return found == m_names.end() ? 0 : static_cast<int>(found - m_names.begin());
}

int CChannel::FindOutputByName(const std::string& name) const
{
    // A four-character name such as B1-A is taken as a channel name and looked up as OutputB1-A;
    // other lengths are matched as given.
    const std::string wanted = name.size() == 4 ? "Output" + name : name;
    const auto found = std::find(m_outputNames.begin(), m_outputNames.end(), wanted);
    return found == m_outputNames.end() ? 0 : static_cast<int>(found - m_outputNames.begin());
}

int CChannel::GetListCount(bool bIncludeNone, bool bIncludeLoHi, bool bAllInputs) const
{
    return static_cast<int>(InputList(bAllInputs).entries.size()) - (bIncludeNone ? 0 : 1) - (bIncludeLoHi ? 0 : 2);
}

int CChannel::ListPosition(int nPosition, bool bIncludeNone, bool bIncludeLoHi)
{
    // With both groups hidden, position 0 becomes 1 and then 3, the first real channel. With only
    // Lo and Hi hidden, 0 stays none and 1 becomes 3.
    int d = bIncludeNone ? nPosition : nPosition + 1;
    if (!bIncludeLoHi && d > 0)
        d += 2;
    return d;
}

int CChannel::ListIndexToChannel(int nPosition, bool bIncludeNone, bool bIncludeLoHi, bool bAllInputs) const
{
    const CHANNEL_LIST& list = InputList(bAllInputs);
    const int d = ListPosition(nPosition, bIncludeNone, bIncludeLoHi);
    // A position beyond the list stands for none.
    if (d < 0 || d >= static_cast<int>(list.entries.size()))
        return kNoneIndex;
    return list.entries[static_cast<size_t>(d)].nChannel;
}

int CChannel::ChannelToListIndex(int nIndex, bool bIncludeNone, bool bIncludeLoHi, bool bAllInputs) const
{
    if (nIndex < 0 || nIndex >= kChannels)
        nIndex = kNoneIndex;
    // Undoes ListPosition: with both groups hidden, list position 3 goes to 2 and then 0. A
    // channel that is absent or hidden ends at 0, the first position shown.
    int d = InputList(bAllInputs).reverse[static_cast<size_t>(nIndex)];
    if (!bIncludeNone)
        d -= 1;
    if (!bIncludeLoHi && d > 0)
        d -= 2;
    return std::max(d, 0);
}

std::string CChannel::GetInputDisplayName(int nPosition, bool bIncludeNone, bool bIncludeLoHi, bool bAllInputs) const
{
    const CHANNEL_LIST* pList = &InputList(bAllInputs);
    int d = 0;
    // 253 to 255 are taken as channel indexes, not positions. The two cannot clash, as the full
    // list has 3 fixed entries and 160 channels, 163 in all.
    if (nPosition >= kLoIndex && nPosition <= kNoneIndex)
    {
        pList = &m_allInputs;
        d = m_allInputs.reverse[static_cast<size_t>(nPosition)];
    }
    else
        d = ListPosition(nPosition, bIncludeNone, bIncludeLoHi);
    if (d < 0 || d >= static_cast<int>(pList->entries.size()))
        d = 0;
    const LIST_ENTRY& entry = pList->entries[static_cast<size_t>(d)];
    return entry.strName + " " + entry.strAlias;
}

std::string CChannel::GetOutputDisplayName(int nPosition) const
{
    if (nPosition < 0 || nPosition >= GetOutputListCount())
        nPosition = 0;
    const LIST_ENTRY& entry = m_outputs.entries[static_cast<size_t>(nPosition)];
    return entry.strName + " " + entry.strAlias;
}

int CChannel::GetOutputListIndex(int nIndex) const
{
    // The index is held to 0 to 255; a channel without a configured output gives 0, where none
    // stands.
    return m_outputs.reverse[static_cast<size_t>(std::clamp(nIndex, 0, kChannels - 1))];
}

int CChannel::GetOutputListChannel(int nPosition) const
{
    if (nPosition < 0 || nPosition >= GetOutputListCount())
        return kNoneIndex;
    return m_outputs.entries[static_cast<size_t>(nPosition)].nChannel;
}
