#pragma once

#include "sales/SalesEntry.h"

#include <functional>
#include <string>

class CSalesItem;

// The import of new accounts from a comma-separated file of 25 columns, one new record a line,
// each through the record store's add. The extended company information of columns 18 to 24 goes
// into the new account's notes file.
class SalesRecordImport
{
public:
    using MessageHandler = std::function<void(const std::string& text)>;

    static constexpr const char* kCannotOpen = "Error Opening File: %s";
    static constexpr const char* kFileFull = "Data base full.  Cannot add more records";
    static constexpr const char* kCannotAdd = "Could not add the account \"%s\" (error %d); the import stops here";
    static constexpr int kColumnCount = 25;

    // One line read into a record, with the notes text when columns 18 to 24 held anything.
    struct ParsedLine
    {
        SalesEntry record;
        bool bExtended = false;
        std::string strNotes;
    };

    SalesRecordImport(CSalesItem& store, MessageHandler showMessage);

    // The lines of the file, the first and empty ones too; stops at a full record file. The
    // number of records added.
    int ImportRecordFile(const std::string& path);
    // False when the import must stop.
    bool ImportRecordLine(const std::string& line);

    static ParsedLine ParseLine(const std::string& line);
    static std::string StripQuotes(const std::string& text);
    // The callback of a date ("MM/DD/YYYY") and a time ("HH:MM"); 0 when either does not begin
    // with a digit.
    static int32_t CallbackTime(const std::string& date, const std::string& time);

private:
    void WriteImportNotes(const SalesEntry& record, const std::string& text);
    void ShowMessage(const std::string& text) const;

    CSalesItem& m_store;
    MessageHandler m_showMessage;
    int m_nAdded = 0;
};
