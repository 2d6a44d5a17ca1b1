/*
 * Keeps a label's name and its secondary event settings in step. The constructor reads the check
 * box state and the seconds out of the name; afterwards each change to them rebuilds the name.
 */
#include "automation/commands/CCommandLabelDlg.h"

#include <fmt/printf.h>

#include <cstdlib>
#include <strings.h>

namespace
{

constexpr char kLabelPrefix[] = "Label: ";
constexpr char kSecondaryEvent[] = "Secondary Event";
constexpr size_t kSecondaryEventLength = sizeof(kSecondaryEvent) - 1;

} // namespace

CCommandLabelDlg::CCommandLabelDlg(const std::string& name) : CCommandDlg(IDD, "Label"), m_strName(name)
{
    if (m_strName.rfind(kLabelPrefix, 0) == 0)
        m_strName.erase(0, sizeof(kLabelPrefix) - 1);
    // Case is ignored and only the beginning has to match.
    if (m_strName.size() >= kSecondaryEventLength &&
        ::strncasecmp(m_strName.c_str(), kSecondaryEvent, kSecondaryEventLength) == 0)
    {
        m_bSecondaryEvent = true;
        // The number starts after one separator: in "Secondary Event 30" that is offset 16, giving
        // 30. Text that is not a number gives 0.
        if (m_strName.size() > kSecondaryEventLength + 1)
            m_nSeconds = static_cast<int>(std::strtol(m_strName.c_str() + kSecondaryEventLength + 1, nullptr, 10));
    }
}

void CCommandLabelDlg::OnSecondaryEvent(bool bChecked)
{
    m_bSecondaryEvent = bChecked;
    // Unticking leaves the built name in place for editing.
    if (bChecked)
        BuildEventName();
}

void CCommandLabelDlg::OnSecondsChanged(int nSeconds)
{
    m_nSeconds = nSeconds;
    if (m_bSecondaryEvent)
        BuildEventName();
}

void CCommandLabelDlg::BuildEventName()
{
    m_strName = m_nSeconds != 0 ? fmt::sprintf("%s %d", kSecondaryEvent, m_nSeconds) : std::string(kSecondaryEvent);
}
