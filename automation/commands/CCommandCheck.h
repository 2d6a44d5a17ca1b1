#pragma once

#include "automation/deck/BulkEditLines.h"
#include "automation/commands/CPlaylistCommand.h"

#include <memory>

// Tests a file (or every file a stored playlist's play lines would play) before the deck goes
// on: that it exists, was written after a date, has a size in a range and may play now by its
// own start and stop dates and day parts. On the chosen outcome it runs a custom command, jumps,
// or both; every result goes to the deck's trace.
class CCommandCheck : public CPlaylistCommand, public IFileNameLine
{
public:
    enum : uint16_t
    {
        kTagMustExist = 0,
        kTagCheckLength = 1,
        kTagCheckStartStop = 2,
        kTagCheckFileDate = 3,
        kTagFileName = 4,
        kTagIfFails = 5,
        kTagMinLength = 6,
        kTagMaxLength = 7,
        kTagStartStopTime = 8,
        kTagFileDateTime = 9,
        kTagGotoLine = 10,
        kTagCheckPlaylistFiles = 11,
        kTagNameMode = 12,
        kTagDayOfWeek = 13,
        kTagGoto = 14,
        kTagExecute = 15,
        kTagCustomCommand = 16,
    };
    static constexpr size_t kOldNameLength = 12;
    // A legacy playlist longer than this is not read.
    static constexpr int64_t kMaxPlaylistBytes = 135000;

    // The stored fields.
    struct FIELDS
    {
        int bMustExist = 0;
        int bCheckLength = 0;
        int bCheckStartStop = 0;
        int bCheckFileDate = 0;
        int bCheckPlaylistFiles = 0;
        std::string strFileName;
        double dMinLength = 0;
        double dMaxLength = 0;
        CTime StartStopTime;
        CTime FileDateTime;
        int nGotoLine = 0;
        int bIfFails = 0;
        int nNameMode = 0;
        int nDayOfWeek = 0;
        int bGoto = 0;
        int bExecute = 0;
        int nCustomCommand = 0;
    };

    CCommandCheck();
    ~CCommandCheck() override;

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void OnLinesMoved(int nFromLine, int nDelta) override;
    bool HoldsLineNumbers() const override { return true; }
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    void ReplacePathPrefix(const std::string& oldPrefix, const std::string& newPrefix) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override { return m_f.strFileName.size() <= kOldNameLength; }
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // IFileNameLine
    std::string GetFileName() const override { return m_f.strFileName; }

    // 1 when the file fails the ticked tests, 0 when it passes.
    virtual int TestFile(std::string path);

    // A reference time whose year is 1980 or earlier and whose month is January holds a day
    // offset: day d is d - 1 days from today at its time of day.
    static bool IsRelative(const CTime& time);
    // The reference time in force: relative ones taken from today, back (file dates) or ahead.
    CTime ReferenceTime(const CTime& stored, bool bBackward) const;
    // The Marketron log of the weekday: "<music import folder>MMDDYYYY.plk" of the next such day
    // (a week ahead on that very day).
    std::string MarketronFileName() const;

    FIELDS m_f;

    // Run state, not stored.
    int m_nState = 0;
    int m_bTriggered = 0;
    int m_bFailed = 0;
    std::unique_ptr<CPlaylistCommand> m_pCustomCommand;
    int m_nLine = 0;

    // The fields last confirmed in a Check editor during this run (Goto, Execute and the custom
    // command always start off).
    static FIELDS s_defaults;

private:
    int TestPlaylistFiles();
    void Trace(const std::string& text);
};
