/*
 * Implements a playlist line that carries only text: when its turn comes it logs its start, marks
 * itself done and moves on. The text is edited through a prompt and stored either in a fixed-size
 * old record or in a tagged one.
 */
#include "automation/commands/CCommandComment.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CommandTypes.h"

namespace
{

constexpr char kLabelPrefix[] = "Label: ";
constexpr size_t kOldTextLength = 51;

} // namespace

std::string CCommandComment::s_strDefaultText;

CCommandComment::CCommandComment() : m_strText(s_strDefaultText) {}

int CCommandComment::Process(int nLine)
{
    LogStart(nLine);
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandComment::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    // The prompt edits a copy without the label prefix, so "Label: Noon" is offered as "Noon"; on
    // cancel neither the line nor the default changes.
    std::string text = m_strText;
    if (text.rfind(kLabelPrefix, 0) == 0)
        text.erase(0, sizeof(kLabelPrefix) - 1);
    if (!services.PromptInput || !services.PromptInput("Comment", "Enter Comment", text))
        return 0;
    m_strText = text;
    s_strDefaultText = text;
    return 1;
}

int CCommandComment::GetType() const
{
    return kTypeComment;
}

void CCommandComment::GetName(std::string& text) const
{
    text = "Comment";
}

void CCommandComment::GetParameters(std::string& text, int)
{
    text = m_strText;
}

int CCommandComment::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // Reading uses its own position, because the record takes its full fixed size however short
    // the text is.
    int nRead = position;
    m_strText = ReadBufferString(data, nRead, kOldRecordSize);
    position += kOldRecordSize;
    return 1;
}

bool CCommandComment::FitsOldRecord() const
{
    // Uses the limit that WriteOldRecord passes on; 51 characters still fit, 52 do not.
    return m_strText.size() <= kOldTextLength;
}

int CCommandComment::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    WriteOldTextRecord(buffer, position, m_strText, kOldTextLength);
    return 1;
}

int CCommandComment::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    ReadTextTaggedRecord(data, position, end, kTagText, m_strText);
    return 1;
}

int CCommandComment::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    WriteTextTaggedRecord(buffer, position, kTagText, m_strText);
    return 1;
}
