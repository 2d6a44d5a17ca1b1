/*
 * Looks menu items up by a walk from position 0; a missing menu counts as -1 items, so the loops
 * do not run.
 */
#include "core/MenuLookup.h"

#include "core/CMenuItems.h"

int FindMenuItemByText(const CMenuItems* menu, std::string_view text)
{
    const int count = menu ? menu->GetItemCount() : -1;
    for (int i = 0; i < count; ++i)
        if (menu->GetItemText(i) == text)
            return i;
    return -1;
}

void RemoveMenuItemByText(CMenuItems* menu, std::string_view text)
{
    // A null menu gives -1 here too, so it is not dereferenced below.
    const int position = FindMenuItemByText(menu, text);
    if (position >= 0)
        menu->RemoveItemAt(position);
}

int FindMenuItemIndex(const CMenuItems* menu, unsigned commandId)
{
    const int count = menu ? menu->GetItemCount() : -1;
    for (int i = 0; i < count; ++i)
        if (menu->GetItemId(i) == commandId)
            return i;
    return -1;
}
