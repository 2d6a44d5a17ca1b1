#pragma once

#include "automation/commands/CPlaylistCommand.h"

// A command without settings (Skip, Stop): no editor, a legacy record of 52 zero bytes and a
// tagged record of no items but the unknown ones it was read with.
class CFieldlessCommand : public CPlaylistCommand
{
public:
    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;
};
