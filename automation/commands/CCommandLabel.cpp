/*
 * Runs, edits and stores a named playlist line. Running it takes no time of its own: it settles a
 * pending run-until-label and moves on at once. The name goes through a fixed-size old record or a
 * tagged one.
 */
#include "automation/commands/CCommandLabel.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandLabelDlg.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"

namespace
{

constexpr size_t kOldNameLength = 51;

} // namespace

std::string CCommandLabel::s_strDefaultName = "Label: ";

CCommandLabel::CCommandLabel() : m_strName(s_strDefaultName) {}

int CCommandLabel::Process(int nLine)
{
    LogStart(nLine);
    // The request is used up here, so a later label does not stop the deck again. This has to come
    // before Advance, while the deck is still on this line.
    if (m_pPlaylist && m_pPlaylist->m_bSegueUntilLabel)
    {
        m_pPlaylist->m_bSegueUntilLabel = 0;
        m_pPlaylist->m_bStopAfterLine = 1;
    }
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandLabel::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandLabelDlg dialog(m_strName);
    // Without an editor, or when it is cancelled, the name and the default both stay as they were.
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_strName = dialog.m_strName;
    s_strDefaultName = m_strName;
    return 1;
}

int CCommandLabel::GetType() const
{
    return kTypeLabel;
}

void CCommandLabel::GetName(std::string& text) const
{
    text = "Label";
}

void CCommandLabel::GetParameters(std::string& text, int)
{
    text = m_strName;
}

bool CCommandLabel::GetLabelText(std::string& text) const
{
    text = m_strName;
    return true;
}

int CCommandLabel::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // The string is read through a copy of the position, so the caller's position moves by exactly
    // one record however long the name is.
    int nRead = position;
    m_strName = ReadBufferString(data, nRead, kOldRecordSize);
    position += kOldRecordSize;
    return 1;
}

bool CCommandLabel::FitsOldRecord() const
{
    // A name of 51 characters still fits, one of 52 does not.
    return m_strName.size() <= kOldNameLength;
}

int CCommandLabel::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    WriteOldTextRecord(buffer, position, m_strName, kOldNameLength);
    return 1;
}

int CCommandLabel::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    ReadTextTaggedRecord(data, position, end, kTagName, m_strName);
    return 1;
}

int CCommandLabel::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    WriteTextTaggedRecord(buffer, position, kTagName, m_strName);
    return 1;
}
