// The deck window's menus and toolbar: what they hold in radio and video mode.
#include "automation/ui/DeckMenus.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace
{
// Short names for the flags, so that a row of the table below fits on one line. A row joins them
// with |, as in S | C for a checkable item with a separator before it, and uses 0 for none.
constexpr uint8_t V = kDeckMenuVideoOnly;
constexpr uint8_t C = kDeckMenuCheckable;
constexpr uint8_t S = kDeckMenuSeparatorBefore;
constexpr uint8_t R = kDeckMenuRadioOnly;

// Each row gives the popup's caption, the command id, the item's caption, a second caption or
// nullptr, and the flags; the rows of a popup stand together. In a caption & marks the mnemonic,
// and the text after a tab is the key shown beside it. Only 3693, 2845, 2789 and 57664 have a
// second caption. The ids and popup captions are compared again further down, so a change to one
// here has to be repeated there.
constexpr DECK_MENU_ITEM kItems[] = {
    {"&File", 3105, "&Open/Load...\tF8", nullptr, 0},
    {"&File", 3102, "&Save...\tF9", nullptr, 0},
    {"&File", 3104, "Save &as...", nullptr, 0},
    {"&File", 3103, "&Clear Playlist", nullptr, 0},
    {"&File", 3596, "Open &User Playlist...", nullptr, S},
    {"&File", 3597, "Sa&ve User Playlist", nullptr, 0},
    {"&File", 3989, "&Load Rotation...\tShift+Ctrl+L", nullptr, S},
    {"&File", 3988, "Sav&e Rotation...\tShift+Ctrl+S", nullptr, 0},
    {"&File", 4273, "Export Playlist To Wav File", nullptr, 0},
    {"&File", 4315, "Output To CSV File...", nullptr, 0},
    {"&File", 3548, "&Print F5", nullptr, S},
    {"&File", 57602, "&Close", nullptr, S},

    {"&Edit", 57635, "Cu&t\tCtrl+X", nullptr, 0},
    {"&Edit", 57634, "&Copy\tCtrl+C", nullptr, 0},
    {"&Edit", 57637, "&Paste\tCtrl+V", nullptr, 0},
    {"&Edit", 3106, "&Insert", nullptr, 0},
    {"&Edit", 3107, "&Delete", nullptr, 0},
    {"&Edit", 3004, "&Find Text...\tCtrl+F,F2", nullptr, S},
    {"&Edit", 4228, "Find &Next\tCtrl+Shift+F", nullptr, 0},
    {"&Edit", 3700, "&First Command\tAlt-Home", nullptr, 0},
    {"&Edit", 3699, "L&ast Command\tAlt-End", nullptr, 0},
    {"&Edit", 4216, "Jump", nullptr, 0},
    {"&Edit", 3146, "&Refresh", nullptr, S},
    {"&Edit", 3760, "Change Command P&aths", nullptr, 0},
    {"&Edit", 3497, "&Replace Text", nullptr, 0},
    {"&Edit", 4299, "Replace Channel Command...", nullptr, 0},
    {"&Edit", 4298, "Replace Custom Command...", nullptr, 0},
    {"&Edit", 3936, "Select Commands To Skip...", nullptr, 0},

    {"&Command", 3108, "&W  Play Wave...", nullptr, 0},
    {"&Command", 3109, "&P  Play By Name/Code...", nullptr, 0},
    {"&Command", 3110, "&N  Play Rotation... ", nullptr, 0},
    {"&Command", 3416, "&6 Play Wave Rotation...", nullptr, 0},
    {"&Command", 4206, "   Schedule Rotation\tCtrl+Shift+R", nullptr, 0},
    {"&Command", 3111, "&A  Auto Record...", nullptr, S},
    {"&Command", 3112, "&R  Record By Name...", nullptr, 0},
    {"&Command", 3113, "&U  Wait Until...", nullptr, 0},
    {"&Command", 3114, "&C  Wait For Channel...", nullptr, 0},
    {"&Command", 3115, "&X  Com Talk...", nullptr, 0},
    {"&Command", 3116, "&F  If...", nullptr, 0},
    {"&Command", 3566, "   If Day", nullptr, 0},
    {"&Command", 3567, "   If Month", nullptr, 0},
    {"&Command", 3568, "   If Year", nullptr, 0},
    {"&Command", 3117, "&B  Scheduled Break...", nullptr, 0},
    {"&Command", 3118, "&M  Scheduled Music Sweep...", nullptr, 0},
    {"&Command", 3485, "&Q  Scheduled Web Break...", nullptr, 0},
    {"&Command", 3119, "&L  Label...", nullptr, 0},
    {"&Command", 3120, "&1  Be Here At...", nullptr, 0},
    {"&Command", 3121, "&T  Load And Start...", nullptr, 0},
    {"&Command", 3122, "&S  Set Clock...", nullptr, 0},
    {"&Command", 3123, "&I  Import...", nullptr, 0},
    {"&Command", 3124, "&G  Tech Log...", nullptr, 0},
    {"&Command", 3125, "&K  Wait For Hot Key...", nullptr, 0},
    {"&Command", 3126, "&O Wait For Closure...", nullptr, 0},
    {"&Command", 3127, "&V Pulse Channel...", nullptr, 0},
    {"&Command", 3128, "&Y Latch Channel...", nullptr, 0},
    {"&Command", 3129, "&V Pulse And Wait...", nullptr, 0},
    {"&Command", 3130, "&H Hex Talk...", nullptr, 0},
    {"&Command", 3131, "&D Delay For...", nullptr, 0},
    {"&Command", 3132, "&2 Goto...", nullptr, 0},
    {"&Command", 3133, "&J Go Sub...", nullptr, 0},
    {"&Command", 3134, "&J Return Sub", nullptr, 0},
    {"&Command", 3135, "&E Network On...", nullptr, 0},
    {"&Command", 3136, "&E Network Off...", nullptr, 0},
    {"&Command", 3137, "&3 Stop/Shutdown", nullptr, 0},
    {"&Command", 3138, "&4 Skip", nullptr, 0},
    {"&Command", 3139, "&J Custom...", nullptr, 0},
    {"&Command", 3140, "&5 Web Publish...", nullptr, 0},
    {"&Command", 3417, "&7 Change Path...", nullptr, 0},
    {"&Command", 3418, "&8 Check...", nullptr, 0},
    {"&Command", 3419, "&9 Email...", nullptr, 0},
    {"&Command", 3420, "&Z Control Deck...", nullptr, 0},
    {"&Command", 3569, "   Run", nullptr, 0},
    {"&Command", 3674, "   File Transfer", nullptr, 0},
    {"&Command", 3676, "   Text To Wave", nullptr, 0},
    {"&Command", 3692, "   Confirm", nullptr, 0},

    {"&Run", 3099, "&Start\tF3", nullptr, 0},
    {"&Run", 3308, "Start From &End...\tShift+F3", nullptr, 0},
    {"&Run", 3100, "Sto&p\tF4", nullptr, 0},
    {"&Run", 3144, "&Fade To Stop\tShift+F4", nullptr, 0},
    {"&Run", 3142, "&Break Away\tCtrl+B", nullptr, 0},

    {"&Import", 3089, "Import &Music Schedule...", nullptr, 0},
    {"&Import", 3090, "Import &Traffic Log...", nullptr, 0},
    {"&Import", 3483, "Import &Web Log...", nullptr, 0},
    {"&Import", 3755, "&Build Playlist...", nullptr, 0},
    {"&Import", 4266, "Get &MOS Playlist...", nullptr, V},
    {"&Import", 3758, "Sc&hedule Music", nullptr, S},

    {"&View", 3309, "Hide Audio &Paths And Extensions", nullptr, C},
    {"&View", 3312, "&Hide Logic Parameters", nullptr, C},
    {"&View", 3313, "&Multi-Column Media Info", nullptr, C},
    {"&View", 3559, "&Show All Columns", nullptr, 0},
    {"&View", 3558, "&DJ View", nullptr, 0},
    {"&View", 3938, "Font...", nullptr, 0},
    {"&View", 4289, "Don't Reset Edit Cursor To Stop Position", nullptr, C},
    {"&View", 3509, "&Use Old Command Selection Dialog", nullptr, C},
    {"&View", 3693, "Audio &Info...\tCtrl+I", "Media &Info...\tCtrl+I", S},
    {"&View", 3694, "Audio Recon &Log Info...\tCtrl+O", nullptr, 0},
    {"&View", 3498, "&Voice Track...\tCtrl+T", nullptr, 0},
    {"&View", 3903, "Enable &Text Display Window", nullptr, S | C},
    {"&View", 3905, "Set Text Display Window Font...", nullptr, 0},
    {"&View", 3907, "Set Characters Per Line...", nullptr, 0},
    {"&View", 3918, "Move Text Display Window to 0,0", nullptr, 0},
    {"&View", 4288, "Text To Display...", nullptr, 0},
    {"&View", 3153, "&Media Log", nullptr, V | C},

    {"&Logs", 3932, "Open A Past Confirm Log...", nullptr, 0},
    {"&Logs", 3933, "Open Today's Tech Log", nullptr, V},
    {"&Logs", 3934, "Open Yesterday's Tech Log", nullptr, V},
    {"&Logs", 3935, "Open A Past Tech Log...", nullptr, 0},
    {"&Logs", 4334, "Open A Past Sync Log...", nullptr, 0},
    {"&Logs", 4314, "View Deck Usage Logs...", nullptr, 0},

    {"&Setup", 3505, "&Audio Boards...", nullptr, 0},
    {"&Setup", 3686, "&Preset Audio Boards", nullptr, 0},
    {"&Setup", 3506, "&Voice Track...", nullptr, 0},
    {"&Setup", 3684, "Schedule &Music", nullptr, 0},
    {"&Setup", 3685, "Auto&Fill", nullptr, 0},
    {"&Setup", 3687, "&Check Fill Rotations", nullptr, 0},
    {"&Setup", 3940, "Display Audio Status...", nullptr, S},
    {"&Setup", 4296, "Display Audio Cache Info...", nullptr, R},
    {"&Setup", 4333, "Configure Command Colors...", nullptr, 0},
    {"&Setup", 3929, "Setup RTF File Viewer", nullptr, 0},
    {"&Setup", 3756, "&Sorrendo Setup...", nullptr, V},
    {"&Setup", 4065, "Stradis Video Standard...", nullptr, V},
    {"&Setup", 4335, "RDS Status...", nullptr, S},
    {"&Setup", 4337, "System Status...", nullptr, 0},
    {"&Setup", 4336, "Log Status...", nullptr, 0},
    {"&Setup", 4316, "Display Channel States...", nullptr, 0},
    {"&Setup", 4319, "Display Macro Button Window...", nullptr, 0},

    {"&Programs", 2792, "Note&pad - Fennimar...", nullptr, 0},
    {"&Programs", 2871, "&FileLog - Fennimar... ", nullptr, 0},
    {"&Programs", 2783, "&TarnBrowser - Fennimar... ", nullptr, 0},
    {"&Programs", 2785, "&AudioPlayer... ", nullptr, 0},
    {"&Programs", 2845, "Media&Log/AudioLog... - Fennimar ", "Media&Log... ", 0},
    {"&Programs", 2985, "&Utilities... ", nullptr, 0},
    {"&Programs", 2915, "Pla&nner - Fennimar... ", nullptr, 0},
    {"&Programs", 3001, "&Record... ", nullptr, 0},
    {"&Programs", 3002, "&Sales - Trovella... ", nullptr, 0},
    {"&Programs", 2789, "Auto&mate - Mallowby... ", "Sorrendo &Master Control... ", 0},
    {"&Programs", 3165, "OnAir... ", nullptr, 0},
    {"&Programs", 3019, "6-&Deck...", nullptr, 0},

    {"&User", 3310, "&Lock Logic", nullptr, C},
    {"&User", 4102, "Lo&ck Play Commands", nullptr, C},
    {"&User", 4101, "Loc&k All Commands", nullptr, C},
    {"&User", 3757, "L&ock Deck", nullptr, C},
    {"&User", 3689, "&Warn On Stop", nullptr, S | C},
    {"&User", 3690, "Warn On &Exit", nullptr, C},
    {"&User", 4297, "Warn If Overwriting New Name...", nullptr, C},

    {"&Window", 3091, "Automation Deck &1\tCtrl+1", nullptr, 0},
    {"&Window", 3093, "Automation Deck &2\tCtrl+2", nullptr, 0},
    {"&Window", 3092, "Automation Deck &3\tCtrl+3", nullptr, 0},
    {"&Window", 3094, "Automation Deck &4\tCtrl+4", nullptr, 0},
    {"&Window", 3095, "Automation Deck &5\tCtrl+5", nullptr, 0},
    {"&Window", 3096, "Automation Deck &6\tCtrl+6", nullptr, 0},
    {"&Window", 3097, "Automation Deck &7\tCtrl+7", nullptr, 0},
    {"&Window", 3098, "Automation Deck &8\tCtrl+8", nullptr, 0},

    {"&Help", 3593, "&Help Topics", nullptr, 0},
    {"&Help", 57664, "&About Quillaton 32", "&About Sorrendo Master Control", 0},
};

// The order matters: kVideoButtons picks from this array by position, so a row inserted or removed
// anywhere up to index 21 also changes the video toolbar. Some buttons share their id with a menu
// item, such as 3146 and 57634, while others do not: Start is 3008 here and 3099 in the Run menu,
// so handling one id does not cover the other. Rows with three fields leave the fourth at its
// default.
constexpr DECK_TOOL_BUTTON kButtons[] = {
    {3146, "Ctrl+R Refresh", "Ctrl+R Refresh"},
    {3010, "F1 Wav", "F1 Wav"},
    {3008, "F3 Start", "F3 Start"},
    {3009, "F4 Stop", "F4 Stop"},
    {3016, "F6 Edit", "F6 Edit"},
    {3011, "F8 Load", "F8 Load"},
    {2804, "F9 Save", "F9 Save"},
    {3015, "ENTER Change", "ENTER Change"},
    {3150, "DEL Delete", "DEL Delete"},
    {3151, "INS Insert", "INS Insert"},
    {3080, "CTRL+E Clear", "CTRL+E Clear"},
    {57634, "CTRL+C Copy the selection and put it on the Clipboard", "CTRL+C Copy Selection"},
    {57637, "CTRL+V Insert Clipboard contents", "CTRL+V Paste clipboard contents"},
    {3087, "Ctrl+L Lock", "Ctrl+L Lock"},
    {3086, "Ctrl+S Scroll to line", "Ctrl+S Scroll to line"},
    {3088, "Ctrl+P Step", "Ctrl+P Step"},
    {3142, "Cntl+B Break Away", "Cntl+B Break Away"},
    {3144, "Shift+F4 Fade To Stop", "Shift+F4 Fade To Stop"},
    {3149, "Ctrl+N Edit Notes", "Ctrl+N Notes"},
    {3592, "Ctrl+A Zure Zizero", "Ctrl+A Zure Zizero"},
    {3498, "Ctrl+T Voice Track", "Ctrl+T Voice Track"},
    {2285, "", "", "F7"},
    {4216, "", "", "Ctrl+J"},
};

// The video toolbar: the first 16 buttons, then notes and next line.
constexpr std::array<DECK_TOOL_BUTTON, 18> kVideoButtons = [] {
    // The lambda is called on the spot and evaluated at compile time, so the array is complete
    // before the program starts, and an index outside either array is a compile error.
    std::array<DECK_TOOL_BUTTON, 18> buttons{};
    for (size_t n = 0; n < 16; ++n)
        buttons[n] = kButtons[n];
    // Positions 16 and 17, the Break Away and Fade To Stop buttons 3142 and 3144, are passed over;
    // the same two ids are in kNotInVideoMode. Position 18 is the notes button 3149.
    buttons[16] = kButtons[18];
    // Position 21 is button 2285. That leaves out 19 and 20, ids 3592 and 3498, and the last row,
    // 4216. A further button needs the array size raised above 18 as well, since 16 + 2 fills it
    // exactly.
    buttons[17] = kButtons[21];
    return buttons;
}();

// Ids from the Programs popup that go when only automation is wanted. The popup does not become
// empty: 2845, 2789 and 3019 are not listed and stay.
constexpr int kOtherPrograms[] = {2792, 2871, 2783, 2785, 2985, 2915, 3001, 3002, 3165};
// Single items that go in video mode, taken from the File, Run, Import, View and Setup popups.
// Items of the Command, Window and User popups are not repeated here, because IsDeckPopupDeleted
// removes those popups as a whole.
constexpr int kNotInVideoMode[] = {3142, 3144, 3498, 3153, 3596, 3597, 3089, 3483, 3758, 3558,
                                   3505, 3506, 3509, 3686, 3684, 3685, 3687};

// Takes the array by reference so that its length N is deduced and the lists can grow without a
// count to maintain; as a plain pointer the length would be lost. The search is linear, which is
// enough for lists of this size.
template <size_t N>
bool Contains(const int (&ids)[N], int nId)
{
    return std::find(std::begin(ids), std::end(ids), nId) != std::end(ids);
}
} // namespace

// Hands out the whole table whatever the mode, including rows flagged for video or radio only, so
// the caller has to apply the flags and the two deletion tests itself. The span refers to static
// data: it stays valid for the whole run and nothing is copied.
std::span<const DECK_MENU_ITEM> DeckMenuItems()
{
    return kItems;
}

// The mode chooses between two fixed arrays, the full one with 23 buttons and the video one with
// 18. Either span refers to static data and can be kept.
std::span<const DECK_TOOL_BUTTON> DeckToolButtons(bool bVideoMode)
{
    // The arrays differ in type and length, so each is converted to a span by its own return; a
    // conditional expression would find no common type for them.
    if (bVideoMode)
        return kVideoButtons;
    return kButtons;
}

// Tells whether a single command is to be taken out. The two conditions are independent and either
// is enough: 2792 goes when bAutomationOnly is set, in both modes, and 3758 goes in video mode
// whatever bAutomationOnly says. With both false nothing is deleted, and an id in neither list
// gives false.
bool IsDeckCommandDeleted(int nId, bool bVideoMode, bool bAutomationOnly)
{
    // Only the two lists count here, not the flags of the menu table: 4296 is flagged radio only,
    // yet the answer for it in video mode is false, since the flag is a separate test. The same
    // goes for items of a deleted popup, such as 3108.
    return (bAutomationOnly && Contains(kOtherPrograms, nId)) || (bVideoMode && Contains(kNotInVideoMode, nId));
}

// Tells whether a whole popup is to be taken out, which happens in video mode only. It is asked by
// caption, as popups have no id in the table.
bool IsDeckPopupDeleted(const char* pszPopup, bool bVideoMode)
{
    // The comparison is exact and includes the ampersand: "&User" matches, "User" does not.
    // Renaming one of these popups in the table without changing it here would keep it in video
    // mode. The mode is tested first, so the caption is read only in video mode, where it must not
    // be null.
    return bVideoMode && (std::strcmp(pszPopup, "&Command") == 0 || std::strcmp(pszPopup, "&Window") == 0 ||
                          std::strcmp(pszPopup, "&User") == 0);
}
