// The deck's protections: the command lockdowns, the deck and stop lockdowns, the warnings on
// exit and on overwriting a playlist name, and the edit lock of a running deck.
#include "automation/deck/CMallowbyView.h"

#include "automation/deck/IDeckDisplay.h"
#include "core/settings/CIniCache.h"

#include <fmt/format.h>

namespace
{
constexpr const char* kAutomation = "Automation";
// "&Use Old Command Selection Dialog": which command picker every deck opens.
constexpr int kIdUseOldPicker = 3509;
// This text is the settings key itself, read in LockdownCheck and written in OnLockdownCommand, so
// changing it would lose the stored choice.
constexpr const char* kUseOldPicker = "Use Old Command Selection Dialog";
constexpr const char* kQuestion = "\n";

// Describes one switchable protection, so that ToggleProtection can treat them all alike. The rows
// of kProtections are filled in by position, so a field added or moved here must be added or moved
// in each row.
struct PROTECTION
{
    int nId;
    bool bDeckSection; // [Automation Deck N] rather than [Automation]
    const char* pszKey;
    const char* pszPasswordKey;
    // The On and Off texts go by the state the flag is in when the user picks the command: the On
    // set is shown when a protection is about to be switched off, the Off set when it is about to
    // be switched on.
    const char* pszTitleOn;  // checking: the flag is on
    const char* pszTitleOff; // setting: the flag is off
    const char* pszMessageOn;
    const char* pszMessageOff;
    const char* pszQuestionOn;
    const char* pszQuestionOff;
    // Whether the deck's controls are updated after the toggle.
    bool bUpdateStep;
    // Handed both to the prompt and to MakeDeckPasswordValue, so that a password is checked under
    // the same case rule it was stored with.
    bool bFoldCase;
};

constexpr const char* kLogicMessage = "This controls whether or not the logic commands\nin the playlist can be modified.\n\n\n";
constexpr const char* kPlayMessage =
    "This controls whether or not the play and skip commands\nin the playlist can be modified.\n\n\n";
constexpr const char* kAllMessage = "This controls whether or not any commands\nin the playlist can be modified.\n\n\n";
constexpr const char* kDeckMessage =
    "This controls whether or not the deck can be\nstarted, stopped, loaded, or saved.\n\n\n";
constexpr const char* kOverwriteMessage = "This controls whether or not the you will be warned\nif you try saving a "
                                          "playlist to a new name\nand a playlist already exists with that name.\n\n";

// Rows are found by id, so their order is free. A new row also needs its flag in LockdownCheck and
// in the switch of ToggleProtection, where an id without a case falls to the overwrite warning's
// flag.
const PROTECTION kProtections[] = {
    {CMallowbyView::ID_LOCK_LOGIC, false, "Logic Lockdown", "Logic Lockdown Password",
     "WARNING - LOGIC COMMANDS ARE LOCKED DOWN.", "WARNING - LOGIC COMMANDS ARE NOT LOCKED DOWN.", kLogicMessage,
     kLogicMessage, kQuestion, kQuestion, true, true},
    {CMallowbyView::ID_LOCK_PLAY_COMMANDS, false, "Lockdown Play Commands", "Lockdown Play Commands Password",
     "WARNING - PLAY COMMANDS ARE LOCKED DOWN.", "WARNING - PLAY COMMANDS ARE LOCKED DOWN.", kPlayMessage,
     kPlayMessage, kQuestion, kQuestion, true, true},
    {CMallowbyView::ID_LOCK_ALL_COMMANDS, false, "Lockdown All Commands", "Lockdown All Commands Password",
     "WARNING - ALL COMMANDS ARE LOCKED DOWN.", "WARNING - ALL COMMANDS ARE NOT LOCKED DOWN.", kAllMessage,
     kAllMessage, kQuestion, kQuestion, true, true},
    {CMallowbyView::ID_LOCK_DECK, true, "Deck Lockdown", "Deck Lockdown Password", "WARNING - DECK IS LOCKED DOWN.",
     "WARNING - DECK IS NOT LOCKED DOWN.", kDeckMessage, kDeckMessage, kQuestion, kQuestion, true, true},
    {CMallowbyView::ID_WARN_ON_STOP, true, "Stop Lockdown", "Stop Password", "STOPPING OF AUTOMATION IS LOCKED",
     "STOPPING OF AUTOMATION IS NOT LOCKED",
     "If the system is playing or recording,\nyou can take your station off the air\nor kill a program (if one is "
     "being recorded).\nMake sure your automation program is idle/waiting\nand you won't interrupt any programming.",
     "You are about to warn people when\nthey try to stop this automation deck.\n\nDo you want someone to have to "
     "enter\na password to stop this Automation deck?",
     "Are you really sure you want to stop Automation?\n(Choose Cancel to double check your automation program "
     "before stopping it.)",
     kQuestion, false, true},
    {CMallowbyView::ID_WARN_ON_EXIT, false, "Warn On Exit", "Warn On Exit Password", "", "",
     "Please enter the current password\n\n\n\n",
     "This feature allows you to warn people,\nif they try to stop an Automation deck.\nIt also allows you to "
     "require a password\nto be entered before you can stop the deck.\n",
     kQuestion, kQuestion, false, true},
    {CMallowbyView::ID_WARN_IF_OVERWRITING, false, "Warn If Overwriting Playlist Name",
     "Warn If Overwriting Playlist Name Password", "WARNING - DON'T WARN IF OVERWRITING PLAYLIST NAME.",
     "WARNING - WARN IF OVERWRITING PLAYLIST NAME.", kOverwriteMessage, kOverwriteMessage, kQuestion, kQuestion, true,
     false},
};

// Null means the id is not a protection; callers also use this as a plain membership test.
const PROTECTION* FindProtection(int nId)
{
    for (const PROTECTION& protection : kProtections)
        if (protection.nId == nId)
            return &protection;
    return nullptr;
}
} // namespace

void CMallowbyView::ShowCommandLockRefusal()
{
    m_services.Message(kCommandLockText, kCommandLockCaption);
}

// Guards an operation on a locked deck. An unlocked deck agrees without asking; a locked one needs
// the password, and without a hook to ask for it the operation is refused.
bool CMallowbyView::ConfirmDeckLockdown(const std::string& operationText)
{
    if (!m_bDeckLockdown)
        return true;
    return m_hooks.AskPassword &&
           m_hooks.AskPassword("WARNING - THIS DECK IS LOCKED!", operationText, m_strDeckLockdownPassword);
}

// A missing hook counts as a cancelled prompt, so ToggleProtection then changes nothing.
bool CMallowbyView::RunPasswordPrompt(PASSWORD_PROMPT& prompt)
{
    return m_hooks.RunPasswordPrompt && m_hooks.RunPasswordPrompt(prompt);
}

// Tells whether the menu item is checked. An empty result means the id is not handled here, which
// is different from false, an item that is known but unchecked.
std::optional<bool> CMallowbyView::LockdownCheck(int nId) const
{
    switch (nId)
    {
    case ID_LOCK_LOGIC: return m_bLogicLockdown;
    case ID_LOCK_PLAY_COMMANDS: return m_bLockdownPlayCommands;
    case ID_LOCK_ALL_COMMANDS: return m_bLockdownAllCommands;
    case ID_LOCK_DECK: return m_bDeckLockdown;
    case ID_WARN_ON_STOP: return m_bStopLockdown;
    // This flag is not a member of the deck but is reached through hooks; without the hook it
    // reads as off.
    case ID_WARN_ON_EXIT: return m_hooks.GetWarnOnExit && m_hooks.GetWarnOnExit();
    case ID_WARN_IF_OVERWRITING: return m_bWarnIfOverwritingPlaylistName;
    // The pickers read the settings file, so its value is the one shown.
    case kIdUseOldPicker: return !m_services.pSettings || m_services.pSettings->GetBool(kAutomation, kUseOldPicker, true, true);
    default: return std::nullopt;
    }
}

// The edit lock can be chosen only while the deck runs; the other items known here are always
// available. An unknown id gives an empty result, as in LockdownCheck.
std::optional<bool> CMallowbyView::LockdownEnabled(int nId) const
{
    if (nId == ID_EDIT_LOCK)
        return IsRunning();
    if (FindProtection(nId) || nId == kIdUseOldPicker)
        return true;
    return std::nullopt;
}

// The result says whether the id belongs here, not whether anything changed: the edit lock on a
// stopped deck does nothing and still returns true.
bool CMallowbyView::OnLockdownCommand(int nId)
{
    if (nId == ID_EDIT_LOCK)
    {
        if (IsRunning())
        {
            // While this is set, SetNextLine refuses a new choice unless it is forced.
            m_Playlist.m_bLocked = m_Playlist.m_bLocked ? 0 : 1;
            UpdateTitle();
            // The editing keys follow the lock at once, not only when the deck next stops.
            if (m_pDisplay)
                m_pDisplay->UpdateControls();
        }
        return true;
    }
    if (nId == kIdUseOldPicker)
    {
        // The new value is the opposite of the one in the settings, not of the member, so it
        // matches what the menu showed. Without settings LockdownCheck reads true, and the choice
        // becomes false.
        m_bUseOldCommandSelectionDialog = !LockdownCheck(nId).value_or(true);
        if (m_services.pSettings)
            m_services.pSettings->PutString(kAutomation, kUseOldPicker, m_bUseOldCommandSelectionDialog ? "Yes" : "No");
        return true;
    }
    // This test also protects ToggleProtection, which uses the result of FindProtection without
    // checking it for null.
    if (!FindProtection(nId))
        return false;
    ToggleProtection(nId);
    return true;
}

// Switches one protection on or off. Switching off checks the stored password, if there is one;
// switching on lets the user set a new one. Each way out before the end leaves flag, password and
// settings as they were.
void CMallowbyView::ToggleProtection(int nId)
{
    const PROTECTION& protection = *FindProtection(nId);
    CIniCache* pStore = m_services.pSettings;
    const std::string section = protection.bDeckSection ? DeckSection() : std::string(kAutomation);
    // A local copy for pFlag to point at, since this flag lives behind hooks; it is handed back
    // through SetWarnOnExit at the end.
    bool bWarnOnExit = m_hooks.GetWarnOnExit && m_hooks.GetWarnOnExit();
    bool* pFlag = nullptr;
    switch (nId)
    {
    case ID_LOCK_LOGIC: pFlag = &m_bLogicLockdown; break;
    case ID_LOCK_PLAY_COMMANDS: pFlag = &m_bLockdownPlayCommands; break;
    case ID_LOCK_ALL_COMMANDS: pFlag = &m_bLockdownAllCommands; break;
    case ID_LOCK_DECK: pFlag = &m_bDeckLockdown; break;
    case ID_WARN_ON_STOP: pFlag = &m_bStopLockdown; break;
    case ID_WARN_ON_EXIT: pFlag = &bWarnOnExit; break;
    default: pFlag = &m_bWarnIfOverwritingPlaylistName; break;
    }

    // Passwords are read afresh at each toggle; no default is written.
    const std::string stored = pStore ? pStore->GetString(section, protection.pszPasswordKey, "", false) : std::string();
    std::string newValue = stored;
    bool bWritePassword = false;
    // The overwrite warning asks for confirmation even when no password is stored. The other
    // protections are switched off without a prompt in that case.
    const bool bConfirmAlways = nId == ID_WARN_IF_OVERWRITING;
    PASSWORD_PROMPT prompt;
    prompt.bFoldCase = protection.bFoldCase;
    if (*pFlag)
    {
        if (!stored.empty() || bConfirmAlways)
        {
            prompt.strTitle = protection.pszTitleOn;
            prompt.strMessage = protection.pszMessageOn;
            prompt.strQuestion = protection.pszQuestionOn;
            // With no password stored both are false, and the prompt is a plain confirmation.
            prompt.bUsePassword = prompt.bCheckPassword = !stored.empty();
            prompt.strStored = stored;
            if (!RunPasswordPrompt(prompt))
                return;
            // A password an older version kept in clear is kept as a hash from now on.
            if (IsClearDeckPassword(stored))
            {
                const std::string hash = MakeDeckPasswordValue(prompt.strEntered, protection.bFoldCase);
                // If no hash could be made, the stored value stays as it is and the protection is
                // still switched off.
                if (!hash.empty())
                {
                    newValue = hash;
                    bWritePassword = true;
                }
            }
        }
    }
    else
    {
        prompt.strTitle = protection.pszTitleOff;
        prompt.strMessage = protection.pszMessageOff;
        prompt.strQuestion = protection.pszQuestionOff;
        prompt.bShowCheckBox = true;
        // A password is chosen here rather than checked, so neither strStored nor bCheckPassword
        // is filled in.
        prompt.bUsePassword = !stored.empty();
        if (!RunPasswordPrompt(prompt))
            return;
        newValue = MakeDeckPasswordValue(prompt.strEntered, protection.bFoldCase);
        // An empty value is a failure only when something was entered; an empty entry goes on
        // without this message.
        if (!prompt.strEntered.empty() && newValue.empty())
        {
            // Without a hash the password would have to be kept in clear: nothing changes.
            m_services.Message("The password could not be stored.", "Error");
            return;
        }
        // Set for an empty entry too, so what was stored before is replaced in either case.
        bWritePassword = true;
    }
    if (bWritePassword)
    {
        if (pStore)
            pStore->PutString(section, protection.pszPasswordKey, newValue);
        // These two passwords are also held in members. ConfirmDeckLockdown compares against the
        // member, not the settings, so it would go on asking for the old password if only the
        // settings were written.
        if (nId == ID_LOCK_DECK)
            m_strDeckLockdownPassword = newValue;
        else if (nId == ID_WARN_ON_STOP)
            m_strStopPassword = newValue;
    }

    *pFlag = !*pFlag;
    // Written only after all prompts have passed, in the same section as the password.
    if (pStore)
        pStore->PutBool(section, protection.pszKey, *pFlag);
    if (nId == ID_WARN_ON_EXIT && m_hooks.SetWarnOnExit)
        m_hooks.SetWarnOnExit(*pFlag);
    if (protection.bUpdateStep && m_pDisplay)
        m_pDisplay->UpdateControls();
}
