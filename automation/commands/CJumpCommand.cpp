/*
 * Keeps a jump's target as a line index counted from 0 and carries it between the editor, both
 * record formats and the Parameters text. Each reader moves the shared position past the whole
 * record, and each writer reserves or opens the record before putting the target in it. The
 * helpers at the top turn editor text into numbers and shift stored line numbers when lines move.
 */
#include "automation/commands/CJumpCommand.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandGotoDlg.h"
#include "automation/commands/CommandTypes.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

void MoveStoredLine(int& nLine, int nFromLine, int nDelta)
{
    // With nFromLine 5 and nDelta -8, a stored 6 would become -2 and is held at 0, while a stored
    // 4 stays.
    if (nLine >= nFromLine)
        nLine = std::clamp(nLine + nDelta, 0, kPlaylistLines - 1);
}

int ParseLineField(const std::string& text)
{
    // strtol stops at the first character that is no digit, so "12abc" gives 12. The clamp is done
    // on the long, before the cast could cut it.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, -1000000, 1000000));
}

bool ParseIntegerField(const std::string& text, int& value)
{
    const size_t nFirst = text.find_first_not_of(' ');
    const size_t nLast = text.find_last_not_of(' ');
    if (nFirst == std::string::npos)
        return false;
    const std::string number = text.substr(nFirst, nLast - nFirst + 1);
    char* pEnd = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long parsed = std::strtol(number.c_str(), &pEnd, 10);
    // "12a" fails because parsing ends before the text does. The int limits matter where long is
    // wider than int; value stays untouched on failure.
    if (pEnd != number.c_str() + number.size() || !std::isdigit(static_cast<unsigned char>(number.back())) ||
        errno == ERANGE || parsed < std::numeric_limits<int>::min() || parsed > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(parsed);
    return true;
}

int CJumpCommand::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandGotoDlg dialog(EditorId(), m_nTarget);
    // Without an editor callback this ends like Cancel: the target and the remembered one keep
    // their values.
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_nTarget = dialog.GetTarget();
    RememberedTarget() = m_nTarget;
    return 1;
}

void CJumpCommand::OnLinesMoved(int nFromLine, int nDelta)
{
    MoveStoredLine(m_nTarget, nFromLine, nDelta);
}

void CJumpCommand::GetParameters(std::string& text, int)
{
    // The stored index 11 shows as "12".
    text = Services().HideLogicParameters() ? std::string() : fmt::sprintf("%u", static_cast<unsigned>(m_nTarget + 1));
}

int CJumpCommand::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    // The word is read through a copy, so that position moves by exactly one record however much
    // the read consumed.
    int nRead = position;
    m_nTarget = ReadBufferWord(data, nRead);
    position += kOldRecordSize;
    return 1;
}

int CJumpCommand::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    // position is already past the record here; nField is its start, where the target replaces the
    // first zeros.
    int nField = ReserveOldRecord(buffer, position);
    WriteBufferWord(buffer, nField, static_cast<unsigned>(m_nTarget));
    return 1;
}

int CJumpCommand::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // Reset first, so that a record without a target item gives index 0 and not the value held
    // before.
    m_nTarget = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        // Returning false leaves the item to be kept as unknown and written back later.
        if (tag != kTagTarget)
            return false;
        m_nTarget = ReadBufferWord(field, at);
        return true;
    });
    return 1;
}

int CJumpCommand::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedWord(buffer, position, kTagTarget, static_cast<unsigned>(m_nTarget));
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
