// Send of the media log: the selected cuts go to a capture in-path with their story and record
// work files, optionally with an archive copy of the story.
#include "library/ui/CWaveLogView.h"

#include "shell/app/CQVApp.h"
#include "shell/services/SiteRecord.h"
#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "core/PathText.h"
#include "core/StationConfig.h"
#include "library/CaptureSend.h"
#include "library/IndexFields.h"
#include "library/tagIndexStruct.h"
#include "library/ui/CWaveLogList.h"
#include "core/CTextFileHeader.h"
#include "platform/PathMap.h"

#include <sys/stat.h>

namespace
{
// The length test keeps the substr start from going below zero for names under four characters.
// Case is ignored, so "Story.WAV" gives "Story", and a name that is just ".wav" gives an empty
// text.
std::string WithoutWav(const std::string& name)
{
    if (name.size() >= 4 && CompareNoCase(name.substr(name.size() - 4), ".wav") == 0)
        return name.substr(0, name.size() - 4);
    return name;
}

// The Year of the cut, or its TAG1 from its second dot on (all of it with fewer dots).
std::string YearOrTag(const CAudioFileHeader& header)
{
    if (!header.Year.empty())
        return header.Year;
    // The second dot itself stays in the result: "a.b.c" has its dots at 1 and 3 and gives ".c",
    // while "a.b" has no second dot and comes back whole.
    const size_t first = header.Tag1.find('.');
    const size_t second = first == std::string::npos ? std::string::npos : header.Tag1.find('.', first + 1);
    return second == std::string::npos ? header.Tag1 : header.Tag1.substr(second);
}

// An empty text counts as blank too, because the search then finds nothing.
bool IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

// Makes the folder and its parents from the top down, since mkdir creates one level at a time:
// "/a/b/c" makes "/a", "/a/b" and then "/a/b/c". The search starts at 1 so that the leading slash
// does not yield an empty name. For a folder that already exists mkdir just fails, and the walk
// goes on.
void MakeFolders(const std::string& folder)
{
    std::string path = ResolvePath(folder);
    for (size_t at = 1; (at = path.find('/', at)) != std::string::npos; ++at)
        ::mkdir(path.substr(0, at).c_str(), 0777);
    ::mkdir(path.c_str(), 0777);
}
} // namespace

// Asks for the destination, then for the story header, and only then sends the selected rows in
// order. A return before the loop leaves nothing sent; a return inside it leaves the earlier rows
// sent.
void CWaveLogView::OnSend()
{
    const std::vector<int> rows = ListedSelection();
    if (rows.empty() || !m_hooks.ChooseCaptureAlias || !m_hooks.EditStoryHeader)
        return;
    const std::string home = theApp.m_stationConfig.szHomeFolder;
    MakeFolders(home + "dbcapture/OUTLOG");
    std::string inPath, destinationLine;
    if (!m_hooks.ChooseCaptureAlias(inPath, destinationLine))
        return;
    // An empty folder would put the work files at the root of the file system.
    if (IsBlank(inPath))
    {
        ShowMessage("The capture destination has no in-path folder. Nothing was sent.");
        return;
    }
    inPath = AppendBackslash(inPath);
    MakeFolders(inPath);

    CTextFileHeader header;
    // The first selected row proposes the slug; a row without a record proposes an empty one.
    header.Slug = WithoutWav(m_pIndex->GetAt(rows.front()) ? m_pIndex->GetAt(rows.front())->strFileName : "");
    UpdateSelectedPath();
    if (!m_strSelectedPath.empty())
        if (const auto pCut = theApp.AudioFileHeaderCache().GetHeader(m_strSelectedPath, 99999999))
            header.User[8] = YearOrTag(*pCut);
    CaptureSend::SEND_CONTEXT context;
    context.strDestinationLine = destinationLine;
    bool bArchive = theApp.m_iniCache.GetBool("Web", "Archive To Filelog", true, true);
    context.publishTime = std::time(nullptr);
    if (!m_hooks.EditStoryHeader(destinationLine, header, context.strCommand, bArchive, context.publishTime))
        return;
    // Taken after the header dialog has closed, so time spent editing does not count. One value
    // serves the whole send: cut ids, work file paths and archive paths are built from it.
    context.sendTime = std::time(nullptr);
    const SITE_RECORD site = ReadSiteRecord(theApp.m_iniCache);
    context.strStationName = site.strName;
    context.nStationNumber = site.nNumber;
    context.strUserName = theApp.m_strUserName;
    // The lookup uses at most the first eight characters of the user name. A user who is not
    // listed leaves the number as the context set it up.
    if (const USER_ENTRY* pUser = UserListLookup(theApp.m_stationConfig, theApp.m_strUserName.substr(0, 8)))
        context.nUserNumber = pUser->nUserNumber;
    context.bLinkOriginal = theApp.m_bMedialogSendLinksOriginalPath;
    const auto format = static_cast<CaptureSend::IdFormat>(theApp.m_nPrependedCutIdFormat);

    // Rows already tried are reported however the send ends, also when it stops early.
    struct FailureReport
    {
        CWaveLogView& view;
        std::vector<std::string> failures;
        // Runs whenever OnSend leaves its scope, so the returns inside the loop reach it as well.
        // Their own message is shown first, then this list.
        ~FailureReport()
        {
            if (failures.empty())
                return;
            std::string text = "These cuts were not sent:";
            for (const std::string& failure : failures)
                text += "\n" + failure;
            view.ShowMessage(text);
        }
    } report{*this, {}};
    std::vector<std::string>& failures = report.failures;
    for (size_t n = 0; n < rows.size(); ++n)
    {
        const tagIndexStruct* pRecord = m_pIndex->GetAt(rows[n]);
        if (!pRecord)
            continue;
        // The edited slug names the first row alone. With A.wav and B.wav selected and the slug
        // "Top", the names are "Top" and "B".
        const std::string name = n == 0 ? header.Slug : WithoutWav(pRecord->strFileName);
        std::string cutId;
        if (format != CaptureSend::IdFormat::None)
        {
            const CaptureSend::COUNTER_RESULT counter =
                CaptureSend::TakeCutId(theApp.m_strPrependedCutIdFile, context.sendTime);
            // Each row takes its own id, so a counter that fails ends the send here, before this
            // row has written anything.
            if (!counter.bOk)
            {
                ShowError(counter.strError, "Fatal Error");
                return;
            }
            cutId = counter.strCutId;
        }
        // The base path carries no extension; the archive step appends ".wav" to it.
        const std::string base =
            CaptureSend::BasePath(format, inPath, cutId, CaptureSend::WorkName(name), context.sendTime);
        std::string error;
        if (!CaptureSend::SendRow(context, header, m_strCurrentFolder + pRecord->strFileName, base, error))
            failures.push_back(error);
        if (!bArchive)
            continue;
        // The archive path is built from the slug, so an empty one ends the send. SendRow has
        // already run for this row by now.
        if (header.Slug.empty())
        {
            ShowMessage("You must specify a Slug");
            return;
        }
        std::string folder;
        // The folder is asked for once per archived row, and declining it ends the send for the
        // rows that follow.
        if (!m_hooks.ChooseArchiveFolder || !m_hooks.ChooseArchiveFolder(folder))
            return;
        if (IsBlank(folder))
        {
            ShowMessage("No archive folder was chosen. The story was not archived.");
            return;
        }
        // The logged-in person counts only in secure mode and only with a name; otherwise the
        // program's user name owns the archive copy.
        const std::string owner =
            theApp.m_bSecureMode && !theApp.m_strLoggedInPerson.empty() ? theApp.m_strLoggedInPerson : theApp.m_strUserName;
        const std::string archive =
            CaptureSend::ArchivePath(AppendBackslash(folder), header.Slug, owner, context.sendTime);
        if (!CaptureSend::WriteArchive(archive, header, base + ".wav"))
        {
            ShowMessage(archive + " could not be written. The story was not archived.");
            return;
        }
    }
}
