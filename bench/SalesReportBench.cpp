// A Call Detail report over a full $SALES.DAT (16,384 accounts, 50 pitches each) against SQLite's
// equivalent SELECT over the same pitch rows: the caller's pitches of a range with their accounts'
// names, earliest first. The report also counts, groups and writes its file; the ratio report /
// SQLite is to stay at or below 2.
#include "bench/BenchSalesStore.h"
#include "bench/BenchGoal.h"
#include "bench/BenchSeconds.h"
#include "sales/CSalesItem.h"
#include "sales/SalesApplication.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace
{

// Generates one set of accounts, stores it both as a sales store file and as an SQLite database,
// and times the same question put to each. The fixture's SetUp writes both and records success in
// m_bReady, which the benchmark body checks before it opens them. Each round picks a caller and a
// range of days, fills in the store's report state, runs the report, then runs the SELECT over the
// same bounds. The row counts must agree, which depends on both sides cutting days at the same
// moments.
constexpr int kAccounts = kItemMaxCapacity;
constexpr int32_t kFirstPitch = 1700000000;
// 100 days in seconds. The ranges from ReportRange start at most 89 days in and cover five days,
// so they end inside this span.
constexpr int32_t kPitchSpan = 100 * 86400;
// With 16,384 * 50 = 819,200 pitches, a caller has about 40,960, and about 2,048 of them fall in
// five of the 100 days.
constexpr int kCallers = 20;

std::string CallerName(int n)
{
    // Two digits, zero-padded: 7 gives "C07". The generator and the query both take names from
    // here, so they match.
    return fmt::format("C{:02}", n);
}

std::vector<SalesEntry> GenerateAccounts()
{
    std::mt19937 random(20240303);
    std::vector<SalesEntry> accounts(kAccounts);
    for (int n = 0; n < kAccounts; ++n)
    {
        SalesEntry& e = accounts[static_cast<size_t>(n)];
        SetSalesText(e.szAccountName, fmt::format("Account {}", n));
        // Fills the ring exactly; FillDatabase relies on this when it walks the slots without
        // looking at a pitch count.
        for (int p = 0; p < kPitchRingSize; ++p)
        {
            SalesPitch pitch{kFirstPitch + static_cast<int32_t>(random() % kPitchSpan),
                             static_cast<uint16_t>(30 + random() % 300), static_cast<uint16_t>(1 + random() % 8),
                             "YYNN?123"[random() % 8], "", "", "note"};
            SetSalesText(pitch.szCaller, CallerName(static_cast<int>(random() % kCallers)));
            SetSalesText(pitch.szAmount, std::to_string(random() % 500));
            e.AddPitch(pitch);
        }
    }
    return accounts;
}

bool FillDatabase(const std::string& path, const std::vector<SalesEntry>& accounts)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    // Closes the connection on each return below. The statements have to be finalized before that,
    // or the close would be refused.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> guard(db, &sqlite3_close);
    // One transaction spans all the inserts, as a commit per row would make the setup very slow.
    // The pitches table gets no index, so the SELECT has to read through it; record is the rowid,
    // which makes the lookup of an account's name direct.
    sqlite3_exec(db,
                 "CREATE TABLE accounts (record INTEGER PRIMARY KEY, name TEXT);"
                 "CREATE TABLE pitches (account INTEGER, time INTEGER, length INTEGER, event_id INTEGER, type TEXT, "
                 "caller TEXT, amount INTEGER, note TEXT);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* insertPitch = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO accounts VALUES (?,?)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO pitches VALUES (?,?,?,?,?,?,?,?)", -1, &insertPitch, nullptr);
    bool ok = true;
    for (size_t n = 0; n < accounts.size() && ok; ++n)
    {
        const SalesEntry& e = accounts[n];
        sqlite3_bind_int(insert, 1, static_cast<int>(n));
        sqlite3_bind_text(insert, 2, GetSalesText(e.szAccountName).c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        // Rows go in by slot, not by time; the SELECT does the sorting.
        for (const SalesPitch& p : e.pitches)
        {
            sqlite3_bind_int(insertPitch, 1, static_cast<int>(n));
            sqlite3_bind_int(insertPitch, 2, p.nTime);
            sqlite3_bind_int(insertPitch, 3, p.nCallLength);
            sqlite3_bind_int(insertPitch, 4, p.nEventId);
            sqlite3_bind_text(insertPitch, 5, &p.chType, 1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insertPitch, 6, GetSalesText(p.szCaller).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insertPitch, 7, PitchAmount(p, 1));
            sqlite3_bind_text(insertPitch, 8, GetSalesText(p.szNote).c_str(), -1, SQLITE_TRANSIENT);
            ok = ok && sqlite3_step(insertPitch) == SQLITE_DONE;
            sqlite3_reset(insertPitch);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(insertPitch);
    // After a failed insert the COMMIT is skipped, and closing the connection rolls the
    // transaction back.
    return ok && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A five-day range of local days, moved through the pitches' span by the round.
std::pair<int32_t, int32_t> ReportRange(int round)
{
    // Steps of 13 days wrapped at 90 scatter the ranges: rounds 0 to 7 start at days 0, 13, 26,
    // 39, 52, 65, 78 and 1.
    const int32_t from = kFirstPitch + (round * 13 % 90) * 86400;
    // The second value lies in the last day of the range, not at its end; the caller rounds it to
    // a day and adds the rest.
    return {from, from + 4 * 86400};
}

class SalesReportBench : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        m_dir = std::filesystem::temp_directory_path() / ("sales_report_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir / "Sales");
        std::filesystem::create_directories(m_dir / "User");
        const std::vector<SalesEntry> accounts = GenerateAccounts();
        const std::string storePath = (m_dir / "Sales" / CSalesItem::kSalesFileName).string();
        // The database is not built if the store fails, and m_bReady is true only when both exist.
        m_bReady = FillSalesStore(storePath, accounts, 0, accounts.size()) &&
                   FillDatabase((m_dir / "sales.sqlite").string(), accounts);
    }
    void TearDown(const benchmark::State&) override { std::filesystem::remove_all(m_dir); }

protected:
    // The report's own SELECT: the caller's pitches of the range's days with their accounts.
    size_t SqlCallDetail(sqlite3* db, const std::string& caller, int32_t from, int32_t to) const
    {
        sqlite3_stmt* select = nullptr;
        // The upper bound is exclusive, so the caller passes the midnight after the last day.
        sqlite3_prepare_v2(db,
                           "SELECT a.name, p.time, p.length, p.event_id, p.type, p.caller, p.amount, p.note FROM "
                           "pitches p JOIN accounts a ON a.record = p.account WHERE p.caller = ?1 COLLATE NOCASE "
                           "AND p.time >= ?2 AND p.time < ?3 ORDER BY p.time",
                           -1, &select, nullptr);
        sqlite3_bind_text(select, 1, caller.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(select, 2, from);
        sqlite3_bind_int(select, 3, to);
        size_t rows = 0;
        // Stepping to the end makes SQLite do the whole join and sort, though no column is read
        // out.
        while (sqlite3_step(select) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(select);
        return rows;
    }

    // SetUp receives a const state and cannot report an error through it, so the result is kept
    // here for the benchmark body.
    bool m_bReady = false;
    std::filesystem::path m_dir;
};

} // namespace

BENCHMARK_DEFINE_F(SalesReportBench, CallDetail)(benchmark::State& state)
{
    if (!m_bReady)
    {
        state.SkipWithError("the store or the database could not be made");
        return;
    }
    // Day bounds in UTC, so that SQLite's plain comparison and the report's local days agree.
    setenv("TZ", "UTC0", 1);
    // Makes the C library take up the new TZ; it has to happen before the report converts times to
    // local days.
    tzset();
    SalesApplication app;
    app.settings.strUserSettingsFile = (m_dir / "User" / "bench.ini").string();
    app.settings.strSalesDataFolder = (m_dir / "Sales").string() + "/";
    app.settings.strStatsFolder = (m_dir / "stats").string() + "/";
    CSalesItem store(app.settings);
    store.UseApplication(&app);
    store.SetMessageHandler([](const std::string&) {});
    if (store.OpenSalesFile(app.settings.strSalesDataFolder, 1) != 0)
    {
        state.SkipWithError("the store could not be opened");
        return;
    }
    sqlite3* db = nullptr;
    // The connection stays open for all rounds, so the timed SQL part is preparing, running and
    // finalizing the query, without the open.
    sqlite3_open_v2((m_dir / "sales.sqlite").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    double report = 0, sql = 0;
    int round = 0;
    size_t rows = 0;
    for (auto _ : state)
    {
        const auto [from, to] = ReportRange(round);
        const std::string caller = CallerName(round % kCallers);
        // A reference into the store's own state: what is set here is what the report run finds
        // there.
        SalesReportState& spec = store.GetReportState();
        spec.nReportId = 0;
        spec.strCaller = caller;
        // Cuts the time down to midnight UTC. In round 0, 1700000000 is 80,000 seconds into its
        // day and becomes 1699920000.
        spec.nFromDateKey = from - from % 86400;
        spec.nToDateKey = to - to % 86400;
        spec.strFileName = "Call_Detail-" + caller;
        report += SecondsOf([&] { store.RunDetailReport(store); });
        size_t sqlRows = 0;
        // The added day turns the last day's midnight into the exclusive end. In round 0 the
        // bounds are 1699920000 and 1700265600 + 86400 = 1700352000, exactly five days.
        sql += SecondsOf([&] { sqlRows = SqlCallDetail(db, caller, spec.nFromDateKey, spec.nToDateKey + 86400); });
        // Counted before the check, so a round that fails it is still included in the averages, as
        // its times are.
        ++round;
        rows = store.GetReportState().stats.callEntries.size();
        // Two empty results would agree without showing anything, so zero rows fails as well.
        if (rows != sqlRows || rows == 0)
        {
            state.SkipWithError("the report and SQLite found different pitches");
            break;
        }
    }
    sqlite3_close(db);
    ReportGoalAtMost(state, "ms", report / static_cast<double>(round) * 1e3, sql / static_cast<double>(round) * 1e3,
                     report / sql, 2);
    // The count of the last round only, not a sum or an average.
    state.counters["rows"] = static_cast<double>(rows);
}
// Eight fixed rounds use the callers C00 to C07, one each.
BENCHMARK_REGISTER_F(SalesReportBench, CallDetail)->Unit(benchmark::kMillisecond)->Iterations(8);
