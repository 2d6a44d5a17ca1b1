#pragma once

#include "commands/CCommandPlayWave.h"

// Play By Name/Code (type 0): a cart's short name (at most 8 characters, no folder, no
// extension) that the rotation engine resolves in the automation audio folder when the deck
// reaches it (a rotation list of that name gives its next cut, else the audio file of that name)
// and that then plays on the Play Wave steps. The name is the line's file name. Those steps keep
// their busy guard and remembered line here too: the line sends no playout lines, so no nested
// call ever meets the guard, and one run serves every play line.
class CCommandPlayName : public CCommandPlayWave
{
public:
    static constexpr uint16_t kTagName = 0;
    // A name keeps this many characters.
    static constexpr size_t kNameLength = 8;

    explicit CCommandPlayName(const PLAY_COMMAND_SERVICES& play);

    int Edit(int* pLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    int64_t GetStartTime(int nLine) override;
    void Refresh(int nLine) override;

protected:
    // Where the name stands in the old record.
    virtual int OldNameOffset() const { return 2; }
    // Refresh re-reads the metadata held under the name itself too.
    virtual bool RefreshesName() const { return true; }
    std::string LookupName() const override { return m_strFileName; }
    void ResolveFile(int nLine, const CTime& playDate, bool bUsePlayAge, bool bMoveMarker) override;
    STEP_RESULT ReportStarted(int nLine, int nDevice) override;
    // The name last confirmed in this command's editor, for new lines.
    static std::string& LastName();
};

// Play Rotation (type 23): the short name of a rotation list, looked up in the folder of a
// Change Path line directly above, else in the automation audio folder; otherwise as Play By
// Name/Code.
class CCommandPlayRotation : public CCommandPlayName
{
public:
    explicit CCommandPlayRotation(const PLAY_COMMAND_SERVICES& play);

    int Edit(int* pLine) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;

protected:
    int OldNameOffset() const override { return 23; }
    // The name is a rotation list, not a cut.
    bool RefreshesName() const override { return false; }
    std::string LookupFolder(int nLine) const override;
    STEP_RESULT ReportStarted(int nLine, int nDevice) override;
    static std::string& LastName();
};
