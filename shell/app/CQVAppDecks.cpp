// The automation decks: the deck chooser, the deck shortcuts and the deck opener.
#include "shell/app/CQVApp.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/ProgramCommands.h"

namespace
{

// Alt+1 to Alt+9 and Alt+0 outside the automation-only mode.
constexpr int kProgramOfShortcut[] = {ID_NOTEPAD,     ID_FILELOG,   ID_STORY_BROWSER, ID_AUDIO_PLAYER, ID_MEDIA_LOG,
                                      ID_UTILITIES,   ID_PLANNER,   ID_RECORD,        ID_SALES};

} // namespace

// Nothing opens unless BeginProgramCommand agrees and the ChooseDeck hook is set. The hook answers
// with a zero-based deck; a number below 0 or from kDeckSlots up ends the command before it can
// index m_deckFrames.
void CQVAppPrograms::OnAutomate()
{
    if (!BeginProgramCommand(App().m_bAllowAutomate, ProgramScreen::Zero) || !m_programHooks.ChooseDeck)
        return;
    const int nDeck = m_programHooks.ChooseDeck();
    if (nDeck < 0 || nDeck >= kDeckSlots)
        return;
    if (m_deckFrames[nDeck])
    {
        ActivateFrame(m_deckFrames[nDeck]);
        return;
    }
    // OpenNewWindow receives just the template, so the deck number is left in this member before
    // the call.
    m_nDeckToOpen = nDeck;
    if (CPersisIniMDIChildWnd* pFrame = OpenNewWindow(m_pAutomationTemplate); pFrame && !m_deckFrames[nDeck])
        m_deckFrames[nDeck] = pFrame;
}

// Decks count from 0. A deck that already has a frame is brought forward instead of getting a
// second window; a missing right or a deck out of range returns without a message.
void CQVAppPrograms::OpenAutomationDeck(int nDeck)
{
    CQVApp& app = App();
    if (!app.m_bAllowAutomate || nDeck > app.m_nMaxAutomates || nDeck < 0 || nDeck >= kDeckSlots)
        return;
    if (m_deckFrames[nDeck])
    {
        ActivateFrame(m_deckFrames[nDeck]);
        return;
    }
    m_nDeckToOpen = nDeck;
    // The deck window registers itself under its number; until it does, the frame stands in.
    if (CPersisIniMDIChildWnd* pFrame = OpenNewWindow(m_pAutomationTemplate); pFrame && !m_deckFrames[nDeck])
        m_deckFrames[nDeck] = pFrame;
}

void CQVAppPrograms::OnProgramShortcut(int nId)
{
    const bool bAutomationOnly = App().m_bAutomationOnlyMode;
    if (nId == ID_PROGRAM_SHORTCUT_0)
    {
        OnCommand(bAutomationOnly ? ID_VIDEO3DECK : ID_AUTOMATE);
        return;
    }
    if (nId < ID_PROGRAM_SHORTCUT_1 || nId > ID_PROGRAM_SHORTCUT_9)
        return;
    // The nine ids must run in sequence for this to serve as an index. Alt+3 gives 2:
    // ID_STORY_BROWSER, or the third deck in automation-only mode, where Alt+9 is the media log.
    const int nIndex = nId - ID_PROGRAM_SHORTCUT_1;
    if (!bAutomationOnly)
        OnCommand(kProgramOfShortcut[nIndex]);
    else if (nId == ID_PROGRAM_SHORTCUT_9)
        OnCommand(ID_MEDIA_LOG);
    else
        OpenAutomationDeck(nIndex);
}

// ID_OPEN_DECK_1 to ID_OPEN_DECK_8 become decks 0 to 7; other ids are ignored.
void CQVAppPrograms::OnOpenDeck(int nId)
{
    if (nId >= ID_OPEN_DECK_1 && nId <= ID_OPEN_DECK_8)
        OpenAutomationDeck(nId - ID_OPEN_DECK_1);
}
