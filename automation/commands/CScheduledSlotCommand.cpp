/*
 * Holds a scheduled line's time, length, description and spare values, and carries them between
 * memory, two record formats and an editor. The legacy format places fields at fixed offsets in a
 * 52-byte record, while the tagged one writes them one by one between BeginTaggedRecord and
 * EndTaggedRecord. Readers replace the contents of m_slot and writers take from it, so changes
 * made by the editor or ShiftHours reach the next record written. m_bHasFlags is fixed at
 * construction and decides whether the record methods handle the flags.
 */
#include "automation/commands/CScheduledSlotCommand.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandScheduledBreakDlg.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstring>

namespace
{

// Offsets of the 52-byte legacy record.
constexpr int kOldHour = 20;
constexpr int kOldMinute = 22;
constexpr int kOldSecond = 24;
constexpr int kOldLengthHours = 28;
constexpr int kOldLengthMinutes = 30;
constexpr int kOldLengthSeconds = 32;
constexpr int kOldSpare1 = 36;
constexpr int kOldSpare2 = 40;
constexpr int kOldAutoFill = 48;
// Stores the opposite of bResetEndTime: a zero byte means the reset is on.
constexpr int kOldNoResetEndTime = 49;

// Works on a copy of the offset because ReadBufferWord takes its position by reference; the
// offsets can then stay constants and be read in any order.
uint16_t WordAt(std::span<const uint8_t> record, int offset)
{
    int at = offset;
    return ReadBufferWord(record, at);
}

void PutWordAt(RecordBuffer& buffer, int offset, unsigned value)
{
    int at = offset;
    WriteBufferWord(buffer, at, value);
}

} // namespace

CScheduledSlotCommand::CScheduledSlotCommand(const SCHEDULED_SLOT& defaults, bool bHasFlags)
    : m_slot(defaults), m_bHasFlags(bHasFlags)
{
    m_bHasTimes = 1;
    // A kind without flags must not inherit set ones from the defaults. bResetEndTime stays as the
    // defaults gave it.
    if (!m_bHasFlags)
        m_slot.bAutoFill = m_slot.bDontAutoFillWhenEmpty = false;
}

int64_t CScheduledSlotCommand::TimeOfDayMs() const
{
    return (m_slot.nHour * 3600LL + m_slot.nMinute * 60LL + m_slot.nSecond) * 1000LL;
}

// Stops at the ends of the day rather than wrapping: 22 plus 3 gives 23, and 1 minus 2 gives 0.
void CScheduledSlotCommand::ShiftHours(int nHours)
{
    m_slot.nHour = std::clamp(m_slot.nHour + nHours, 0, 23);
}

void CScheduledSlotCommand::GetParameters(std::string& text, int)
{
    // The length is split for display: 3,725 seconds shows as 01:02:05.
    const int nLength = m_slot.nLength;
    text = fmt::sprintf("%02d:%02d:%02d Length: %02d:%02d:%02d Description: %s", m_slot.nHour, m_slot.nMinute,
                        m_slot.nSecond, nLength / 3600, nLength / 60 % 60, nLength % 60, m_slot.strDescription);
}

int CScheduledSlotCommand::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    std::array<uint8_t, kOldRecordSize> record{};
    int at = position;
    ReadBufferFixed(data, at, kOldRecordSize, record.data(), kOldRecordSize);
    // Steps over the full record through position itself, independently of where the local cursor
    // ended.
    position += kOldRecordSize;
    // The text takes bytes 0 to 18, and byte 19 is forced to zero because the assignment below
    // reads up to a terminator. Without it, a full-length text would run on into the hour at
    // offset 20.
    record[kDescriptionLength] = 0;
    m_slot.strDescription.assign(reinterpret_cast<const char*>(record.data()));
    m_slot.nHour = WordAt(record, kOldHour);
    m_slot.nMinute = WordAt(record, kOldMinute);
    m_slot.nSecond = WordAt(record, kOldSecond);
    // Hours, minutes and seconds are joined into seconds: 1, 2 and 5 give 3,725. WriteOldRecord
    // splits them again.
    m_slot.nLength = WordAt(record, kOldLengthHours) * 3600 + WordAt(record, kOldLengthMinutes) * 60 +
                     WordAt(record, kOldLengthSeconds);
    m_nSpare1 = WordAt(record, kOldSpare1);
    // This spare is a float in the legacy record though an int in memory. Copying the bytes avoids
    // reading a float through a byte pointer.
    float fSpare2 = 0;
    std::memcpy(&fSpare2, record.data() + kOldSpare2, sizeof fSpare2);
    // A stored value beyond an int's range (or not a number) reads as 0 rather than overflowing.
    m_nSpare2 = fSpare2 > -2.1e9f && fSpare2 < 2.1e9f ? static_cast<int>(fSpare2) : 0;
    if (m_bHasFlags)
    {
        m_slot.bAutoFill = record[kOldAutoFill] != 0;
        m_slot.bResetEndTime = record[kOldNoResetEndTime] == 0;
    }
    return 1;
}

// Reserves the space first, which moves position on, then builds the record apart so that the
// offsets count from 0, and finally copies it over the reserved bytes.
int CScheduledSlotCommand::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    const int nStart = ReserveOldRecord(buffer, position);
    RecordBuffer record(kOldRecordSize, 0);
    // Cuts the description to 19 bytes; the zero-filled record supplies the terminator at byte 19
    // that a full-length text needs.
    const size_t nText = std::min(m_slot.strDescription.size(), kDescriptionLength);
    std::memcpy(record.data(), m_slot.strDescription.data(), nText);
    PutWordAt(record, kOldHour, static_cast<unsigned>(m_slot.nHour));
    PutWordAt(record, kOldMinute, static_cast<unsigned>(m_slot.nMinute));
    PutWordAt(record, kOldSecond, static_cast<unsigned>(m_slot.nSecond));
    PutWordAt(record, kOldLengthHours, static_cast<unsigned>(m_slot.nLength / 3600));
    PutWordAt(record, kOldLengthMinutes, static_cast<unsigned>(m_slot.nLength / 60 % 60));
    PutWordAt(record, kOldLengthSeconds, static_cast<unsigned>(m_slot.nLength % 60));
    PutWordAt(record, kOldSpare1, static_cast<unsigned>(m_nSpare1));
    const float fSpare2 = static_cast<float>(m_nSpare2);
    std::memcpy(record.data() + kOldSpare2, &fSpare2, sizeof fSpare2);
    if (m_bHasFlags)
    {
        record[kOldAutoFill] = m_slot.bAutoFill ? 1 : 0;
        record[kOldNoResetEndTime] = m_slot.bResetEndTime ? 0 : 1;
    }
    std::copy(record.begin(), record.end(), buffer.begin() + nStart);
    return 1;
}

int CScheduledSlotCommand::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    // A tag absent from the record must read as zero, false or empty, not as the previous value or
    // a new line's default. bResetEndTime is cleared separately because a fresh SCHEDULED_SLOT has
    // it set, and the first spare goes to 0 rather than its initial 30.
    m_slot = SCHEDULED_SLOT{};
    m_slot.bResetEndTime = false;
    m_nSpare1 = m_nSpare2 = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        switch (tag)
        {
        case kTagDescription:
            m_slot.strDescription = ReadBufferString(field, at, static_cast<int>(field.size()) - at);
            return true;
        case kTagHour:
            m_slot.nHour = ReadBufferWord(field, at);
            return true;
        case kTagMinute:
            m_slot.nMinute = ReadBufferWord(field, at);
            return true;
        case kTagSecond:
            m_slot.nSecond = ReadBufferWord(field, at);
            return true;
        case kTagLength:
            m_slot.nLength = ReadBufferInt(field, at);
            return true;
        case kTagSpare1:
            m_nSpare1 = ReadBufferInt(field, at);
            return true;
        case kTagSpare2:
            m_nSpare2 = ReadBufferInt(field, at);
            return true;
        case kTagAutoFill:
            // For a kind without flags these tags count as unknown, so the field is kept with the
            // unknown items instead of changing the slot. The next two flags follow the same rule.
            if (!m_bHasFlags)
                return false;
            m_slot.bAutoFill = ReadBufferWord(field, at) != 0;
            return true;
        case kTagResetEndTime:
            if (!m_bHasFlags)
                return false;
            m_slot.bResetEndTime = ReadBufferWord(field, at) != 0;
            return true;
        case kTagDontAutoFillWhenEmpty:
            if (!m_bHasFlags)
                return false;
            m_slot.bDontAutoFillWhenEmpty = ReadBufferWord(field, at) != 0;
            return true;
        default:
            return false;
        }
    });
    return 1;
}

// The fields must be put between the begin and end calls, since EndTaggedRecord appends the
// unknown items and then sets the length from the position reached.
int CScheduledSlotCommand::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedString(buffer, position, kTagDescription, m_slot.strDescription);
    PutTaggedWord(buffer, position, kTagHour, static_cast<unsigned>(m_slot.nHour));
    PutTaggedWord(buffer, position, kTagMinute, static_cast<unsigned>(m_slot.nMinute));
    PutTaggedWord(buffer, position, kTagSecond, static_cast<unsigned>(m_slot.nSecond));
    PutTaggedInt(buffer, position, kTagLength, m_slot.nLength);
    PutTaggedInt(buffer, position, kTagSpare1, m_nSpare1);
    PutTaggedInt(buffer, position, kTagSpare2, m_nSpare2);
    if (m_bHasFlags)
    {
        PutTaggedBool(buffer, position, kTagAutoFill, m_slot.bAutoFill);
        PutTaggedBool(buffer, position, kTagResetEndTime, m_slot.bResetEndTime);
        PutTaggedBool(buffer, position, kTagDontAutoFillWhenEmpty, m_slot.bDontAutoFillWhenEmpty);
    }
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

// Returns 0 without assigning m_slot or defaults when no editor is installed or it doesn't accept.
// On success the line and the caller's defaults get the same values.
int CScheduledSlotCommand::EditSlot(int nIDD, const char* caption, const char* helpTopic, SCHEDULED_SLOT& defaults)
{
    const AUTOMATION_SERVICES& services = Services();
    CCommandScheduledBreakDlg dialog(nIDD, caption, helpTopic, m_slot);
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_slot = dialog.m_slot;
    defaults = m_slot;
    return 1;
}
