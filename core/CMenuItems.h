#pragma once

#include <string>

// What the menu lookups need of a menu: the windows layer implements it over its own menus.
class CMenuItems
{
public:
    virtual ~CMenuItems() = default;

    // Number of items; negative when the object no longer stands for a valid menu.
    virtual int GetItemCount() const = 0;
    // The item's text as shown, accelerator marks ('&') included.
    virtual std::string GetItemText(int position) const = 0;
    // The item's command id (0 for separators and submenus).
    virtual unsigned GetItemId(int position) const = 0;
    virtual void RemoveItemAt(int position) = 0;
};
