#pragma once

#include <cstdint>
#include <span>

// One entry of the deck window's menus: the popup it stands in, its command id and caption
// (the video menu's caption where it differs).
struct DECK_MENU_ITEM
{
    const char* pszPopup;
    int nId;
    const char* pszCaption;
    const char* pszVideoCaption; // null: as pszCaption
    uint8_t nFlags;
};

enum : uint8_t
{
    kDeckMenuVideoOnly = 1,       // only in the video menu
    kDeckMenuCheckable = 2,       // a switch with a check mark
    kDeckMenuSeparatorBefore = 4, // a separator comes first
    kDeckMenuRadioOnly = 8,       // only in the radio menu
    kDeckMenuVideoLine = 16,      // puts a video line: kept where video mode drops its popup
};

// One button of the deck toolbar: its command id and its status-bar prompt and tooltip.
struct DECK_TOOL_BUTTON
{
    int nId;
    const char* pszPrompt;
    const char* pszTip;
    // The button's text where the tooltip has none to lend it: the command's key.
    const char* pszKeyText = nullptr;
};

// Every entry of the radio and video deck menus, popup by popup in menu order.
std::span<const DECK_MENU_ITEM> DeckMenuItems();
// The buttons of the radio toolbar, or of the video toolbar (its first 16 and two more).
std::span<const DECK_TOOL_BUTTON> DeckToolButtons(bool bVideoMode);
// True when the mode's menu leaves the command out: the other programs in the automation-only
// mode; the radio-only commands in video mode.
bool IsDeckCommandDeleted(int nId, bool bVideoMode, bool bAutomationOnly);
// The type id of the line a video command item puts on the selected line; -1 for other ids.
int DeckVideoLineType(int nId);
// True when video mode leaves the whole popup out.
bool IsDeckPopupDeleted(const char* pszPopup, bool bVideoMode);
