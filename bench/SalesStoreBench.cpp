// The sales store against SQLite on the same 100,000 generated accounts. One $SALES.DAT holds at
// most 16,384 accounts, so they are spread over seven store files as a station keeps several sales
// paths. SQLite holds them as a lean table would: one row per account with the columns the
// queries read (no copy of the record's pitch ring), the record number as the rowid, and indexes
// fit for the queries (by city, holding the searched texts, for the text search; by ID for the
// find; by time, holding the checked fields, for the pitches' range); the pitches the account's
// ring holds are in a table of their own, one row per pitch. The indexes are made after the rows and the planner's statistics gathered, as a user
// tuning the database would.
// Two of the browse's show specs are measured, each side by side with SQLite's same query in every
// iteration: "Show matching text" sorted by city, and "Show anyone who has bought ... from ... to"
// sorted by total buys. Each opens every store and selects, against the same SELECT on a fresh
// connection; re-selects the open stores with another text or date range; and finds an account by
// its ID against a SELECT by that column.
#include "bench/BenchGoal.h"
#include "bench/BenchSalesStore.h"
#include "bench/BenchSeconds.h"
#include "core/CScorecard.h"
#include "core/DescriptorIo.h"
#include "core/records/ItemLayout.h"
#include "sales/CSalesItem.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kAccounts = 100'000;
constexpr int kStores = 7;
constexpr const char* kTexts[] = {"Radio", "Motors", "Bakery", "Garden"};
constexpr int32_t kFirstPitch = 1700000000;
constexpr int32_t kPitchSpan = 10000000; // about 116 days
// The events of the bought spec: the configuration knows eight, the user chose the first three.
constexpr uint16_t kHighestEventId = 8;
constexpr uint16_t kChosenEvents = 3;

enum class SelectCase
{
    matchingTextByCity,
    boughtByTotalBuys,
};

// A 30-day range of the bought spec; the round moves it through the pitches' span.
std::pair<int32_t, int32_t> BoughtRange(int round)
{
    const int32_t from = kFirstPitch + (round * 17 % 80) * 86400;
    return {from, from + 30 * 86400};
}

// The account fields the selection reads, at their record offsets.
constexpr size_t kIdOffset = 42;

const char* Field(const ITEM_ELEMENT_HEADER* element, size_t offset)
{
    return reinterpret_cast<const char*>(element) + offset;
}

// The store as the browser uses it, with the show spec and sort keys the chooser gives: matching
// text sorted by city; bought in a range from the chosen events sorted by total buys, then by
// account name. Ties go by record number.
class SelectingSalesItem : public CSalesItem
{
public:
    SelectingSalesItem() { GetConfig().m_nHighestEventId = kHighestEventId; }

    void Select(SelectCase which, int round)
    {
        ShowSpec& spec = GetShowSpec();
        spec.Reset();
        if (which == SelectCase::matchingTextByCity)
        {
            spec.strSearchText = kTexts[round % 4];
            spec.sortKeys = {2, kSortNoOrder, kSortNoOrder};
            return;
        }
        CScorecard events = spec.EventSet();
        for (int k = 0; k < ShowSpec::kEventFlags; ++k)
            k < kChosenEvents ? events.Set(k) : events.Clear(k);
        spec.wPitchResults |= ShowSpec::kBought;
        std::tie(spec.nFromDateKey, spec.nToDateKey) = BoughtRange(round);
        spec.sortKeys = {15, 0, kSortNoOrder};
    }
};

std::vector<SalesEntry> GenerateAccounts()
{
    static const char* const first[] = {"Acme", "Main St", "Golden", "Blue Sky", "River", "Tarn", "Summit",
                                        "Lakeside", "Northern", "Oak"};
    static const char* const second[] = {"Radio", "Motors", "Bakery", "Garden", "Diner", "Hardware", "Dental",
                                         "Insurance", "Books", "Pizza", "Florist", "Realty", "Travel", "Salon",
                                         "Cycles", "Pharmacy", "Tailor", "Cinema", "Auto Body", "Pets"};
    static const char* const cities[] = {"Tarn", "Springfield", "Riverton", "Lakeview", "Hillcrest", "Maple Grove",
                                         "Easton", "Westfield", "Northbrook", "Southport", "Fairview", "Greenville"};
    std::mt19937 random(20240601);
    std::vector<SalesEntry> accounts(kAccounts);
    for (int n = 0; n < kAccounts; ++n)
    {
        SalesEntry& e = accounts[static_cast<size_t>(n)];
        SetSalesText(e.szAccountName, std::string(first[random() % 10]) + " " + second[random() % 20] + " " +
                                          std::to_string(random() % 1000));
        SetSalesText(e.szAccountId, fmt::format("A{}", 10000 + n));
        SetSalesText(e.szCity, cities[random() % 12]);
        SetSalesText(e.szPhone, fmt::format("555-{}-{}", 100 + random() % 900, 1000 + random() % 9000));
        SetSalesText(e.szContactName, fmt::format("Contact {}", n));
        SetSalesText(e.szAddress1, fmt::format("{} Main Street", random() % 9999));
        e.nTotalCalls = random() % 200;
        for (int p = 0; p < 10; ++p)
        {
            SalesPitch pitch{kFirstPitch + static_cast<int32_t>(random() % kPitchSpan), 60,
                             static_cast<uint16_t>(1 + random() % kHighestEventId), "YYNN?123"[random() % 8],
                             "JD", "", ""};
            SetSalesText(pitch.szAmount, pitch.chType == 'Y' ? std::to_string(random() % 500) : "0");
            e.AddPitch(pitch);
            ++e.nTotalPitches;
            if (PitchAmount(pitch, 1) != 0 && pitch.chType == 'Y')
                ++e.nTotalBuys;
        }
    }
    return accounts;
}

bool FillDatabase(const std::string& path, const std::vector<SalesEntry>& accounts)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> guard(db, &sqlite3_close);
    sqlite3_exec(db,
                 "CREATE TABLE accounts (record INTEGER PRIMARY KEY, name TEXT, account_id TEXT, city TEXT, "
                 "phone TEXT, contact TEXT, address1 TEXT, total_calls INTEGER, total_buys INTEGER, "
                 "pitch_count INTEGER);"
                 "CREATE TABLE pitches (account INTEGER, time INTEGER, event_id INTEGER, type TEXT, "
                 "caller TEXT, amount INTEGER);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* insertPitch = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO accounts VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO pitches VALUES (?,?,?,?,?,?)", -1, &insertPitch, nullptr);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> pitchGuard(insertPitch, &sqlite3_finalize);
    for (size_t n = 0; n < accounts.size(); ++n)
    {
        const SalesEntry& e = accounts[n];
        sqlite3_bind_int(insert, 1, static_cast<int>(n));
        int column = 2;
        for (const std::string& text : {GetSalesText(e.szAccountName), GetSalesText(e.szAccountId),
                                        GetSalesText(e.szCity), GetSalesText(e.szPhone),
                                        GetSalesText(e.szContactName), GetSalesText(e.szAddress1)})
            sqlite3_bind_text(insert, column++, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 8, static_cast<int>(e.nTotalCalls));
        sqlite3_bind_int(insert, 9, static_cast<int>(e.nTotalBuys));
        sqlite3_bind_int(insert, 10, e.nPitchCount);
        if (sqlite3_step(insert) != SQLITE_DONE)
            return false;
        sqlite3_reset(insert);
        for (int slot : e.PitchSlotsNewestFirst())
        {
            const SalesPitch& p = e.pitches[static_cast<size_t>(slot)];
            sqlite3_bind_int(insertPitch, 1, static_cast<int>(n));
            sqlite3_bind_int(insertPitch, 2, p.nTime);
            sqlite3_bind_int(insertPitch, 3, p.nEventId);
            sqlite3_bind_text(insertPitch, 4, &p.chType, 1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insertPitch, 5, GetSalesText(p.szCaller).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insertPitch, 6, PitchAmount(p, 1));
            if (sqlite3_step(insertPitch) != SQLITE_DONE)
                return false;
            sqlite3_reset(insertPitch);
        }
    }
    sqlite3_finalize(insert);
    return sqlite3_exec(db,
                        "COMMIT;"
                        // Covering: an index that sends the planner back to the table for each
                        // row is slower than the scan.
                        "CREATE INDEX accounts_city ON accounts (city COLLATE NOCASE, name, account_id, phone, "
                        "contact, address1);"
                        "CREATE INDEX accounts_id ON accounts (account_id);"
                        "CREATE INDEX pitches_time ON pitches (time, type, amount, event_id, account);"
                        "ANALYZE;",
                        nullptr, nullptr, nullptr) == SQLITE_OK;
}

class SalesStoreBench : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        m_dir = std::filesystem::temp_directory_path() / ("sales_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        const std::vector<SalesEntry> accounts = GenerateAccounts();
        m_bReady = true;
        for (int s = 0; s < kStores; ++s)
        {
            const size_t from = static_cast<size_t>(s) * kItemMaxCapacity;
            const size_t count = std::min<size_t>(kItemMaxCapacity, accounts.size() - from);
            const std::string folder = (m_dir / ("Path" + std::to_string(s))).string() + "/";
            std::filesystem::create_directories(folder);
            m_folders.push_back(folder);
            m_bReady = m_bReady && FillSalesStore(folder + CSalesItem::kSalesFileName, accounts, from, count);
        }
        m_database = (m_dir / "sales.sqlite").string();
        m_bReady = m_bReady && FillDatabase(m_database, accounts);
    }
    void TearDown(const benchmark::State&) override
    {
        std::filesystem::remove_all(m_dir);
        m_folders.clear();
    }

protected:
    // The selection's rows in their order: the account slots of every store, store by store.
    size_t OpenAndSelect(std::vector<std::unique_ptr<SelectingSalesItem>>& stores, SelectCase which, int round)
    {
        size_t rows = 0;
        stores.clear();
        for (const std::string& folder : m_folders)
        {
            auto store = std::make_unique<SelectingSalesItem>();
            store->Select(which, round);
            if (store->OpenSalesFile(folder, 1) != 0)
                return 0;
            rows += store->GetChosenCount();
            stores.push_back(std::move(store));
        }
        return rows;
    }
    static size_t Reselect(std::vector<std::unique_ptr<SelectingSalesItem>>& stores, SelectCase which, int round)
    {
        size_t rows = 0;
        for (auto& store : stores)
        {
            store->Select(which, round);
            store->RefreshSelection();
            rows += store->GetChosenCount();
        }
        return rows;
    }
    static int FindById(const std::vector<std::unique_ptr<SelectingSalesItem>>& stores, const char* id)
    {
        for (const auto& store : stores)
            for (int slot = 0; slot < store->GetCapacity(); ++slot)
            {
                const ITEM_ELEMENT_HEADER* element = store->GetElement(slot);
                if (!(element->wFlags & kElementFree) && std::strncmp(Field(element, kIdOffset), id, 7) == 0)
                    return slot;
            }
        return -1;
    }

    static size_t SqlSelect(sqlite3* db, SelectCase which, int round)
    {
        sqlite3_stmt* select = nullptr;
        if (which == SelectCase::matchingTextByCity)
        {
            // The browse's text search: any of the account's texts contains it, letter case ignored.
            sqlite3_prepare_v2(db,
                               "SELECT record, name, city FROM accounts WHERE name LIKE ?1 OR account_id LIKE ?1 OR "
                               "city LIKE ?1 OR phone LIKE ?1 OR contact LIKE ?1 OR address1 LIKE ?1 "
                               "ORDER BY city COLLATE NOCASE, rowid",
                               -1, &select, nullptr);
            sqlite3_bind_text(select, 1, fmt::format("%{}%", kTexts[round % 4]).c_str(), -1, SQLITE_TRANSIENT);
        }
        else
        {
            // A yes pitch with an amount inside the range, from one of the chosen events.
            sqlite3_prepare_v2(db,
                               "SELECT record, name, total_buys FROM accounts WHERE record IN (SELECT account FROM "
                               "pitches WHERE type IN ('Y', 'y') AND amount <> 0 AND time > ?1 AND time < ?2 AND "
                               "event_id BETWEEN 1 AND ?3) ORDER BY total_buys DESC, name COLLATE NOCASE, rowid",
                               -1, &select, nullptr);
            const auto [from, to] = BoughtRange(round);
            sqlite3_bind_int(select, 1, from);
            sqlite3_bind_int(select, 2, to);
            sqlite3_bind_int(select, 3, kChosenEvents);
        }
        size_t rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(select);
        return rows;
    }
    size_t SqlSelectFresh(SelectCase which, int round) const
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(m_database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return 0;
        const size_t rows = SqlSelect(db, which, round);
        sqlite3_close(db);
        return rows;
    }
    static int SqlFindById(sqlite3* db, const char* id)
    {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db, "SELECT record FROM accounts WHERE account_id = ?", -1, &select, nullptr);
        sqlite3_bind_text(select, 1, id, -1, SQLITE_STATIC);
        const int record = sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 0) : -1;
        sqlite3_finalize(select);
        return record;
    }

    void Run(benchmark::State& state, SelectCase which);

    bool m_bReady = false;
    std::filesystem::path m_dir;
    std::vector<std::string> m_folders;
    std::string m_database;
};

} // namespace

// Ratio store / SQLite: the open-and-select figure is to stay at or below 3, the others at or
// below 1.
void SalesStoreBench::Run(benchmark::State& state, SelectCase which)
{
    if (!m_bReady)
    {
        state.SkipWithError("the stores or the database could not be made");
        return;
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(m_database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::unique_ptr<SelectingSalesItem>> stores;
    double openStore = 0, openSql = 0, reselectStore = 0, reselectSql = 0, findStore = 0, findSql = 0;
    int round = 0;
    size_t rows = 0;
    for (auto _ : state)
    {
        const std::string id = fmt::format("A{}", 10000 + (round * 7919) % kAccounts);
        const int other = round + 1;
        size_t storeRows = 0, sqlRows = 0;
        openStore += SecondsOf([&] { storeRows = OpenAndSelect(stores, which, round); });
        openSql += SecondsOf([&] { sqlRows = SqlSelectFresh(which, round); });
        ++round;
        if (storeRows != sqlRows || storeRows == 0)
        {
            state.SkipWithError("the store and SQLite selected different rows");
            break;
        }
        rows = storeRows;
        reselectStore += SecondsOf([&] { storeRows = Reselect(stores, which, other); });
        reselectSql += SecondsOf([&] { sqlRows = SqlSelect(db, which, other); });
        int storeSlot = -1, sqlRecord = -1;
        findStore += SecondsOf([&] { storeSlot = FindById(stores, id.c_str()); });
        findSql += SecondsOf([&] { sqlRecord = SqlFindById(db, id.c_str()); });
        benchmark::DoNotOptimize(storeSlot);
        benchmark::DoNotOptimize(sqlRecord);
        if (storeRows != sqlRows || storeSlot < 0 || sqlRecord < 0)
        {
            state.SkipWithError("the store and SQLite disagree");
            break;
        }
    }
    sqlite3_close(db);
    state.counters["open_select_ratio"] = openStore / openSql;
    state.counters["reselect_ratio"] = reselectStore / reselectSql;
    state.counters["find_ratio"] = findStore / findSql;
    state.counters["sqlite_select_ms"] = openSql / static_cast<double>(round) * 1e3;
    state.counters["rows"] = static_cast<double>(rows);
    ReportGoalAtMost(state, "ms", openStore / static_cast<double>(round) * 1e3,
                     openSql / static_cast<double>(round) * 1e3, openStore / openSql, 3.0);
}

BENCHMARK_DEFINE_F(SalesStoreBench, MatchingTextByCity)(benchmark::State& state)
{
    Run(state, SelectCase::matchingTextByCity);
}
BENCHMARK_REGISTER_F(SalesStoreBench, MatchingTextByCity)->Unit(benchmark::kMillisecond)->Iterations(8);

BENCHMARK_DEFINE_F(SalesStoreBench, BoughtByTotalBuys)(benchmark::State& state)
{
    Run(state, SelectCase::boughtByTotalBuys);
}
BENCHMARK_REGISTER_F(SalesStoreBench, BoughtByTotalBuys)->Unit(benchmark::kMillisecond)->Iterations(8);
