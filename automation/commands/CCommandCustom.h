#pragma once

#include "automation/deck/BulkEditLines.h"
#include "automation/commands/CPlaylistCommand.h"

#include <memory>

// Runs one entry of the program's custom-command table as a child in its own place until the
// child finishes: the child's moves of the playlist are the line's own.
class CCommandCustom : public CPlaylistCommand, public ICustomEntryLine
{
public:
    static constexpr uint16_t kTagIndex = 0;
    static constexpr int kEntries = 100;
    // A Custom may hold one level of Custom inside it, no deeper.
    static constexpr int kMaxDepth = 2;

    CCommandCustom();
    ~CCommandCustom() override;

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void Stop(int nLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    int64_t GetEndTime(int nLine) override;
    void FormatEndTime(std::string& text, int nLine, bool bForce) override;
    void GetStatusText(int nLine, std::string& text) override;
    int GetTimeRemainingMS() override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // ICustomEntryLine
    int GetCustomEntry() const override { return m_nIndex; }
    void SetCustomEntry(int nEntry) override { m_nIndex = nEntry; }

    // The entry's command bound to this line's playlist; null for an index outside the table.
    std::unique_ptr<CPlaylistCommand> NewStoredCommand() const;
    // The running child, or else a fresh copy of the stored command in holder.
    CPlaylistCommand* StoredCommand(std::unique_ptr<CPlaylistCommand>& holder) const;

    int m_nIndex;
    std::unique_ptr<CPlaylistCommand> m_pChild;

    // The index last confirmed in a Custom editor during this run.
    static int s_nDefaultIndex;
    // Custom process calls and Parameters texts under way, program-wide (all decks step on the
    // user-interface thread, so this counts the nesting of one call chain).
    static int s_nDepth;
};
