#pragma once

#include "sales/SalesEntry.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class CSalesItem;
class CSalesUtility;

// The records a bulk change covers.
enum class MassUpdateScope
{
    currentBrowser, // the records the browser shows, in display order
    allRecords, // every live record, hidden ones too, in display order
    selectedRecords, // the selected browser rows, top to bottom
};

// The scope of a dialog's two flags; both off is the current browser.
inline MassUpdateScope MassUpdateScopeOf(bool bSelected, bool bAllRecords)
{
    return bSelected ? MassUpdateScope::selectedRecords
                     : bAllRecords ? MassUpdateScope::allRecords : MassUpdateScope::currentBrowser;
}

// What a mass pitch writes into every record it covers.
struct MassPitchValues
{
    int32_t nTime = 0;
    uint16_t nEventId = 1;
    char chType = 0;
    std::string strCaller;
    std::string strStoredAmount; // already in units of the amount multiplier
    std::string strNote;
    int32_t nCallbackTime = 0;
};

// The records a run could not change, named at the run's end: those the record file could not
// reserve, and the reserved ones it could not store, each given back, or left in use by this user
// when the record file could not give it back either. A record held by another user, or deleted or
// renumbered since, is passed by without a word, as a run always has.
struct SalesRefusals
{
    static constexpr const char* kNotReserved = "These records were not changed: the record file could not "
                                                "reserve them:\n%s";
    static constexpr const char* kNotStored = "These records were not changed: another copy of each was saved since "
                                              "it was read, or the record file refused it:\n%s";
    static constexpr const char* kStillInUse = "These records could not be changed, and could not be released: they "
                                               "stay in use by you until you open each and close it again:\n%s";
    static constexpr const char* kNotReleased = "These records could not be released: they stay in use by you until "
                                                "you open each and close it again:\n%s";

    // Reserves a record, which re-reads it; true when reserved.
    bool Reserve(CSalesItem& store, SalesEntry& record);
    // Stores a reserved record (sorted: re-tests the show filter and re-sorts); true when stored.
    bool Store(CSalesItem& store, SalesEntry& record, bool bSorted);
    // Gives a reserved record back unchanged.
    void Release(CSalesItem& store, SalesEntry& record);
    bool IsEmpty() const;
    // The messages that name the records, empty when every record was changed.
    std::vector<std::string> Messages() const;

    std::vector<std::string> notReserved;
    std::vector<std::string> notStored;
    std::vector<std::string> stillInUse;
    std::vector<std::string> notReleased;
};

// The bulk changes of the Sales browser over the shared record file: each record is reserved
// (which re-reads it), changed as a whole and stored again, so a record another workstation holds
// is left as it is. Plain C++: the Sales window asks the questions and hands the answers here.
class SalesBulkChanges
{
public:
    using MessageHandler = std::function<void(const std::string& text)>;
    // Told the step a long run is at, for the wait box; an empty step ends the wait before the
    // run's closing message.
    using StepHandler = std::function<void(const std::string& step)>;

    static constexpr const char* kBackupFailed = "Could Not Create backup file\nMass Update Canceled";
    static constexpr const char* kNoneSelected = "No Records where selected\nChange Canceled.";
    static constexpr const char* kEmptyAreaCode = "Enter the area code: an empty one would match every number";
    static constexpr const char* kTooLong = "\"%s\" is longer than the %d characters the field holds";
    static constexpr const char* kInUseNoDelete =
        "Record: \"%s\" is in use by another user and cannot be deleted at this time";
    static constexpr const char* kDeleteNotReleased = "Record: \"%s\" could not be deleted, and could not be "
                                                      "released: it stays in use by you until you open it and close "
                                                      "it again";
    static constexpr const char* kOpenElsewhere =
        "Account %s is open by another user!!!!!\nThis record may have invalid pitches!!!!";
    static constexpr const char* kStatsFileName = "PitchConvertStats.txt";
    // Beside it while a conversion is not finished: the factor, then a line for each record as it
    // is converted (see ConvertPitchAmounts).
    static constexpr const char* kProgressFileName = "PitchConvertProgress.txt";
    // The statistics file is written under this name first, then renamed.
    static constexpr const char* kStatsTempFileName = "PitchConvertStats.new";
    static constexpr const char* kNoStatsFile = "Could not open Stat file for writing!  Cannot perform check.";
    static constexpr const char* kStatsFileExists =
        "PitchConvertStats.txt shows that the pitch amounts were converted already.\nSet \"PitchAmountMultiplier\" "
        "to the factor used to finish the conversion. Remove the file only to convert a restored database again.";
    static constexpr const char* kCheckPassed = "Check was successful";
    static constexpr const char* kCheckFailed = "Check failed!";
    static constexpr const char* kMultiplierNotOne =
        "This utility can currently only process databases with a Pitch Multiplier of 1.";
    static constexpr const char* kBackingUp = "Backing up Database...";
    static constexpr const char* kUpdatingPitches = "Updating Pitches...";
    static constexpr const char* kNotConverted = "These records could not be reserved and were not converted:\n%s";
    static constexpr const char* kPartlyConverted =
        "The pitch amounts of the records named stay unconverted. Run the utility again with the same factor to "
        "convert them: the records converted are not converted again, and PitchConvertStats.txt is written once "
        "every record is converted.";
    static constexpr const char* kStatsNotWritten = "Every record is converted. Run the utility again with the same "
                                                    "factor to write PitchConvertStats.txt: it converts none again.";
    static constexpr const char* kOtherFactor = "A conversion by %d X stopped part-way: choose %d X to finish it.";
    static constexpr const char* kProgressFailed =
        "Could not read or write %s: the conversion stopped. Run the utility again to convert the records left.";
    static constexpr const char* kProgressUnreadable =
        "Could not read %s, which tells the records a stopped conversion divided: no record was converted.";
    static constexpr const char* kSavedMeanwhile =
        "These records were saved by another user, or deleted and their place taken, after a conversion that "
        "stopped had read them: whether their pitch amounts are divided cannot be told. They were left as they are "
        "and are not counted in PitchConvertStats.txt; check their amounts by hand:\n%s";
    static constexpr const char* kNothingConverted = "No record was converted, and PitchConvertStats.txt was not "
                                                     "written: the utility may be run again.";

    enum class TextField
    {
        city,
        categoryOrTown,
    };
    enum class InitialsField
    {
        lastCaller,
        salesRep,
    };

    SalesBulkChanges(CSalesItem& store, CSalesUtility& utility, MessageHandler showMessage);

    // The dated copy of the record file every bulk change starts with; false after the message.
    bool Backup();

    // The records of the scope, complete before the first change, each read whole: a record
    // another workstation is writing is taken once its write is done, or left out as busy.
    // Selected rows are display positions. Empty with kNoneSelected told when the scope is the
    // selection and it is empty. The names of the accounts left out as busy go to busy when given.
    std::vector<SalesEntry> Collect(MassUpdateScope scope, const std::vector<int>& selectedRows,
                                    std::vector<std::string>* busy = nullptr);

    // Reserves each record, lets the change work on the stored copy and stores it; sorted stores
    // re-test the show filter and re-sort. A record that cannot be reserved is passed by; those the
    // record file could not reserve or store are named at the end (SalesRefusals), the run going
    // on; `stored`, when given, is called with each record once it is stored. The number of records
    // stored.
    int ChangeEach(const std::vector<SalesEntry>& records, const std::function<void(SalesEntry&)>& change,
                   bool bSorted, const std::function<void(const SalesEntry&)>& stored = nullptr);

    // The kinds; false when refused before any record changed.
    bool ChangeAreaCode(const std::vector<SalesEntry>& records, const std::string& oldCode, const std::string& newCode);
    bool RemoveFax(const std::vector<SalesEntry>& records, const std::string& areaCode);
    bool ChangeText(const std::vector<SalesEntry>& records, TextField field, const std::string& search,
                    const std::string& replacement);
    void ChangeInitials(const std::vector<SalesEntry>& records, InitialsField field, const std::string& initials);
    void ChangeCallback(const std::vector<SalesEntry>& records, int32_t callbackTime);
    void AddPitch(const std::vector<SalesEntry>& records, const MassPitchValues& values);

    // The leading old code of the field becomes the new one; false (the field unchanged) when it
    // does not begin with the old code or the number would no longer fit.
    template <size_t N>
    static bool ReplaceAreaCode(char (&field)[N], const std::string& newCode, const std::string& oldCode);
    static bool ClearFaxInAreaCode(SalesEntry& record, const std::string& areaCode);

    // Deletes the records, their notes and old-call files; a record held elsewhere is named in
    // one message each and stays with its files, and so is one the store refused that could not be
    // given back either. The number deleted.
    int DeleteRecords(const std::vector<SalesEntry>& records);

    // Divides every stored pitch amount by the factor and, once every record is converted, writes
    // the statistics file. A run that stops part-way (a record that could not be reserved or
    // stored, named with its amounts left as they were; a failed write; a death) may be made again
    // with the same factor: it converts only the records left, each record having been put in the
    // progress file before it was stored. False when refused before any record changed.
    bool ConvertPitchAmounts(int factor);

    // The account names, one a line.
    static std::string NameLines(const std::vector<std::string>& names);
    // Compares the amounts in the record file now with what the conversion recorded; false when
    // there is no record of a conversion or the record file cannot be read afresh.
    bool CheckPitchConversion();
    std::string StatsFilePath() const;
    void SetStepHandler(StepHandler showStep) { m_showStep = std::move(showStep); }

private:
    void ShowMessage(const std::string& text) const;
    void ShowStep(const std::string& step) const;
    bool Reserve(SalesEntry& record);
    std::string ProgressFilePath() const;
    // The stored pitches of a record: its first slots, as many as it has made, 50 at most.
    static int StoredPitchCount(const SalesEntry& record);

    CSalesItem& m_store;
    CSalesUtility& m_utility;
    MessageHandler m_showMessage;
    StepHandler m_showStep;
};

template <size_t N>
bool SalesBulkChanges::ReplaceAreaCode(char (&field)[N], const std::string& newCode, const std::string& oldCode)
{
    const std::string text = GetSalesText(field);
    if (oldCode.empty() || text.compare(0, oldCode.size(), oldCode) != 0)
        return false;
    const std::string changed = newCode + text.substr(oldCode.size());
    if (changed.size() > N - 1)
        return false;
    SetSalesText(field, changed);
    return true;
}
