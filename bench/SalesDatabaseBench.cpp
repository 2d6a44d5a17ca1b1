// Copying 1,000 accounts of 50 pitches each into the sales database with
// CSalesUtility::CopyRecordsToDatabase (one commit, each account under a savepoint of its own),
// against the same rows inserted by plain prepared statements in the same run: once with one
// transaction per account and once with all rows in one transaction. The ratio of the copy to
// the plain inserts in one transaction is to stay at or below 2.
#include "bench/BenchGoal.h"
#include "bench/BenchSeconds.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesApplication.h"
#include "sales/SalesEntry.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace
{

// Builds one fixed list of accounts in memory and, in each round, writes it to freshly made SQLite
// files in three ways, timing the writes apart from the setup. CopyAccounts drives the round:
// MakeDatabase replaces a file, the copy or PlainInserts fills it, and PitchRows counts the
// pitches of the copy and of the first plain run. The plain file is used twice in a round, so its
// first count has to be read before it is rebuilt. Times are summed over the rounds and turned
// into ratios at the end.
constexpr int kAccounts = 1000;

// The seed is fixed and the standard defines the output of std::mt19937 exactly, so each run gets
// the same data; adding, removing or reordering a draw changes the values after it.
std::vector<SalesEntry> GenerateAccounts()
{
    std::mt19937 random(20261215);
    std::vector<SalesEntry> accounts(kAccounts);
    for (int n = 0; n < kAccounts; ++n)
    {
        SalesEntry& e = accounts[static_cast<size_t>(n)];
        // Numbers run from 1 to 1,000 and are bound as UniqueID, which ties the PitchData rows to
        // their account.
        e.wRecordNumber = static_cast<uint16_t>(n + 1);
        SetSalesText(e.szAccountName, fmt::format("Account {}", n));
        SetSalesText(e.szContactName, "John Smith");
        SetSalesText(e.szCity, "Tarn");
        e.nTotalCalls = random() % 400;
        e.nCallBackTime = 1700000000 + static_cast<int32_t>(random() % 1000000);
        for (int p = 0; p < kPitchRingSize; ++p)
        {
            // Braces evaluate their members left to right, which keeps the draws in a set order.
            // Times spread over 8,640,000 seconds (100 days) and do not come in time order;
            // lengths are 30 to 329 and event ids 1 to 8. The index 0 to 7 stays clear of the
            // literal's closing zero.
            SalesPitch pitch{1700000000 + static_cast<int32_t>(random() % 8640000),
                             static_cast<uint16_t>(30 + random() % 300), static_cast<uint16_t>(1 + random() % 8),
                             "YYNN?123"[random() % 8], "", "", "note"};
            SetSalesText(pitch.szCaller, "JB");
            SetSalesText(pitch.szAmount, std::to_string(random() % 500));
            e.AddPitch(pitch);
        }
    }
    return accounts;
}

bool MakeDatabase(const std::string& path)
{
    // Without this, sqlite3_open would open the previous round's file with its rows still in it.
    std::filesystem::remove(path);
    std::ifstream file(std::string(STATION_SOURCE_DIR) + "/sales/db/SalesDatabase.sql");
    std::stringstream schema;
    schema << file.rdbuf();
    sqlite3* db = nullptr;
    // An unreadable schema file leaves the text empty, and sqlite3_exec succeeds on empty SQL, so
    // emptiness is tested separately.
    const bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK && !schema.str().empty() &&
                    sqlite3_exec(db, schema.str().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // sqlite3_open can hand back a handle even when it fails, so the close runs on either outcome.
    sqlite3_close(db);
    return ok;
}

std::string DateText(int32_t seconds)
{
    return COleDateTime(CTime(seconds)).Format("%Y-%m-%d %H:%M:%S");
}

// The same rows through plain prepared statements; commits after every account or once.
bool PlainInserts(const std::string& path, const std::vector<SalesEntry>& accounts, bool bPerAccount)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new database with no
    // tables.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* contact = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* pitch = nullptr;
    // A prepare that fails leaves its statement null; stepping that does not give SQLITE_DONE, so
    // the error shows up in ok.
    sqlite3_prepare_v2(db,
                       "INSERT INTO ContactData (UniqueID, AccountName, ContactName, City, CallBackDate, "
                       "NumActivePitches, TotalCalls) VALUES (?,?,?,?,?,?,?)",
                       -1, &contact, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM PitchData WHERE UniqueID = ?", -1, &remove, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO PitchData (SalesPerson, PitchNotes, PitchResult, UniqueID, PitchDate, "
                       "AmountPitched, EventPitched, PitchLength) VALUES (?,?,?,?,?,?,?,?)",
                       -1, &pitch, nullptr);
    bool ok = true;
    // Outside an explicit transaction SQLite would commit each statement by itself.
    if (!bPerAccount)
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const SalesEntry& e : accounts)
    {
        if (bPerAccount)
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(contact, 1, e.wRecordNumber);
        // SQLITE_TRANSIENT makes SQLite copy the text at once; the temporary string is gone by the
        // time the statement is stepped.
        sqlite3_bind_text(contact, 2, GetSalesText(e.szAccountName).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(contact, 3, GetSalesText(e.szContactName).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(contact, 4, GetSalesText(e.szCity).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(contact, 5, DateText(e.nCallBackTime).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(contact, 6, e.nPitchCount);
        sqlite3_bind_int(contact, 7, static_cast<int>(e.nTotalCalls));
        ok = ok && sqlite3_step(contact) == SQLITE_DONE;
        // A stepped statement must be reset before it can be bound again. The reset keeps the old
        // bindings, but each parameter is bound anew for the next account.
        sqlite3_reset(contact);
        // The delete has to come before the pitch loop; after it, it would remove the rows just
        // inserted under the same UniqueID.
        sqlite3_bind_int(remove, 1, e.wRecordNumber);
        ok = ok && sqlite3_step(remove) == SQLITE_DONE;
        sqlite3_reset(remove);
        for (int slot : e.PitchSlotsNewestFirst())
        {
            const SalesPitch& p = e.pitches[static_cast<size_t>(slot)];
            sqlite3_bind_text(pitch, 1, GetSalesText(p.szCaller).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(pitch, 2, GetSalesText(p.szNote).c_str(), -1, SQLITE_TRANSIENT);
            // chType is a single character with no closing zero, so the length 1 is given; -1
            // would read past it.
            sqlite3_bind_text(pitch, 3, &p.chType, 1, SQLITE_TRANSIENT);
            sqlite3_bind_int(pitch, 4, e.wRecordNumber);
            sqlite3_bind_text(pitch, 5, DateText(p.nTime).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(pitch, 6, PitchAmount(p, 1));
            sqlite3_bind_int(pitch, 7, p.nEventId);
            sqlite3_bind_int(pitch, 8, p.nCallLength);
            ok = ok && sqlite3_step(pitch) == SQLITE_DONE;
            sqlite3_reset(pitch);
        }
        if (bPerAccount)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    if (!bPerAccount)
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    sqlite3_finalize(contact);
    sqlite3_finalize(remove);
    sqlite3_finalize(pitch);
    sqlite3_close(db);
    return ok;
}

int PitchRows(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM PitchData", -1, &s, nullptr);
    // -1 stands for a failed query and can never equal the expected row count.
    const int rows = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

} // namespace

static void CopyAccounts(benchmark::State& state)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sales_database_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string copyPath = (dir / "copy.sqlite").string();
    const std::string plainPath = (dir / "plain.sqlite").string();
    const std::vector<SalesEntry> accounts = GenerateAccounts();
    double copy = 0, perAccount = 0, single = 0;
    int rounds = 0;
    for (auto _ : state)
    {
        if (!MakeDatabase(copyPath))
        {
            state.SkipWithError("the database could not be made from the schema");
            break;
        }
        SalesApplication app;
        app.settings.strSalesDatabasePath = copyPath;
        // The utility is created and destroyed inside the timed part, so its own setup counts
        // towards the copy.
        copy += SecondsOf([&] {
            CSalesUtility utility(nullptr, app);
            utility.CopyRecordsToDatabase(accounts);
        });
        MakeDatabase(plainPath);
        perAccount += SecondsOf([&] { PlainInserts(plainPath, accounts, true); });
        // Read now, because the next MakeDatabase deletes this file.
        const int plainRows = PitchRows(plainPath);
        MakeDatabase(plainPath);
        single += SecondsOf([&] { PlainInserts(plainPath, accounts, false); });
        // Both counts have to be 1,000 * 50 = 50,000.
        if (PitchRows(copyPath) != kAccounts * kPitchRingSize || plainRows != kAccounts * kPitchRingSize)
        {
            state.SkipWithError("the copy and the plain inserts wrote different rows");
            break;
        }
        ++rounds;
    }
    std::filesystem::remove_all(dir);
    state.counters["ratio_per_account_tx"] = copy / perAccount;
    state.counters["ratio_one_tx"] = copy / single;
    state.counters["copy_ms"] = copy / rounds * 1e3;
    // The round count cancels out of the ratio, so it is taken from the sums: 0.3 s of copying
    // against 0.2 s over three rounds gives 100 ms per round and a ratio of 1.5.
    ReportGoalAtMost(state, "ms", copy / rounds * 1e3, single / rounds * 1e3, copy / single, 2.0);
}
// The fixed count stops the library from choosing its own. Its own time column covers whole
// rounds, database setup included; the counters hold the timed parts alone.
BENCHMARK(CopyAccounts)->Unit(benchmark::kMillisecond)->Iterations(3);
