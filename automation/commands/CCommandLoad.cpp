// Load and Start and Hot Load.
#include "automation/commands/CCommandLoad.h"

#include "automation/AutomationServices.h"
#include "automation/commands/CCommandHotLoad.h"
#include "automation/commands/CJumpCommand.h"
#include "automation/playlist/CPlaylist.h"
#include "automation/commands/CommandTypes.h"
#include "automation/playlist/IPlaylistView.h"
#include "core/files/CFTPFile.h"
#include "core/CFileName.h"

#include <fmt/printf.h>

#include <algorithm>
#include <strings.h>

namespace
{

constexpr size_t kOldNameLength = 12;
constexpr int64_t kMacroOffsetSeconds = 22 * 3600;
constexpr char kMissingPlaylist[] =
    "This playlist has a LOAD AND START command that loads a\nplaylist \"%s\" WHICH DOES NOT EXIST.\n"
    "Be sure to recheck, edit that name and resave this playlist,\nor make sure you create the playlist that "
    "this playlist wants to call.";

void ReplaceAll(std::string& text, const std::string& macro, const std::string& value)
{
    for (size_t at = 0; (at = text.find(macro, at)) != std::string::npos; at += value.size())
        text.replace(at, macro.size(), value);
}

bool EndsWithPly(const std::string& name)
{
    return name.size() >= 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".ply") == 0;
}

} // namespace

std::string CCommandLoad::s_strDefaultName = "Playlist";

CCommandLoad::CCommandLoad() : m_strName(s_strDefaultName) {}

std::string CCommandLoad::ExpandDateMacros(std::string name, const CTime& now)
{
    // One date for every macro: a separate, later one for the year named next year's file with
    // this year's month and day in the small hours of 31 December.
    const CTime when = now + kMacroOffsetSeconds;
    ReplaceAll(name, "!DATE", "!MM!DD!YYYY");
    ReplaceAll(name, "!YYYY", fmt::sprintf("%04d", when.GetYear()));
    ReplaceAll(name, "!YY", fmt::sprintf("%02d", when.GetYear() % 100));
    ReplaceAll(name, "!MM", fmt::sprintf("%02d", when.GetMonth()));
    ReplaceAll(name, "!DD", fmt::sprintf("%02d", when.GetDay()));
    return name;
}

bool CCommandLoad::StaysInFolder(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() >= 2 && name[1] == ':'))
        return false;
    size_t start = 0;
    while (start <= name.size())
    {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

std::string CCommandLoad::PathNow(std::string* pName) const
{
    const AUTOMATION_SERVICES& services = m_pPlaylist->Services();
    const std::string name = ExpandDateMacros(m_strName, services.GetNow());
    if (pName)
        *pName = name;
    return services.SharedFilesFolder() + name;
}

void CCommandLoad::ReadAhead()
{
    if (!m_pPlaylist)
        return;
    // Once read, the file is looked at again only when the deck comes to this line, not on
    // every tick of the cut before it.
    const std::string path = PathNow();
    if (!m_loader.HasRead(path))
        m_loader.Continue(path, *m_pPlaylist);
}

int CCommandLoad::Process(int nLine)
{
    if (m_bDone)
    {
        LogStart(nLine);
        m_bDone = 0;
    }
    if (!m_pPlaylist)
        return 1;
    std::string name;
    const std::string path = PathNow(&name);
    // While the deck's channels play, its tick (which refills them) must not wait for a long
    // playlist: the deck stays on this line while the lines are made, a slice a tick. With
    // nothing playing the load is done at once.
    const bool bAtOnce = !m_pPlaylist->m_PlayEngine.IsPlaying();
    while (!m_loader.Continue(path, *m_pPlaylist))
        if (!bAtOnce)
            return 0;
    // Loading replaces every line, this one included: what is needed afterwards is copied first.
    CPlaylist* const pPlaylist = m_pPlaylist;
    const bool bLoaded = m_loader.Succeeded();
    LOADED_PLAYLIST loaded = m_loader.Take();
    // Until the new playlist is in the default file and started, the play state keeps naming
    // this line, running as the deck is (also when it was single-stepped and says stopped here:
    // the load starts the deck): a deck killed in between comes back on it and loads again
    // instead of coming back stopped. Run from a macro, the custom commands window or a line's
    // event, the line named is the one the deck stood on, which must not come back running.
    const std::string before = pPlaylist->PlayStateLine();
    const bool bLoadLine = pPlaylist->RunningItsLine() && !m_bRunningAsEvent;
    const uint8_t bWasSuppressed = pPlaylist->m_bSuppressPlayStateSave;
    pPlaylist->m_bSuppressPlayStateSave = 1;
    pPlaylist->Stop();
    if (!StaysInFolder(name))
        LogEvent(nLine, fmt::sprintf("Load and Start: %s lies outside the shared files folder.", path), 1);
    m_bDone = 1;
    if (!bLoaded)
    {
        LogEvent(nLine, fmt::sprintf("Error trying to Load playlist %s.", path), 1);
        pPlaylist->Clear();
        pPlaylist->m_nCurrentCommand = 0;
        pPlaylist->SaveToDefault();
    }
    else
    {
        pPlaylist->PutLoaded(path, loaded);
        pPlaylist->m_nCurrentCommand = 0;
        pPlaylist->Start();
        pPlaylist->NoteHandOver();
    }
    pPlaylist->m_bSuppressPlayStateSave = bWasSuppressed;
    // Written while the cut before this line played: here it is only renamed into place.
    if (bLoaded)
        pPlaylist->PutPreparedDefault(loaded, before, bLoadLine);
    pPlaylist->SavePlayState();
    if (IPlaylistView* pView = pPlaylist->m_pView)
    {
        pView->UpdateTitle();
        pView->RedrawRows(0, kPlaylistLines - 1);
    }
    return 1;
}

int CCommandLoad::Edit(int*)
{
    const AUTOMATION_SERVICES& services = Services();
    const std::string folder = services.SharedFilesFolder();
    std::string path = m_strName;
    if (!services.OpenFileDialog ||
        !services.OpenFileDialog("Load Playlist", "Play List Files (*.ply)|*.ply||", folder, path))
        return 0;
    std::string name = CFileName(path).GetFileName();
    if (!EndsWithPly(name))
        name += ".ply";
    m_strName = name;
    s_strDefaultName = name;
    if (!CFTPFile().FileExists(folder + name))
        services.Message(fmt::sprintf(kMissingPlaylist, name), "Playlist Doesn't Exist");
    return 1;
}

int CCommandLoad::GetType() const
{
    return kTypeLoad;
}

void CCommandLoad::GetName(std::string& text) const
{
    text = "Load and Start";
}

void CCommandLoad::GetParameters(std::string& text, int)
{
    text = m_strName;
}

int CCommandLoad::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    int nRead = position;
    m_strName = ReadBufferString(data, nRead, static_cast<int>(kOldNameLength) + 1);
    position += kOldRecordSize;
    return 1;
}

bool CCommandLoad::FitsOldRecord() const
{
    return m_strName.size() <= kOldNameLength;
}

int CCommandLoad::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    WriteOldTextRecord(buffer, position, m_strName, kOldNameLength);
    return 1;
}

int CCommandLoad::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    ReadTextTaggedRecord(data, position, end, kTagName, m_strName);
    return 1;
}

int CCommandLoad::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    WriteTextTaggedRecord(buffer, position, kTagName, m_strName);
    return 1;
}

// Hot Load

int CCommandHotLoad::Process(int)
{
    m_bDone = 1;
    Advance();
    return 1;
}

int CCommandHotLoad::Edit(int* pLine)
{
    if (m_nId < 0 && pLine)
        m_nId = *pLine + 1;
    if (!m_pPlaylist)
        return 1;
    std::vector<int> otherIds;
    for (int n = 0; n < m_pPlaylist->GetLineCount(); ++n)
    {
        const CPlaylistCommand* pOther = m_pPlaylist->GetLine(n);
        // The deck edits a copy of the line: the line it stands for is not another one.
        const bool bSelf = pOther == this || (pLine && n == *pLine);
        if (!bSelf && pOther->GetType() == kTypeHotLoad)
            otherIds.push_back(static_cast<const CCommandHotLoad*>(pOther)->m_nId);
    }
    const AUTOMATION_SERVICES& services = Services();
    CCommandHotLoadDlg dialog(m_nId, std::move(otherIds));
    if (!services.RunEditor || !services.RunEditor(dialog))
        return 0;
    m_nId = ParseLineField(dialog.m_strId);
    return 1;
}

int CCommandHotLoad::GetType() const
{
    return kTypeHotLoad;
}

void CCommandHotLoad::GetName(std::string& text) const
{
    text = "Hot Load (OBSOLETE - DO NOT USE)";
}

void CCommandHotLoad::GetParameters(std::string& text, int)
{
    text = fmt::sprintf("%d", m_nId);
}

int CCommandHotLoad::ReadOldRecord(std::span<const uint8_t> data, int& position)
{
    int nRead = position;
    m_nId = ReadBufferInt(data, nRead);
    position += kOldRecordSize;
    return 1;
}

int CCommandHotLoad::WriteOldRecord(RecordBuffer& buffer, int& position)
{
    int nField = ReserveOldRecord(buffer, position);
    WriteBufferInt(buffer, nField, m_nId);
    return 1;
}

int CCommandHotLoad::ReadTaggedRecord(std::span<const uint8_t> data, int& position, int, int end)
{
    m_nId = 0;
    ClearUnknownItems();
    ReadTaggedItems(data, position, end, [this](uint16_t tag, std::span<const uint8_t> field, int& at) {
        if (tag != kTagId)
            return false;
        m_nId = ReadBufferInt(field, at);
        return true;
    });
    return 1;
}

int CCommandHotLoad::WriteTaggedRecord(RecordBuffer& buffer, int& position)
{
    const int nHead = BeginTaggedRecord(buffer, position);
    PutTaggedInt(buffer, position, kTagId, m_nId);
    EndTaggedRecord(buffer, position, nHead);
    return 1;
}

CCommandHotLoadDlg::CCommandHotLoadDlg(int nId, std::vector<int> otherIds)
    : CCommandDlg(IDD, "Hot Load"), m_strId(std::to_string(nId)), m_otherIds(std::move(otherIds))
{
}

bool CCommandHotLoadDlg::OnOK()
{
    int nId = -1;
    if (!ParseIntegerField(m_strId, nId) || nId < 0 || nId > 9999)
    {
        if (MessageBox)
            MessageBox("Please enter an integer between 0 and 9999.", "Error");
        return false;
    }
    if (std::find(m_otherIds.begin(), m_otherIds.end(), nId) != m_otherIds.end())
    {
        if (MessageBox)
            MessageBox("This ID MUST be unique.\nPlease select a different ID.", "Error");
        return false;
    }
    return true;
}
