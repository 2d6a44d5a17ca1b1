// The browser's record report into a file and its CSV export over 5,000 accounts with 50 pitches
// each spread over a year, against SQLite writing the same account rows (prepared before timing)
// into a table of its own.
#include "bench/BenchSalesStore.h"
#include "bench/BenchSeconds.h"
#include "core/CFileString.h"
#include "sales/CSalesItem.h"
#include "sales/browser/SalesBrowserPrints.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <array>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace
{

constexpr int kAccounts = 5000;
constexpr int32_t kFirstPitch = 1700000000;
constexpr int32_t kPitchSpan = 365 * 86400;
// Must equal the number of fields in FieldsOf, and of columns and question marks in WriteRows'
// SQL.
constexpr int kCsvFields = 14;
using CsvFields = std::array<std::string, kCsvFields>;

std::vector<SalesEntry> GenerateAccounts()
{
    // The fixed seed gives the same accounts and pitch times in every run, so results can be
    // compared between runs.
    std::mt19937 random(20240404);
    std::vector<SalesEntry> accounts(kAccounts);
    for (int n = 0; n < kAccounts; ++n)
    {
        SalesEntry& e = accounts[static_cast<size_t>(n)];
        SetSalesText(e.szAccountName, fmt::format("Account {}", n));
        SetSalesText(e.szAccountId, fmt::format("A{:05}", n));
        SetSalesText(e.szContactName, fmt::format("Contact {}", n));
        SetSalesText(e.szPhone, fmt::format("212555{:04}", n));
        SetSalesText(e.szAddress1, fmt::format("{} Main Street", n));
        SetSalesText(e.szCity, "Denver");
        SetSalesText(e.szState, "CO");
        SetSalesText(e.szZip, "80202");
        SetSalesText(e.szEmail, fmt::format("contact{}@example.test", n));
        for (int p = 0; p < kPitchRingSize; ++p)
        {
            // The remainder is below 31,536,000, so the cast keeps its value and the latest time,
            // 1731535999, still fits in an int32_t. The times come in random order, not sorted.
            SalesPitch pitch{kFirstPitch + static_cast<int32_t>(random() % kPitchSpan), 60, 1, 'Y', "JD", "10", "note"};
            e.AddPitch(pitch);
        }
    }
    return accounts;
}

// The order is that of the table's columns in WriteRows, state before city, since the values are
// bound by position and not by name.
CsvFields FieldsOf(const SalesEntry& e)
{
    return {GetSalesText(e.szAccountName), GetSalesText(e.szAccountId),   GetSalesText(e.szContactName),
            GetSalesText(e.szContactTitle), GetSalesText(e.szAddress1),   GetSalesText(e.szAddress2),
            GetSalesText(e.szState),        GetSalesText(e.szCity),       GetSalesText(e.szZip),
            GetSalesText(e.szPhone),        GetSalesText(e.szFax),        GetSalesText(e.szEmail),
            GetSalesText(e.szBusinessCode), GetSalesText(e.szSummaryNotes)};
}

// Returns true only if the file opened, each insert finished and the commit succeeded.
bool WriteRows(const std::string& path, const std::vector<CsvFields>& rows)
{
    // The path is the same in each iteration; with the old file still there, CREATE TABLE would
    // fail because the table exists.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> guard(db, &sqlite3_close);
    // BEGIN puts all the inserts into one transaction, ended by the COMMIT below. Without it
    // SQLite would commit each row by itself, which would make the reference far slower and the
    // ratios look better than they are.
    sqlite3_exec(db,
                 "CREATE TABLE accounts (name TEXT, id TEXT, contact TEXT, title TEXT, address1 TEXT, address2 TEXT, "
                 "state TEXT, city TEXT, zip TEXT, phone TEXT, fax TEXT, email TEXT, code TEXT, notes TEXT); BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO accounts VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    bool ok = true;
    for (const CsvFields& row : rows)
    {
        // SQLite counts parameters from 1, hence n + 1. SQLITE_STATIC makes it use the strings
        // without a copy, which holds because rows outlives the statement.
        for (int n = 0; n < kCsvFields; ++n)
            sqlite3_bind_text(insert, n + 1, row[static_cast<size_t>(n)].c_str(), -1, SQLITE_STATIC);
        // After a failed insert the short circuit skips the remaining steps and ok stays false, so
        // the COMMIT is not tried either.
        ok = ok && sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    // The statement has to go before the guard closes the database, as sqlite3_close refuses while
    // a statement is open.
    sqlite3_finalize(insert);
    return ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

class SalesBrowserExportBench : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        m_dir = std::filesystem::temp_directory_path() / ("sales_export_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir / "Sales");
        const std::vector<SalesEntry> accounts = GenerateAccounts();
        // The result is kept for the benchmark body, which can report an error through its state.
        m_bReady = FillSalesStore((m_dir / "Sales" / CSalesItem::kSalesFileName).string(), accounts, 0,
                                  accounts.size());
    }
    void TearDown(const benchmark::State&) override { std::filesystem::remove_all(m_dir); }

protected:
    bool m_bReady = false;
    std::filesystem::path m_dir;
};

} // namespace

BENCHMARK_DEFINE_F(SalesBrowserExportBench, RecordReportAndCsv)(benchmark::State& state)
{
    CSalesItem store;
    store.SetMessageHandler([](const std::string&) {});
    if (!m_bReady || store.OpenSalesFile((m_dir / "Sales").string() + "/", 1) != 0)
    {
        state.SkipWithError("the store could not be made");
        return;
    }
    std::vector<SalesEntry> shown;
    std::vector<CsvFields> rows;
    SalesEntry entry;
    // Collects the inputs before timing starts: the report gets the first GetChosenCount() entries
    // in sorted order, the SQLite reference gets all of them. An entry that cannot be read ends
    // the loop early.
    for (int n = 0; n < store.GetInUseCount() && store.GetSortedEntry(n, entry); ++n)
    {
        if (n < store.GetChosenCount())
            shown.push_back(entry);
        rows.push_back(FieldsOf(entry));
    }
    double report = 0, csv = 0, sql = 0;
    for (auto _ : state)
    {
        // The output is made and destroyed inside the timed call, so opening and finishing the
        // file count towards the report.
        report += SecondsOf([&] {
            auto output = SalesReportOutput::ForFile((m_dir / "report.txt").string(), nullptr);
            SalesBrowserPrints::WriteRecordReport(*output, shown, true);
        });
        csv += SecondsOf([&] {
            CFileString file;
            file.Open((m_dir / "export.csv").string(), CFile::modeCreate | CFile::modeWrite);
            file.WriteString(SalesBrowserPrints::CsvHeading());
            SalesEntry record;
            // Unlike the report, which has its entries in memory, the export fetches each one from
            // the store within the timing, so csv_ratio includes those reads.
            for (int n = 0; n < store.GetInUseCount() && store.GetSortedEntry(n, record); ++n)
                file.WriteString(SalesBrowserPrints::CsvRow(record));
            file.Close();
        });
        bool bWritten = false;
        sql += SecondsOf([&] { bWritten = WriteRows((m_dir / "export.sqlite").string(), rows); });
        if (!bWritten)
        {
            state.SkipWithError("SQLite could not write the rows");
            break;
        }
    }
    // Both ratios divide sums over the same iterations, so 2.0 would mean twice SQLite's time.
    // They are only shown, not held to a goal.
    state.counters["report_ratio"] = report / sql;
    state.counters["csv_ratio"] = csv / sql;
    state.counters["accounts"] = static_cast<double>(shown.size());
}
BENCHMARK_REGISTER_F(SalesBrowserExportBench, RecordReportAndCsv)->Unit(benchmark::kMillisecond)->Iterations(5);
