#pragma once

#include "platform/COleDateTime.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kSalesConfigFileName = "$SALES.CFG";

// One event (a sponsorship package or campaign that callers pitch); the event with id N lives in
// slot N - 1. An empty short name marks an unused slot.
struct SalesEventSlot
{
    static constexpr size_t kShortNameLength = 15;
    static constexpr int kUserTags = 5;

    std::string strShortName;
    uint16_t nId = 0;
    std::string strLongName;
    int32_t nQuota = 0;
    int32_t nPriceLow = 0;
    int32_t nPriceMedium = 0;
    int32_t nPriceHigh = 0;
    int32_t nFrequencyLow = 0;
    int32_t nFrequencyMedium = 0;
    int32_t nFrequencyHigh = 0;
    int32_t nLength = 0;
    int32_t nBasedOnId = 0; // the event whose documents it shares; its own id when none
    std::string strBrandName;
    std::string strVisitorTeam;
    std::string strHomeTeam;
    std::array<std::string, kUserTags> strUserTags;
    COleDateTime startSell = NoDate();
    COleDateTime stopSell = NoDate();
    COleDateTime startAir = NoDate();
    COleDateTime stopAir = NoDate();

    static COleDateTime NoDate()
    {
        COleDateTime date;
        date.SetStatus(COleDateTime::invalid);
        return date;
    }
};

// A sales representative with the quota of each month, January first.
struct SalesRep
{
    static constexpr size_t kInitialsLength = 4;

    std::string strInitials;
    std::array<int32_t, 12> nQuotas{};
    std::string strAlias;
};

// The sales configuration $SALES.CFG in memory: reps with their quotas, events, towns and
// categories. Three readers fill it (the whole file, the events alone, the reps alone) and one
// writer rewrites the file after an edit. The file is 8-bit text with CR LF line ends; a line's
// first character is its kind ('r', 'e', 't', 'b'), lines of other kinds are skipped.
class SalesConfig
{
public:
    static constexpr int kEventSlots = 1000;
    static constexpr size_t kMaxTowns = 500;
    static constexpr size_t kMaxReps = 100;
    static constexpr size_t kMaxCategories = 9000;
    static constexpr size_t kTownLength = 10;
    static constexpr const char* kCannotOpenWhole = "Can't open $SALES.CFG file\n%s";
    static constexpr const char* kCannotOpenPart = "Fatal error. Unable to open the config file %s";
    static constexpr const char* kNoCategories = "No Categories configured!";
    static constexpr const char* kInUse = "$SALES.CFG is being changed at another workstation; please try again\n%s";
    // Results of Write besides 0 (not written).
    static constexpr int kWritten = 1;
    // Written, but a name held a comma, which the file cannot carry: it was written as ';'.
    static constexpr int kWrittenCommasReplaced = 2;

    using MessageHandler = std::function<void(const std::string& text)>;
    // Changes the reps just read from the file; false leaves the file as it is (the change has
    // told the user why).
    using RepsChange = std::function<bool(std::vector<SalesRep>& reps)>;
    // Changes the events just read from the file; false leaves the file as it is (the change has
    // told the user why).
    using EventsChange = std::function<bool(SalesConfig& config)>;

    SalesConfig();

    // 1, or 0 after telling the user when the file cannot be read; the model is then unchanged.
    // In category mode the categories are read, sorted by code, and their absence reported.
    int Read(const std::string& path, bool bCategoryMode, const MessageHandler& showMessage);
    int ReadEvents(const std::string& path, const MessageHandler& showMessage);
    int ReadReps(const std::string& path, const MessageHandler& showMessage);
    // Replaces the file whole (a temporary file renamed over it): kWritten,
    // kWrittenCommasReplaced, or 0 after telling the user.
    int Write(const std::string& path, const MessageHandler& showMessage) const;
    // The reps' read-modify-write of a file other workstations share: under the file's write lock,
    // the reps and events are read again, the change is applied to those reps, and only the rep
    // lines are replaced (where the first one stood, or at the top); every other line stays byte
    // for byte. kWritten, kWrittenCommasReplaced, or 0 with the file unchanged: the lock not had or
    // the file unreadable (the user is told), or the change declined. The lock is waited for at
    // most lockWait.
    int UpdateReps(const std::string& path, const RepsChange& change, const MessageHandler& showMessage,
                   std::chrono::milliseconds lockWait = std::chrono::seconds(5));

    // The events' counterpart of UpdateReps: under the file's write lock the event lines are
    // read again into this model, the change is applied to them, and only the event lines are
    // replaced (where the first one stood, else after the rep lines); every other line stays byte
    // for byte. kWritten, kWrittenCommasReplaced, or 0: the change declined (it has told the
    // user why), or, after telling the user, the lock not had or the file not read or not
    // written. A change that is not written never stays in the model, so nothing is shown that
    // the file does not have.
    int UpdateEvents(const std::string& path, const EventsChange& change, const MessageHandler& showMessage,
                     std::chrono::milliseconds lockWait = std::chrono::seconds(5));

    // The index of the code in the sorted category list (case-sensitive), or -1.
    int FindCategory(const std::string& code) const;

    uint16_t GetTownCount() const { return static_cast<uint16_t>(m_towns.size()); }
    uint16_t GetRepCount() const { return static_cast<uint16_t>(m_reps.size()); }
    uint16_t GetCategoryCount() const { return static_cast<uint16_t>(m_categoryCodes.size()); }
    // The event of an id 1..999, or null.
    const SalesEventSlot* GetEvent(int id) const;

    uint16_t m_nHighestEventId = 0;
    std::array<SalesEventSlot, kEventSlots> m_events;
    std::vector<std::string> m_categoryCodes; // sorted by code
    std::vector<std::string> m_categoryNames; // parallel to the codes
    std::vector<std::string> m_towns;
    std::vector<SalesRep> m_reps;
    std::array<int32_t, 12> m_monthlyQuotaTotals{};
    // The event of the last new pitch while the program runs (0 before the first), which the next
    // pitch starts with; not part of the file.
    mutable int m_nLastPitchEvent = 0;

private:
    void BeginEvents();
    void EndEvents(const std::array<bool, kEventSlots>& present);
    void BeginReps();
    void ReadEventLine(const std::string& content, std::array<bool, kEventSlots>& present);
    void ReadRepLine(const std::string& content);
    void AddToQuotaTotals(const SalesRep& rep);
    void ReadTownLine(const std::string& content);
    void ReadCategoryLine(const std::string& content);
    void SortCategories();
};
