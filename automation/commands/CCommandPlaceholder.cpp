#include "automation/commands/CCommandPlaceholder.h"

#include "automation/commands/CreatePlaylistCommand.h"
#include "automation/commands/CommandTypes.h"

CCommandPlaceholder::CCommandPlaceholder(int nType)
    : m_nCreatedType(nType),
      // A new Sync line has no "DEFAULT" alias, so it reports 40 whichever id made it.
      m_nReportedType(nType == kTypeSyncDefault ? kTypeSync : nType),
      m_oldRecord(kOldRecordSize, 0)
{
}

int CCommandPlaceholder::Process(int nLine)
{
    LogStart(nLine);
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandPlaceholder::Edit(int*)
{
    return 0;
}

void CCommandPlaceholder::GetName(std::string& text) const
{
    text = PlaylistCommandName(m_nReportedType);
}

int CCommandPlaceholder::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    m_oldRecord.assign(kOldRecordSize, 0);
    int nRead = position;
    ReadBufferFixed(data, nRead, kOldRecordSize, m_oldRecord.data(), kOldRecordSize);
    position += kOldRecordSize;
    // A legacy Sync of type 35 is a Sync with the default alias.
    m_nReportedType = m_nCreatedType;
    return 1;
}

int CCommandPlaceholder::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    WriteBufferBytes(buffer, position, m_oldRecord.data(), kOldRecordSize);
    return 1;
}

int CCommandPlaceholder::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end)
{
    CFieldlessCommand::ReadTaggedRecord(data, position, nType, end);
    // The record knows which of its class's ids it is (Sync 35 or 40).
    if (nType == kTypeSyncDefault || nType == kTypeSync)
        m_nReportedType = nType;
    return 1;
}
