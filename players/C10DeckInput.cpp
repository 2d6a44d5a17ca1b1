/*
 * Turns clicks, keys and option changes into deck, preset and import list actions. A click is
 * matched against the rectangles of the decks, then of the panel, then of the presets; the gesture
 * array gives the action for that kind of click and its Ctrl and Shift keys, and RunDeckGesture or
 * RunPresetGesture passes it on if it is in range. The setters at the end change an option in
 * memory and write it to the settings store when there is one.
 */
#include "players/C10DeckModel.h"

#include "core/settings/CIniCache.h"

#include <algorithm>

namespace
{
constexpr const char* kAllDecks = "10Deck AllDecks";
constexpr const char* kPresets = "10Deck Presets";
// The first gesture of each family in the gesture arrays; the four modifier forms follow.
constexpr int kNumberKeyGestures = 0;
// Each family takes four slots, so the families start at 0, 4 and 8 and fill the arrays of twelve.
constexpr int kDeckNumberClickGestures = 4;
constexpr int kDeckClickGestures = 8;
constexpr int kPresetClickGestures = 0;
constexpr int kPresetDoubleClickGestures = 4;
constexpr int kPresetRightClickGestures = 8;
} // namespace

// Gives 0 for no modifier, 1 for Ctrl, 2 for Shift and 3 for both. The stored gestures follow this
// order, so changing it would give them other keys.
int C10DeckModel::GestureIndex(bool bCtrl, bool bShift)
{
    if (bCtrl && bShift)
        return 3;
    if (bCtrl)
        return 1;
    return bShift ? 2 : 0;
}

void C10DeckModel::RunDeckGesture(int nDeck, int nAction, int bMouse)
{
    // A number outside the action range, as a setting might hold, is dropped here. The test relies
    // on select being the first action and fade to stop the last.
    if (nAction < DECK_ACTION_SELECT || nAction > DECK_ACTION_FADE_TO_STOP)
        return;
    DoDeckAction(nDeck, nAction, bMouse);
}

void C10DeckModel::RunPresetGesture(int nButton, int nAction)
{
    if (nAction < PRESET_ACTION_SELECT || nAction > PRESET_ACTION_EJECT)
        return;
    DoPresetAction(nButton, nAction);
}

void C10DeckModel::OnPresetClick(int nButton, bool bRight, bool bCtrl, bool bShift)
{
    const int nFamily = bRight ? kPresetRightClickGestures : kPresetClickGestures;
    // A right click with Shift reads slot 8 + 2 = 10.
    RunPresetGesture(nButton, m_anPresetGestures[static_cast<size_t>(nFamily + GestureIndex(bCtrl, bShift))]);
}

void C10DeckModel::OnNumberKey(int nDigit, bool bCtrl, bool bShift)
{
    // Key 1 is the first deck and key 0 the last. The closing 0 of the call below says the
    // keyboard was used, so a drag action is refused.
    const int nDeck = nDigit == 0 ? kTenDeckCount - 1 : nDigit - 1;
    RunDeckGesture(nDeck, m_anDeckGestures[static_cast<size_t>(kNumberKeyGestures + GestureIndex(bCtrl, bShift))], 0);
}

namespace
{
// The row of the import list under a point, the heading row being -1.
int ImportRowAt(const TENDECK_LAYOUT& layout, int y)
{
    // With the list at y 100 and rows 20 high, y 105 gives -1, the heading, and y 125 gives 0. A
    // height of 0, before a layout exists, gives row 0 instead of dividing by zero.
    return layout.nImportLineHeight > 0 ? (y - layout.rcImportList.top) / layout.nImportLineHeight - 1 : 0;
}
} // namespace

void C10DeckModel::OnLButtonDown(int x, int y, bool bCtrl, bool bShift)
{
    const int nModifier = GestureIndex(bCtrl, bShift);
    bool bHandled = false;
    for (int i = 0; i < kTenDeckCount && !bHandled; ++i)
    {
        const tagDECK& deck = m_aDecks[static_cast<size_t>(i)];
        // The number is tested before the deck, so where the two rectangles overlap the number's
        // own gesture wins.
        if (PointInRect(deck.rcNumber, x, y))
            RunDeckGesture(i, m_anDeckGestures[static_cast<size_t>(kDeckNumberClickGestures + nModifier)], 1);
        else if (PointInRect(deck.rcDeck, x, y))
            RunDeckGesture(i, m_anDeckGestures[static_cast<size_t>(kDeckClickGestures + nModifier)], 1);
        else
            continue;
        bHandled = true;
    }
    // The order of the tests matters: OnPanelClick may switch to tab 1, and its true result then
    // keeps the same click from also hitting a preset.
    if (!bHandled && !OnPanelClick(x, y) && m_nCurrentTab == 1)
        for (int i = 0; i < kTenDeckPresetCount; ++i)
            if (PointInRect(m_aPresets[static_cast<size_t>(i)].rcButton, x, y))
            {
                RunPresetGesture(i, m_anPresetGestures[static_cast<size_t>(kPresetClickGestures + nModifier)]);
                break;
            }
    Repaint();
}

// Tells whether the click was used up. Tabs and the change button work on both tabs, the import
// controls only on tab 0; a false result lets the caller try the presets.
bool C10DeckModel::OnPanelClick(int x, int y)
{
    for (int nTab = 0; nTab < 2; ++nTab)
        if (PointInRect(m_layout.arcTab[static_cast<size_t>(nTab)], x, y))
        {
            SetCurrentTab(nTab, true);
            return true;
        }
    if (PointInRect(m_layout.rcChange, x, y))
    {
        OnChange();
        return true;
    }
    if (m_nCurrentTab != 0)
        return false;
    if (PointInRect(m_layout.rcLoad, x, y))
        OnLoadFromImport();
    else if (PointInRect(m_layout.rcLoadBreak, x, y))
        OnLoadNextBreak();
    else if (PointInRect(m_layout.rcImportList, x, y))
    {
        const int nRow = ImportRowAt(m_layout, y);
        const int nBefore = m_nImportDisplayLinesBeforeCurrent;
        const int nPos = m_nImportPos >= nBefore ? m_nImportPos + nRow - nBefore : nRow;
        // The count itself is allowed, as the end marker has an entry there. A click on the
        // heading near the top would give -1 and becomes 0.
        m_nImportPos = std::clamp(nPos, 0, m_nImportCount);
    }
    else
        return false;
    return true;
}

void C10DeckModel::OnLButtonDblClk(int x, int y, bool bCtrl, bool bShift)
{
    if (m_nCurrentTab != 1)
        return;
    // The first click of the pair has already run the single-click gesture.
    for (int i = 0; i < kTenDeckPresetCount; ++i)
        if (PointInRect(m_aPresets[static_cast<size_t>(i)].rcButton, x, y))
        {
            RunPresetGesture(i, m_anPresetGestures[static_cast<size_t>(kPresetDoubleClickGestures +
                                                                       GestureIndex(bCtrl, bShift))]);
            return;
        }
}

void C10DeckModel::OnRButtonDown(int x, int y, bool bCtrl, bool bShift)
{
    const int nDeck = DeckAtPoint(x, y);
    if (nDeck >= 0)
    {
        // A right click selects the deck in every case; with Ctrl held it does nothing more.
        m_nSelectedDeck = nDeck;
        if (!bCtrl)
        {
            if (bShift)
                OnPlay();
            else
                ChooseAndLoadDeck(nDeck, false);
        }
    }
    else if (!OnPanelClick(x, y) && m_nCurrentTab == 1)
        for (int i = 0; i < kTenDeckPresetCount; ++i)
            if (PointInRect(m_aPresets[static_cast<size_t>(i)].rcButton, x, y))
            {
                RunPresetGesture(i, m_anPresetGestures[static_cast<size_t>(kPresetRightClickGestures +
                                                                           GestureIndex(bCtrl, bShift))]);
                break;
            }
    Repaint();
}

void C10DeckModel::OnSpaceBar()
{
    if (!m_bSpaceBarPlaysTheDeck)
    {
        OnCue();
        return;
    }
    tagDECK& selected = m_aDecks[static_cast<size_t>(m_nSelectedDeck)];
    // Pressing the bar again during play does not restart the cut.
    if (m_bDecksRunning && selected.nState == DECK_PLAYING)
        return;
    if (m_bDecksRunning)
        StopDecks();
    // Other cued decks go back to loaded, so the selected deck starts with no queue behind it.
    for (size_t i = 0; i < m_aDecks.size(); ++i)
        if (static_cast<int>(i) != m_nSelectedDeck && m_aDecks[i].nState == DECK_CUED)
        {
            m_aDecks[i].nState = DECK_LOADED;
            m_aDecks[i].nCueNumber = 0;
        }
    // Read after StopDecks, which may have changed the state. A deck that is ejected or still
    // paused at this point is not started.
    const int nState = selected.nState;
    if (nState == DECK_LOADED || nState == DECK_CUED || nState == DECK_PLAYED || nState == DECK_STOPPED)
    {
        PlayDeck(m_nSelectedDeck);
        m_bDecksRunning = true;
    }
    SaveSettings();
    Repaint();
}

void C10DeckModel::SetCurrentTab(int nTab, bool bWrite)
{
    // With bWrite false the tab changes for now and the stored one is kept.
    m_nCurrentTab = nTab;
    if (bWrite && m_services.pStore)
        m_services.pStore->PutInt(kAllDecks, "CurrentTab", nTab);
}

void C10DeckModel::SetDeckGestures(const std::array<int, 12>& anGestures)
{
    m_anDeckGestures = anGestures;
    if (m_services.pStore)
        for (size_t i = 0; i < anGestures.size(); ++i)
            m_services.pStore->PutInt(kAllDecks, kDeckGestureKeys[i], anGestures[i]);
}

void C10DeckModel::SetPresetGestures(const std::array<int, 12>& anGestures)
{
    m_anPresetGestures = anGestures;
    if (m_services.pStore)
        for (size_t i = 0; i < anGestures.size(); ++i)
            m_services.pStore->PutInt(kPresets, kPresetGestureKeys[i], anGestures[i]);
}

void C10DeckModel::SetAudioDevices(int nDeckDevice, int nPresetDevice)
{
    // A list left without a choice (-1) keeps the device in use rather than losing it.
    if (nDeckDevice >= 0)
    {
        m_nDeckDevice = nDeckDevice;
        // The overlap device has no choice of its own here and follows the decks.
        m_nOverlapDevice = nDeckDevice;
    }
    if (nPresetDevice >= 0)
        m_nPresetDevice = nPresetDevice;
    if (!m_services.pStore)
        return;
    const auto name = [this](int nDevice) {
        return m_services.OutputDeviceName ? m_services.OutputDeviceName(nDevice) : std::string();
    };
    // Devices are stored by name. The three names are written even if only one choice changed, and
    // are empty when there is no service to look them up.
    m_services.pStore->PutString(kAllDecks, "10Deck Audio Device Name", name(m_nDeckDevice));
    m_services.pStore->PutString(kAllDecks, "10Deck Audio Overlap Device Name", name(m_nOverlapDevice));
    m_services.pStore->PutString(kAllDecks, "10Deck Audio Presets Device Name", name(m_nPresetDevice));
}

void C10DeckModel::TogglePlayKeyStacks()
{
    m_bPlayKeyStacks = !m_bPlayKeyStacks;
    if (m_services.pStore)
        m_services.pStore->PutBool(kAllDecks, "Play Key Stacks", m_bPlayKeyStacks);
}

void C10DeckModel::ToggleSpaceBarPlaysTheDeck()
{
    // OnSpaceBar reads this flag at each press, so the change holds from the next one.
    m_bSpaceBarPlaysTheDeck = !m_bSpaceBarPlaysTheDeck;
    if (m_services.pStore)
        m_services.pStore->PutBool(kAllDecks, "Space Bar Plays The Deck", m_bSpaceBarPlaysTheDeck);
}
