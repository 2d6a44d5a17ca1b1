#pragma once

#include "automation/commands/CFieldlessCommand.h"

// The line of a type id whose class is not registered yet (the play, device and video
// commands until their areas register them). It names itself and reports its id as that
// class would, passes on when run, and keeps its legacy record and every tagged item as read,
// so a playlist saved again holds the same bytes.
class CCommandPlaceholder : public CFieldlessCommand
{
public:
    explicit CCommandPlaceholder(int nType);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int GetType() const override { return m_nReportedType; }
    void GetName(std::string& text) const override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;

    const int m_nCreatedType;

private:
    int m_nReportedType;
    RecordBuffer m_oldRecord;
};
