#pragma once

#include "sales/CSalesItem.h"

#include "support/TestFolder.h"

#include <string>
#include <vector>

// An account with a name and a city; everything else zero, as a new account starts.
inline SalesEntry MakeAccount(const std::string& name, const std::string& city = "Tarn")
{
    SalesEntry entry;
    SetSalesText(entry.szAccountName, name);
    SetSalesText(entry.szCity, city);
    return entry;
}

// A store that records the messages it shows.
class RecordingSalesItem : public CSalesItem
{
public:
    RecordingSalesItem()
    {
        SetMessageHandler([this](const std::string& text) { messages.push_back(text); });
    }
    std::vector<std::string> messages;
};

// A sales data folder with a created $SALES.DAT of 64 slots.
class SalesStoreFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(CSalesItem::CreateSalesFile(m_path, 64), 0); }

    static std::string Name(const CSalesItem& store, int position)
    {
        SalesEntry entry;
        return store.GetSortedEntry(position, entry) ? GetSalesText(entry.szAccountName) : "<none>";
    }

    TestFolder m_folder;
    std::string m_dataFolder = m_folder.Path("Sales/");
    std::string m_path = m_dataFolder + "$SALES.DAT";
};
