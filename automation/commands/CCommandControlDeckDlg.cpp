/*
 * Holds the state and rules of the Control Deck dialog without drawing anything: the fields are
 * kept as public members, and Layout() derives from the operation and the name mode which of them
 * are open. The constructor brings incoming values into range and then runs the same change
 * handlers that a new selection runs, so a fresh dialog and an edited one follow the same rules.
 * Browsing takes two steps, GetBrowseStart for the initial values and OnBrowsed for the chosen
 * path. OnOK decides whether the typed line numbers can be accepted.
 */
#include "automation/commands/CCommandControlDeckDlg.h"

#include "automation/commands/CJumpCommand.h"
#include "automation/commands/CommandTypes.h"
#include "core/CFileName.h"

#include <strings.h>

namespace
{

bool EndsWithNoCase(const std::string& text, const char* ending)
{
    // The length test has to come first, as a text shorter than the ending would put the compare
    // pointer before its start. For "a.PLY" and ".ply", n is 4 and the compare starts at index 1,
    // giving true.
    const size_t n = std::char_traits<char>::length(ending);
    return text.size() >= n && ::strcasecmp(text.c_str() + text.size() - n, ending) == 0;
}

std::string FolderPart(const std::string& path)
{
    // Either slash counts as a separator and the last one is kept, so "D:\logs\music.txt" gives
    // "D:\logs\"; a bare file name gives an empty folder.
    const size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

} // namespace

// Deck, operation and shown line fall back to their first value when out of range. nLineShown
// already counts from 1, while nFailLine counts from 0 and is raised by one for display, so a
// stored 4 appears as "5".
CCommandControlDeckDlg::CCommandControlDeckDlg(int nDeck, int nOperation, int nLineShown, std::string name,
                                               int nDayOfWeek, int nNameMode, int nFailLine, std::string channelFilter,
                                               std::string label, int nDecks)
    : CCommandDlg(IDD, "Control Deck"), m_nDeck(nDeck >= 0 && nDeck < nDecks ? nDeck : 0),
      m_nOperation(nOperation >= 0 && nOperation <= 18 ? nOperation : 0),
      m_strLine(std::to_string(nLineShown >= 1 && nLineShown <= kPlaylistLines ? nLineShown : 1)),
      m_strName(name.empty() ? "playlist" : std::move(name)), m_nDayOfWeek(nDayOfWeek), m_nNameMode(nNameMode),
      m_strFailLine(std::to_string(nFailLine + 1)), m_strChannelFilter(std::move(channelFilter)),
      m_strLabel(std::move(label)), m_nDecks(nDecks)
{
    // Both marks are read from the name before the handler below runs, because that handler can
    // empty the name in mode 1.
    m_bCurrent = ::strcasecmp(m_strName.c_str(), "!CURRENT") == 0;
    m_bHotLoad = ::strcasecmp(m_strName.c_str(), "!VT") == 0;
    OnOperationChanged(m_nOperation);
}

const std::vector<std::string>& CCommandControlDeckDlg::OperationTexts()
{
    // The position in this list is the operation number that Layout, GetBrowseStart and OnBrowsed
    // switch on, so an entry may not be moved or inserted without changing them and the 0 to 18
    // range checks.
    static const std::vector<std::string> texts = {
        "Stop", "Start At Current Line", "Start At Specified Line", "Load And Start At First Line",
        "Load And Start At Specified Line", "Load", "Save", "Clear", "Import Music", "Import Traffic",
        "Build PlayList", "Move Current Line Up", "Move Current Line Down", "Dump Up (Stop, and restart up one line)",
        "Dump Down (Stop, and restart down one line)", "Fade To Stop", "Export Playlist To Wavefile",
        "Load And Start At Label", "Start At Label"};
    return texts;
}

const std::vector<std::string>& CCommandControlDeckDlg::DayTexts()
{
    // The empty first entry stands for day 0, which puts Sunday at 1 and Saturday at 7.
    static const std::vector<std::string> texts = {"",         "Sunday", "Monday",  "Tuesday",
                                                   "Wednesday", "Thursday", "Friday", "Saturday"};
    return texts;
}

CCommandControlDeckDlg::LAYOUT CCommandControlDeckDlg::Layout() const
{
    LAYOUT layout;
    // Operations that need no further field, such as 0 (Stop) or 7 (Clear), reach the default and
    // leave all of the layout closed.
    switch (m_nOperation)
    {
    case 2:
    case 11:
    case 12:
        layout.bLine = true;
        break;
    case 3:
    case 5:
    case 6:
        layout.bName = true;
        layout.strNameCaption = "Playlist:";
        break;
    case 4:
        layout.bLine = layout.bName = true;
        layout.strNameCaption = "Playlist:";
        break;
    case 8:
    case 9:
        // The formats are listed in the order of the name mode. In mode 1, the second format, the
        // name is not typed, so its field closes; OnFormatChanged empties it to match.
        layout.bName = m_nNameMode != 1;
        layout.bFormatShown = layout.bDay = true;
        layout.formats = {"Manual", "Marketron"};
        layout.strNameCaption = m_nOperation == 8 ? "Music Log:" : "Traffic Log:";
        break;
    case 10:
        layout.bName = m_nNameMode != 1;
        layout.bFormatShown = layout.bChannelFilterShown = true;
        layout.formats = {"Manual", "AUTO - MMDDYYYY.EXT"};
        layout.strNameCaption = "Playlist Log:";
        break;
    case 16:
        layout.bName = true;
        layout.strNameCaption = "Output Wav file:";
        break;
    case 17:
        layout.bName = layout.bLabel = true;
        layout.strNameCaption = "Playlist:";
        break;
    case 18:
        layout.bLabel = true;
        layout.strNameCaption = "Playlist:";
        break;
    default:
        break;
    }
    return layout;
}

void CCommandControlDeckDlg::OnOperationChanged(int nOperation)
{
    m_nOperation = nOperation >= 0 && nOperation <= 18 ? nOperation : 0;
    // Only the two imports and the build have formats. A mode left over from one of them would
    // otherwise stay set under an operation that shows no format list.
    if (m_nOperation != 8 && m_nOperation != 9 && m_nOperation != 10)
        m_nNameMode = 0;
    OnFormatChanged(m_nNameMode);
}

void CCommandControlDeckDlg::OnFormatChanged(int nMode)
{
    m_nNameMode = nMode;
    if (m_nNameMode == 1 && (m_nOperation == 8 || m_nOperation == 9 || m_nOperation == 10))
        m_strName.clear();
}

void CCommandControlDeckDlg::OnCurrent(bool bChecked)
{
    m_bCurrent = bChecked;
    // The two special names exclude each other, so checking one mark clears the other. Unchecking
    // leaves the name text as it is.
    if (bChecked)
    {
        m_strName = "!CURRENT";
        m_bHotLoad = false;
    }
}

void CCommandControlDeckDlg::OnHotLoad(bool bChecked)
{
    m_bHotLoad = bChecked;
    if (bChecked)
    {
        m_strName = "!VT";
        m_bCurrent = false;
    }
}

void CCommandControlDeckDlg::GetBrowseStart(std::string& folder, std::string& name, std::string& filter,
                                            const std::string& shared, const std::string& importMusicPath,
                                            const std::string& importTrafficPath) const
{
    folder.clear();
    name.clear();
    filter.clear();
    switch (m_nOperation)
    {
    case 3:
    case 4:
    case 5:
    case 6:
        folder = shared;
        name = m_strName.empty() ? "playlist" : m_strName;
        filter = "Play List Files (*.ply)|*.ply||";
        break;
    case 8:
    case 9:
        // The imports start in the folder of the configured import path, with its file name cut
        // off; the playlist operations start in the shared folder instead.
        folder = FolderPart(m_nOperation == 8 ? importMusicPath : importTrafficPath);
        name = m_strName.empty() ? "InputLog" : m_strName;
        filter = "Import Log Files (*.*)|*.*||";
        break;
    case 10:
        name = m_strName;
        filter = "Import Log Files (*.*)|*.*||";
        break;
    case 16:
        name = m_strName;
        filter = "Wav Files (*.wav)|*.wav||";
        break;
    default:
        break;
    }
}

void CCommandControlDeckDlg::OnBrowsed(const std::string& path)
{
    std::string name = path;
    // The ending is added before the folder is cut off, and a name already ending in it in any
    // case is left alone. With operation 5, "C:\Lists\Morning" becomes "Morning.ply".
    if (m_nOperation >= 3 && m_nOperation <= 6 && !EndsWithNoCase(name, ".ply"))
        name += ".ply";
    if (m_nOperation == 16 && !EndsWithNoCase(name, ".wav"))
        name += ".wav";
    // The wave export keeps the full path as chosen; the other operations store the bare file
    // name.
    if (m_nOperation != 16)
    {
        const size_t at = name.find_last_of("\\/");
        if (at != std::string::npos)
            name.erase(0, at + 1);
    }
    m_strName = name;
}

bool CCommandControlDeckDlg::OnOK()
{
    int nLine = 0;
    int nFail = 0;
    // The line number counts only when the operation opens its field, so text left in a closed
    // field cannot block the dialog. The fail line is checked for every operation. The parsed
    // values serve this test alone; the members stay text.
    const bool bLineOK = !Layout().bLine || (ParseIntegerField(m_strLine, nLine) && nLine >= 1 && nLine <= kPlaylistLines);
    if (!bLineOK || !ParseIntegerField(m_strFailLine, nFail) || nFail < 1 || nFail > kPlaylistLines)
    {
        // The limit is spelled out in the text, so it has to be changed together with
        // kPlaylistLines.
        if (MessageBox)
            MessageBox("Please enter an integer between 1 and 2400.", "Error");
        return false;
    }
    return true;
}
