#pragma once

#include <string_view>

class CMenuItems;

// Position of the first item whose text equals the given one exactly (letter case and
// accelerator marks included); -1 when the menu is missing or not valid, or no item matches.
int FindMenuItemByText(const CMenuItems* menu, std::string_view text);
// Removes the item FindMenuItemByText finds; nothing when there is none.
void RemoveMenuItemByText(CMenuItems* menu, std::string_view text);
// Position of the first item with the command id; -1 when none.
int FindMenuItemIndex(const CMenuItems* menu, unsigned commandId);
