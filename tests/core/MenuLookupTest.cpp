/*
 * Tests menu lookups by text and by id, and removal by text, against a menu held in a vector. A
 * lookup answers with a position counted from 0, or with -1 when nothing matches, the menu is null
 * or its item count is negative.
 */
#include "core/CMenuItems.h"
#include "core/MenuLookup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class FakeMenu : public CMenuItems
{
public:
    struct Item
    {
        std::string text;
        unsigned id;
    };
    explicit FakeMenu(std::vector<Item> items) : m_items(std::move(items)) {}

    // The items stay in m_items when m_valid is false, so a lookup that ignored the -1 would still
    // find them.
    int GetItemCount() const override { return m_valid ? static_cast<int>(m_items.size()) : -1; }
    std::string GetItemText(int position) const override { return m_items.at(position).text; }
    unsigned GetItemId(int position) const override { return m_items.at(position).id; }
    void RemoveItemAt(int position) override { m_items.erase(m_items.begin() + position); }

    std::vector<Item> m_items;
    bool m_valid = true;
};
} // namespace

TEST(MenuLookup, FindsByExactTextAndById)
{
    FakeMenu menu({{"&Open", 100}, {"", 0}, {"&Close", 101}, {"&Open", 102}});
    // The text stands at positions 0 and 3, and the first one wins.
    EXPECT_EQ(FindMenuItemByText(&menu, "&Open"), 0);
    EXPECT_EQ(FindMenuItemByText(&menu, "&close"), -1);
    EXPECT_EQ(FindMenuItemByText(&menu, "Close"), -1);
    EXPECT_EQ(FindMenuItemIndex(&menu, 101), 2);
    EXPECT_EQ(FindMenuItemIndex(&menu, 999), -1);

    RemoveMenuItemByText(&menu, "&Close");
    RemoveMenuItemByText(&menu, "Missing");
    ASSERT_EQ(menu.m_items.size(), 3u);
    // Removing position 2 moved this item down from 3.
    EXPECT_EQ(FindMenuItemIndex(&menu, 102), 2);
}

TEST(MenuLookup, MissingOrInvalidMenusFindNothing)
{
    EXPECT_EQ(FindMenuItemByText(nullptr, "x"), -1);
    EXPECT_EQ(FindMenuItemIndex(nullptr, 1), -1);
    RemoveMenuItemByText(nullptr, "x");
    FakeMenu menu({{"x", 1}});
    menu.m_valid = false;
    EXPECT_EQ(FindMenuItemByText(&menu, "x"), -1);
}
