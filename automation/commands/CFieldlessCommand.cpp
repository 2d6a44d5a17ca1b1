/*
 * Moves a command without settings through both record formats, where just the position and the
 * kept unknown items matter.
 */
#include "automation/commands/CFieldlessCommand.h"

int CFieldlessCommand::Edit(int*)
{
    return 1;
}

int CFieldlessCommand::ReadOldRecord(std::span<const uint8_t>, int& position)
{
    // No byte is looked at, so old contents other than zeros are passed over too.
    position += kOldRecordSize;
    return 1;
}

int CFieldlessCommand::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    ReserveOldRecord(buffer, position);
    return 1;
}

int CFieldlessCommand::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, {});
    return 1;
}

int CFieldlessCommand::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}
