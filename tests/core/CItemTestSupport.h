#pragma once

#include "core/records/CItem.h"

#include "support/TestFolder.h"

#include <cstring>
#include <string>
#include <vector>

#pragma pack(push, 1)
// An element of 100 bytes: the header and a text.
struct TestElement : ITEM_ELEMENT_HEADER
{
    char text[86];
};
#pragma pack(pop)
static_assert(sizeof(TestElement) == 100);

inline constexpr uint32_t kTestFileType = 300;

inline TestElement MakeElement(const char* text)
{
    TestElement element{};
    std::strncpy(element.text, text, sizeof element.text - 1);
    return element;
}

// Chooses elements whose text does not start with 'x' (or the letter a test sets) and orders
// chosen ones by their text; records what the maintenance and list callbacks were given.
class TestItem : public CItem
{
public:
    struct Row
    {
        int kind;
        std::string text;
        int row;
    };

    std::vector<std::string> maintained;
    std::vector<Row> rows;
    // The first letter of the texts the filter leaves.
    char leftBy = 'x';

protected:
    int Compare(ITEM_ELEMENT_HEADER* const* a, ITEM_ELEMENT_HEADER* const* b) const override
    {
        const int base = CItem::Compare(a, b);
        if (base != 2)
            return base;
        const int order = std::strcmp(static_cast<TestElement*>(*a)->text, static_cast<TestElement*>(*b)->text);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    int IsElementSelected(const ITEM_ELEMENT_HEADER* element) const override
    {
        return static_cast<const TestElement*>(element)->text[0] != leftBy;
    }
    int OnMaintainElement(ITEM_ELEMENT_HEADER* element) override
    {
        maintained.emplace_back(static_cast<TestElement*>(element)->text);
        return 0;
    }
    void OnListRow(int kind, ITEM_ELEMENT_HEADER* element, int row) override
    {
        rows.push_back({kind, element ? static_cast<TestElement*>(element)->text : "", row});
    }
};

// A created file of 10 elements of 100 bytes: one data page and the journal page.
class CItemFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(CItem().Create(m_path, kTestFileType, 100, 10), 0); }

    static std::string Text(const ITEM_ELEMENT_HEADER* element)
    {
        return element ? static_cast<const TestElement*>(element)->text : "<null>";
    }

    TestFolder m_folder;
    std::string m_path = m_folder.Path("$ITEMS.DAT");
};
