// The sales store against SQLite on the same 100,000 generated accounts. One $SALES.DAT holds at
// most 16,384 accounts, so they are spread over seven store files as a station keeps several sales
// paths; SQLite holds them in one table, one row per account, no index beyond the rowid.
// Measured side by side in every iteration: opening every store and selecting with the browse's
// "matching text" show spec sorted by city against the same SELECT on a fresh connection; re-selecting open
// stores with another text; finding an account by its ID against a SELECT by that column.
#include "core/CScorecard.h"
#include "core/DescriptorIo.h"
#include "core/ItemLayout.h"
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
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kAccounts = 100'000;
constexpr int kStores = 7;
constexpr const char* kTexts[] = {"Radio", "Motors", "Bakery", "Garden"};

// The account fields the selection reads, at their record offsets.
constexpr size_t kIdOffset = 42;

const char* Field(const ITEM_ELEMENT_HEADER* element, size_t offset)
{
    return reinterpret_cast<const char*>(element) + offset;
}

// The store as the browser uses it: "Show matching text" sorted by city, ties by record number.
class SelectingSalesItem : public CSalesItem
{
public:
    void Select(const std::string& text)
    {
        ShowSpec& spec = GetShowSpec();
        spec.strSearchText = text;
        spec.sortKeys = {2, kSortNoOrder, kSortNoOrder};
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
            e.AddPitch(SalesPitch{1700000000 + static_cast<int32_t>(random() % 10000000), 60, 1, 'N', "JD", "0", ""});
    }
    return accounts;
}

// Fills a created store file with accounts directly, slot by slot, as if they had been added.
bool FillStore(const std::string& path, const std::vector<SalesEntry>& accounts, size_t from, size_t count)
{
    if (CSalesItem::CreateSalesFile(path, kItemMaxCapacity) != 0)
        return false;
    const int fd = ::open(path.c_str(), O_RDWR);
    ITEM_HEADER header;
    if (fd < 0 || ::pread(fd, &header, sizeof header, kItemHeaderOffset) != sizeof header)
        return false;
    bool ok = true;
    for (size_t slot = 0; slot < count && ok; ++slot)
    {
        SalesEntry entry = accounts[from + slot];
        entry.wRecordNumber = static_cast<uint16_t>(slot);
        entry.nChange = static_cast<uint32_t>(slot + 1);
        SalesRecordImage image = entry.ToImage();
        const uint32_t sum = ElementChecksum(image.data(), kSalesRecordSize);
        std::memcpy(image.data(), &sum, sizeof sum);
        ok = ::pwrite(fd, image.data(), image.size(), kItemPagesOffset + slot * kSalesRecordSize) ==
             static_cast<ssize_t>(image.size());
        CScorecard::Set(header.slotMap, static_cast<int>(slot));
    }
    header.nChangeCounter = static_cast<uint32_t>(count);
    header.nAdds = static_cast<uint32_t>(count);
    header.nChecksum = ItemHeaderChecksum(header);
    ok = ok && ::pwrite(fd, &header, sizeof header, kItemHeaderOffset) == sizeof header;
    ::close(fd);
    return ok;
}

bool FillDatabase(const std::string& path, const std::vector<SalesEntry>& accounts)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> guard(db, &sqlite3_close);
    sqlite3_exec(db,
                 "CREATE TABLE accounts (record INTEGER, name TEXT, account_id TEXT, city TEXT, phone TEXT, "
                 "contact TEXT, address1 TEXT, total_calls INTEGER, pitch_count INTEGER, pitches BLOB);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO accounts VALUES (?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    for (size_t n = 0; n < accounts.size(); ++n)
    {
        const SalesEntry& e = accounts[n];
        const SalesRecordImage image = e.ToImage();
        sqlite3_bind_int(insert, 1, static_cast<int>(n));
        int column = 2;
        for (const std::string& text : {GetSalesText(e.szAccountName), GetSalesText(e.szAccountId),
                                        GetSalesText(e.szCity), GetSalesText(e.szPhone),
                                        GetSalesText(e.szContactName), GetSalesText(e.szAddress1)})
            sqlite3_bind_text(insert, column++, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 8, static_cast<int>(e.nTotalCalls));
        sqlite3_bind_int(insert, 9, e.nPitchCount);
        sqlite3_bind_blob(insert, 10, image.data() + 428, 1500, SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE)
            return false;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
}

double SecondsOf(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
            m_bReady = m_bReady && FillStore(folder + CSalesItem::kSalesFileName, accounts, from, count);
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
    size_t OpenAndSelect(std::vector<std::unique_ptr<SelectingSalesItem>>& stores, const std::string& text)
    {
        size_t rows = 0;
        stores.clear();
        for (const std::string& folder : m_folders)
        {
            auto store = std::make_unique<SelectingSalesItem>();
            store->Select(text);
            if (store->OpenSalesFile(folder, 1) != 0)
                return 0;
            rows += store->GetChosenCount();
            stores.push_back(std::move(store));
        }
        return rows;
    }
    static size_t Reselect(std::vector<std::unique_ptr<SelectingSalesItem>>& stores, const std::string& text)
    {
        size_t rows = 0;
        for (auto& store : stores)
        {
            store->Select(text);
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

    size_t SqlSelect(sqlite3* db, const std::string& text) const
    {
        sqlite3_stmt* select = nullptr;
        // The browse's text search: any of the account's texts contains it, letter case ignored.
        sqlite3_prepare_v2(db,
                           "SELECT record, name, city FROM accounts WHERE name LIKE ?1 OR account_id LIKE ?1 OR "
                           "city LIKE ?1 OR phone LIKE ?1 OR contact LIKE ?1 OR address1 LIKE ?1 "
                           "ORDER BY city COLLATE NOCASE, rowid",
                           -1, &select, nullptr);
        sqlite3_bind_text(select, 1, ("%" + text + "%").c_str(), -1, SQLITE_TRANSIENT);
        size_t rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(select);
        return rows;
    }
    size_t SqlSelectFresh(const std::string& text) const
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(m_database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return 0;
        const size_t rows = SqlSelect(db, text);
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

    bool m_bReady = false;
    std::filesystem::path m_dir;
    std::vector<std::string> m_folders;
    std::string m_database;
};

} // namespace

// Ratio store / SQLite: the open-and-select figure is to stay at or below 3, the others at or
// below 1.
BENCHMARK_DEFINE_F(SalesStoreBench, OpenSelectReselectFind)(benchmark::State& state)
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
    for (auto _ : state)
    {
        const std::string text = kTexts[round % 4];
        const std::string other = kTexts[(round + 1) % 4];
        const std::string id = fmt::format("A{}", 10000 + (round * 7919) % kAccounts);
        ++round;
        size_t storeRows = 0, sqlRows = 0;
        openStore += SecondsOf([&] { storeRows = OpenAndSelect(stores, text); });
        openSql += SecondsOf([&] { sqlRows = SqlSelectFresh(text); });
        if (storeRows != sqlRows || storeRows == 0)
        {
            state.SkipWithError("the store and SQLite selected different rows");
            break;
        }
        reselectStore += SecondsOf([&] { storeRows = Reselect(stores, other); });
        reselectSql += SecondsOf([&] { sqlRows = SqlSelect(db, other); });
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
}
BENCHMARK_REGISTER_F(SalesStoreBench, OpenSelectReselectFind)->Unit(benchmark::kMillisecond)->Iterations(8);
