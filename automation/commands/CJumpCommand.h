#pragma once

#include "automation/commands/CPlaylistCommand.h"

// Moves a stored line number with the lines: a number at or above the first moved line moves by
// the delta, held to the playlist's lines; a smaller one stays.
void MoveStoredLine(int& nLine, int nFromLine, int nDelta);

// The value of an editor's line field ("12" shows line index 11); 0 for text that is no number.
int ParseLineField(const std::string& text);
// Reads a whole field as a decimal integer; false for empty text, other characters, or a number
// out of the int range.
bool ParseIntegerField(const std::string& text, int& value);

// A line that jumps to a stored line number (Goto, GoSub): the number's records, renumbering and
// Parameters text are the same for both.
class CJumpCommand : public CPlaylistCommand
{
public:
    static constexpr uint16_t kTagTarget = 0;

    explicit CJumpCommand(int nTarget) : m_nTarget(nTarget) {}

    int Edit(int* pLine) override;
    void OnLinesMoved(int nFromLine, int nDelta) override;
    bool HoldsLineNumbers() const override { return true; }
    void GetParameters(std::string& text, int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    int m_nTarget;

protected:
    // The class's remembered target and its editor's dialog id.
    virtual int& RememberedTarget() const = 0;
    virtual int EditorId() const = 0;
};
