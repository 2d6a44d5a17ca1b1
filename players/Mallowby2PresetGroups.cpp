// The console's preset groups: the eight show buttons, Next, Prev and Goto/Add, and Log in with
// the user's own preset file.
#include "players/CMallowby2Model.h"

#include "core/settings/CIniCache.h"
#include "players/CMallowby2UserSetup.h"

#include <fmt/printf.h>

#include <algorithm>

using namespace LiveAssistIds;

namespace
{
// Groups run from 0 to 999, which fits the three digits of the group caption.
constexpr int kLastGroup = 999;
} // namespace

// The playing flags belong to button positions, not to groups. Changing groups during playback
// would show another group's button as playing, so every browsing command asks here first.
bool CMallowby2Model::IsGroupChangeRefused()
{
    if (std::none_of(m_bPresetPlaying.begin(), m_bPresetPlaying.end(), [](bool b) { return b; }))
        return false;
    Message("You can't to a different Preset group while a Preset is playing.\nPlease stop the Preset first.");
    return true;
}

// Out-of-range numbers are clamped, not refused: 1200 becomes 999. The check for playing presets
// is left to the callers.
void CMallowby2Model::SetPresetGroup(int nGroup)
{
    m_nPresetGroup = std::clamp(nGroup, 0, kLastGroup);
    if (m_services.LoadPresetGroup)
        m_services.LoadPresetGroup(m_nPresetGroup);
}

void CMallowby2Model::SelectShow(int nShow)
{
    if (nShow < 0 || nShow >= kBanks)
        return;
    // With Ctrl held the click renames the show instead of opening it. The current group stays, so
    // this is allowed while a preset plays.
    if (IsCtrlDown())
    {
        RenameShow(nShow);
        if (m_services.LoadPresetGroup)
            m_services.LoadPresetGroup(m_nPresetGroup);
        return;
    }
    if (IsGroupChangeRefused())
        return;
    // Each show owns a hundred groups and opens at the first: show 3 goes to group 300.
    SetPresetGroup(nShow * 100);
}

// The name belongs to the show's first group, whichever group is on display. Cancelling the dialog
// changes nothing.
void CMallowby2Model::RenameShow(int nShow)
{
    const int nGroup = nShow * 100;
    std::string name = m_services.PresetGroupName ? m_services.PresetGroupName(nGroup) : std::string();
    if (!m_services.AskGroupName || !m_services.AskGroupName(name))
        return;
    if (m_services.SetPresetGroupName)
        m_services.SetPresetGroupName(nGroup, name);
    if (m_services.SavePresets)
        m_services.SavePresets();
    // Only named groups are written: an emptied name is written here, or the next reload of the
    // group would bring the old name back.
    const std::string presetFile = m_services.PresetFile ? m_services.PresetFile() : std::string();
    if (name.empty() && !presetFile.empty())
    {
        m_services.pStore->PutStringFromFile(fmt::sprintf("10Deck Preset%d", nGroup), "PresetName", "", presetFile);
        m_services.pStore->FlushFile(presetFile, true);
    }
}

// Steps upward to the next group that has a name. From 200 with 205 the next named one it lands on
// 205; if no later group is named it ends at 999.
void CMallowby2Model::OnNextGroup()
{
    if (IsGroupChangeRefused())
        return;
    int nGroup = m_nPresetGroup;
    while (nGroup < kLastGroup)
        if (++nGroup; m_services.PresetGroupName && !m_services.PresetGroupName(nGroup).empty())
            break;
    SetPresetGroup(nGroup);
}

// The mirror of OnNextGroup: with no named group below, it ends at group 0.
void CMallowby2Model::OnPreviousGroup()
{
    if (IsGroupChangeRefused())
        return;
    int nGroup = m_nPresetGroup;
    while (nGroup > 0)
        if (--nGroup; m_services.PresetGroupName && !m_services.PresetGroupName(nGroup).empty())
            break;
    SetPresetGroup(nGroup);
}

void CMallowby2Model::OnGotoGroup()
{
    if (IsGroupChangeRefused())
        return;
    int nGroup = m_nPresetGroup;
    if (m_services.ChooseGroup && m_services.ChooseGroup(nGroup))
        SetPresetGroup(nGroup);
}

void CMallowby2Model::OnLogin()
{
    LIVEASSIST_LOGIN login;
    // The folder name is appended directly, so the home folder must already end in a separator.
    login.strFolder = m_services.strHomeFolder + "MESSAGE/";
    login.strCancelCaption = "Log&out";
    if (!m_services.Login)
        return;
    // Log out, or a closed dialog: back to the workstation's own user.
    const bool bLoggedIn = m_services.Login(login);
    const std::string user = bLoggedIn ? login.strUser : m_services.strUserName;
    CMallowby2UserSetup setup(*m_services.pStore, m_services.strHomeFolder, m_services.strDefaultPlayPath);
    setup.m_strUser = user;
    setup.LoadUser(user);
    // Leaving the setup dialog without accepting returns before the console's user, group, folders
    // or preset file are touched.
    if (bLoggedIn && login.bShowSetup && (!m_services.RunUserSetup || !m_services.RunUserSetup(setup)))
        return;
    m_strUserName = user;
    if (m_pForm)
        m_pForm->SetText(kUserName, m_strUserName);
    m_nPresetGroup = setup.m_nDefaultPresetGroup;
    // Only folders 1 to 3 follow the user; folder 0 keeps its value.
    m_strFolder[1] = setup.m_strSongsPath;
    m_strFolder[2] = setup.m_strSpotsPath;
    m_strFolder[3] = setup.m_strNewsPath;
    setup.WriteUserFile();
    // The preset file has to be switched before all presets are loaded, or the load would still
    // use the previous user's file.
    if (m_services.SetPresetFile)
        m_services.SetPresetFile(user, CMallowby2UserSetup::UserFile(m_services.strHomeFolder, user));
    if (m_services.LoadAllPresets)
        m_services.LoadAllPresets();
    m_bRepaintAll = true;
}
