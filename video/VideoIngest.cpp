/*
 * Prepares one video ingest and hands it to an outside program. IngestVideoFile asks the user for
 * source, destination, mode and metadata through the host, collects the answers in an INGEST_JOB
 * and writes it with the settings to the job file. It then queues the newsroom messages, if they
 * are wanted, and starts the program with the job file's path as its argument. The small functions
 * before it build names, ids and paths. The order matters: the message number must be known before
 * the job is written, and the job must be on disk before anything is announced or started.
 */
#include "video/VideoIngest.h"

#include "audio/CAudioFileHeader.h"
#include "core/AudioFileTypes.h"
#include "core/files/CFTPFile.h"
#include "core/CFileString.h"
#include "core/FolderListFile.h"
#include "core/PathText.h"
#include "core/TextEncodings.h"
#include "newsroomlink/MosMessages.h"
#include "newsroomlink/NewsroomLists.h"
#include "platform/PathMap.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <sys/stat.h>

#include <algorithm>

namespace
{

constexpr const char* kJobExistsQuestion =
    "There is an Ingest already in progress.\nYou can't start another Ingest until the first one is done.\n\n"
    "If you know that the last one isn't running any more\nthen you can overwrite the file, and start a new one.\n"
    "But beware that if there is one already running,\nthen it won't run correctly.\n\n"
    "Would you like to try to start the new one anyway?\n\n"
    "Yes = Delete existing dat file and start a new one.\nNo  = Wait and try again later.";
constexpr const char* kVideoTypes = "avi|mpg|mov|mp4|mxf";

// Text of blanks alone gives an empty string; blanks between words stay.
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A value may not add a line to the job file.
std::string OneLine(std::string value)
{
    // Each character is replaced by one blank, so a CR LF pair turns into two.
    std::replace(value.begin(), value.end(), '\r', ' ');
    std::replace(value.begin(), value.end(), '\n', ' ');
    return value;
}

// "clip.v2.mov" gives "clip.v2"; a name without a dot comes back whole.
std::string UpToLastDot(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The form in which two folders are compared, so that '\' against '/' or a missing end separator
// makes no difference.
std::string SameSeparators(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return AppendBackslash(path);
}

} // namespace

// The four characters that cannot stay in the name become '_', after the blanks at both ends are
// gone: " News: a/b.mov " gives "News_ a_b.mov".
std::string CleanIngestFileName(const std::string& name)
{
    std::string clean = Trim(name);
    for (char& c : clean)
        if (c == ':' || c == ',' || c == '/' || c == '\\')
            c = '_';
    return clean;
}

// Source "clip.mov", placeholder "PH_12" and prefix "PH_" give "clip_12.mpg". The prefix comes off
// only at the start of the name and with the same letter case.
std::string PlaceHolderDestinationName(const std::string& sourceName, const std::string& placeHolderName,
                                       const std::string& prefix)
{
    std::string name = placeHolderName;
    if (!prefix.empty() && name.compare(0, prefix.size(), prefix) == 0)
        name = name.substr(prefix.size());
    // Characters, not bytes: a name in another script is never cut inside a character.
    const size_t length = Utf8Length(sourceName);
    // Drops the last four characters, which is a dot and a three-letter extension. A source name
    // of four characters or fewer leaves an empty stem, and the result then begins with '_'.
    const std::string stem = length > 4 ? Utf8Left(sourceName, length - 4) : std::string();
    return fmt::sprintf("%s_%s.mpg", stem, name);
}

// The date and time parts are padded with zeros to a fixed width, so the ids of one source sort by
// time; at 9:05:07 the id ends in "__09_05_07".
std::string NewsroomFileId(const std::string& sourceName, const CTime& time)
{
    return fmt::sprintf("%s_%04d_%02d_%02d__%02d_%02d_%02d", UpToLastDot(sourceName), time.GetYear(), time.GetMonth(),
                        time.GetDay(), time.GetHour(), time.GetMinute(), time.GetSecond());
}

std::string IngestReportFile(const std::string& homeFolder, const CTime& time)
{
    static const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // GetDayOfWeek counts from 1 for Sunday, hence the - 1. The name carries only the weekday, so
    // the same seven log files come round every week.
    return AppendBackslash(homeFolder) + "USERS/Ingest_Logs/" + kDays[(time.GetDayOfWeek() - 1) % 7] + ".log";
}

// An empty result can mean that the table did not open, that no line names the folder, or that the
// line lists no output folders. IngestVideoFile treats all three alike and stops.
std::vector<std::string> GetIngestOutputPaths(const std::string& tableFile, const std::string& folder)
{
    std::vector<std::string> folders;
    CFileString file;
    if (!file.Open(tableFile, CFile::modeRead | CFile::shareDenyNone))
        return folders;
    const std::string wanted = SameSeparators(folder);
    std::string line;
    while (file.ReadString(line))
    {
        // Lines that do not parse are skipped, and the first line whose path matches decides;
        // later ones for the same folder are not read.
        const auto parsed = ParseFolderListLine(line);
        if (!parsed || CompareNoCase(SameSeparators(parsed->strPath), wanted) != 0)
            continue;
        folders = parsed->extraFolders;
        break;
    }
    file.Close();
    return folders;
}

// Writes the job as "key=value" lines in three parts: the head, the metadata written by the header
// object, and the tail. False means that the file did not open or that the metadata could not be
// written.
bool WriteIngestJobFile(const INGEST_SETTINGS& s, const INGEST_JOB& job, CAudioFileHeader& header)
{
    // Any mode other than the three named here is written as "IngestAndUpdate".
    const char* const pszMode = job.nMode == kIngestNoUpdate      ? "IngestNoUpdate"
                                : job.nMode == kIngestAllFiles    ? "IngestAllFiles"
                                : job.nMode == kIngestToPlaceHolder ? "IngestToPlaceHolder"
                                                                    : "IngestAndUpdate";
    std::string outputs;
    // Folders are joined by ';' with none at the end, so two folders give "first;second".
    for (size_t n = 0; n < job.outputFolders.size(); ++n)
        outputs += (n ? ";" : "") + job.outputFolders[n];
    const auto flag = [](bool b) { return b ? '1' : '0'; };
    const auto line = [](const std::string& key, const std::string& value) { return key + "=" + OneLine(value) + "\n"; };
    const bool bNewsMaker = s.nIngestMosProvider == kIngestMosNewsMaker;

    std::string head;
    head += line("SrceFolder", job.strSourceFolder);
    head += line("SrceFilename", job.strSourceName);
    head += line("OutputPath", outputs);
    head += line("DestFilename", job.strDestinationName);
    // The mode line is a bare word without a key or '='.
    head += std::string(pszMode) + "\n";
    head += line("ReportFilename", job.strReportFile);
    head += fmt::sprintf("BatchIngestRequiresNewMetadata=%c\n", flag(s.bBatchRequiresNewMetadata));
    head += fmt::sprintf("SingleIngestRequiresNewMetadata=%c\n", flag(s.bSingleRequiresNewMetadata));
    head += fmt::sprintf("VideoMode=%d\n", s.nVideoMode);
    head += fmt::sprintf("NewsMakerEnable=%d\n", s.nIngestMosProvider != kIngestMosNone ? 1 : 0);
    head += fmt::sprintf("MOSProvider=%d\n", s.nIngestMosProvider);
    head += line("NewsMakerServer", s.strNewsMakerServer);
    head += line("NewsMakerUser", s.strNewsMakerUser);
    // The password goes only to the one system that logs in with it.
    head += line("NewsMakerPassword", bNewsMaker ? s.strNewsMakerPassword : std::string());
    head += line("NewsMakerDescription", s.strNewsMakerDescription);
    head += line("NewsMakerDomain", s.strNewsMakerDomain);
    head += line("NewsMakerID", job.strNewsroomFileId);
    head += fmt::sprintf("StradisVideoStandard=%d\n", s.nStradisStandard);
    // The head ends by opening the block that WriteMtx fills; the tail starts with "MtxEnd" to
    // close it. The three writes below must therefore keep their order.
    head += "\nMtxBegin\n";

    std::string tail = "MtxEnd\n";
    tail += fmt::sprintf("GFSProvider=%d\n", s.nGrabFrameShotProvider);
    tail += line("GFSExe", s.strGrabFrameShotExe);
    tail += fmt::sprintf("GrabFrameShot=%d\n", s.nGrabFrameShot);
    tail += fmt::sprintf("GFSHeight=%d\n", s.nGrabFrameShotHeight);
    tail += fmt::sprintf("GFSWidth=%d\n", s.nGrabFrameShotWidth);
    tail += fmt::sprintf("DeleteSrceWhenDone=%c\n", flag(job.bDeleteSourceWhenDone));
    tail += fmt::sprintf("PrescanFile=%c\n", flag(job.bPrescan));
    tail += fmt::sprintf("TVMode=%c\n", flag(s.bTVMode));
    tail += line("MosID", s.strMosId);
    tail += line("MosID", s.strNcsId);
    tail += fmt::sprintf("MessageID=%d\n", job.nMessageId);
    tail += line("strRoID", job.strRoId);
    tail += line("strStoryID", job.strStoryId);
    tail += line("strObjID", job.strObjId);
    tail += line("strMosAbstract", job.strMosAbstract);
    tail += line("strMosStatus", job.strMosStatus);
    tail += fmt::sprintf("bIngestSendsMosMessagesViaQV=%d\n", s.bIngestSendsMosViaQV ? 1 : 0);
    tail += line("strTCPIPCommandServerPcAddress", s.strCommandServerAddress);
    tail += fmt::sprintf("strTCPIPCommandPort=%d\n", s.nCommandServerPort);

    CFileString file;
    if (!file.Open(s.strJobFile, CFile::modeCreate | CFile::modeWrite))
        return false;
    // WriteString ends each line in CR LF. The job holds the newsroom login: readable by this
    // user only.
    ::chmod(ResolvePath(s.strJobFile).c_str(), S_IRUSR | S_IWUSR);
    file.WriteString(head);
    const bool bMetadata = header.WriteMtx(file, s.metadata);
    // The tail is written even when the metadata failed, so the block is closed in either case;
    // the failure reaches the caller through the return value.
    file.WriteString(tail);
    file.Close();
    return bMetadata;
}

CVideoIngest::CVideoIngest(IIngestHost& host, INGEST_SETTINGS settings, std::string ingestFromPath)
    : m_host(host), m_settings(std::move(settings)), m_strIngestFromPath(std::move(ingestFromPath))
{
}

// Returns true once the outside program has been started, which does not mean that the ingest is
// done. Whenever the user cancels or a step fails the method returns at once with false. Nothing
// is written to the job file until all questions are answered, though an existing one may already
// have been removed by then.
bool CVideoIngest::IngestVideoFile(bool bDeleteSourceWhenDone)
{
    const INGEST_SETTINGS& s = m_settings;
    m_host.PollNewsMakerEvents();

    CFTPFile files;
    // A job file that is present stands for an ingest in progress. Nobody can tell from here
    // whether that ingest is still running, so the user decides; on yes the old file is removed at
    // once, before the other questions.
    if (files.FileExists(s.strJobFile))
    {
        if (!m_host.AskYesNo(kJobExistsQuestion))
            return false;
        files.Remove(s.strJobFile);
    }

    if (m_strIngestFromPath.empty())
        m_strIngestFromPath = "C:\\";
    m_strIngestFromPath = AppendBackslash(m_strIngestFromPath);
    std::string sourceFolder = m_strIngestFromPath;
    std::string sourceName = "*.*";
    // Folder and name go in as the starting folder and the "*.*" pattern and are then used as the
    // user's choice.
    if (!m_host.ChooseSourceFile(s.bTVMode ? kVideoTypes : kProgramAudioFileTypes, sourceFolder, sourceName))
        return false;
    sourceFolder = AppendBackslash(sourceFolder);
    // Stored straight away, so the folder is remembered even when the user cancels a later step.
    m_strIngestFromPath = sourceFolder;
    m_host.StoreIngestFromPath(sourceFolder);
    const std::string sourcePath = sourceFolder + sourceName;

    std::string destinationFolder;
    if (!m_host.ChooseDestination(sourceFolder, destinationFolder))
        return false;
    // The chosen destination is only the key into the output table; the files go to the folders
    // listed there for it.
    const std::vector<std::string> outputs = GetIngestOutputPaths(s.strOutputTable, destinationFolder);
    if (outputs.empty())
    {
        m_host.ShowError("There are no Output paths specified for this Alias.");
        return false;
    }
    std::string joined;
    for (size_t n = 0; n < outputs.size(); ++n)
        joined += (n ? ";" : "") + outputs[n];

    const int nMode = m_host.RunIngestDialog(sourcePath, joined);
    // Any value outside the mode range counts as a cancel. The test relies on kIngestAndUpdate
    // being the lowest mode and kIngestToPlaceHolder the highest.
    if (nMode < kIngestAndUpdate || nMode > kIngestToPlaceHolder)
        return false;
    const bool bPrescan = m_host.ReadPrescan();

    // A source that cannot be read starts from an empty header, never the last ingest's.
    auto pHeader = std::make_shared<CAudioFileHeader>();
    if (!pHeader->Read(sourcePath, s.metadata))
        pHeader = std::make_shared<CAudioFileHeader>();
    // The member refers to the same header object as pHeader, so the changes made below show
    // through it too.
    m_pHeader = pHeader;

    const bool bNewsroom = s.nNewsroomProvider != kIngestMosNone;
    const NM_PLACE_HOLDER* pPlaceHolder = nullptr;
    std::string newsroomFileId;
    std::string proposedName;
    if (bNewsroom && nMode == kIngestToPlaceHolder)
    {
        m_host.PrepareRundowns();
        const NM_RUN_DOWN* pRundown = m_host.PickRundown();
        if (!pRundown)
            return false;
        // The placeholder is used through this pointer until the end of the method and is not
        // copied. The host must keep the rundown's items in place until then.
        pPlaceHolder =
            m_host.PickPlaceHolder(*pRundown, fmt::sprintf("Select Place Holder Filename For: %s", sourceName));
        if (!pPlaceHolder)
            return false;
        // The item's newsroom ID names the file and is its newsroom file ID.
        proposedName = PlaceHolderDestinationName(sourceName, pPlaceHolder->Id, s.strPlaceHolderPrefix);
        newsroomFileId = pPlaceHolder->Id;
        pHeader->NewsMakerFileID = newsroomFileId;
        pHeader->NewsMakerStatus = pPlaceHolder->Status;
    }

    // One reading of the host's clock serves the file id, the object's time and the status
    // message, so that the three agree.
    const CTime ingestTime = m_host.Now();
    if (bNewsroom && nMode != kIngestToPlaceHolder)
    {
        // Without a placeholder there is no newsroom id to take over, so one is made from the
        // source name and the time.
        newsroomFileId = NewsroomFileId(sourceName, ingestTime);
        pHeader->NewsMakerFileID = newsroomFileId;
        pHeader->NewsMakerStatus = "READY";
    }

    const std::string firstOutput = outputs.front();
    std::string fileName = CleanIngestFileName(nMode == kIngestToPlaceHolder ? proposedName : sourceName);
    if (pPlaceHolder)
    {
        // An empty newsroom text does not overwrite the description or tag that came from the
        // source file.
        if (!pPlaceHolder->Abstract.empty())
            pHeader->Description = pPlaceHolder->Abstract;
        if (!pPlaceHolder->Tag1.empty())
            pHeader->Tag1 = pPlaceHolder->Tag1;
    }
    // Only these two modes open the metadata editor; the other two keep the header as it stands
    // and the cleaned source name.
    if (nMode == kIngestAndUpdate || nMode == kIngestToPlaceHolder)
    {
        if (!m_host.EditMetadata(*pHeader, sourceFolder, firstOutput, fileName, nMode == kIngestAndUpdate ? 2 : 3))
            return false;
        // Cleaned a second time because the editor is given the name and may hand back another
        // one.
        fileName = CleanIngestFileName(fileName);
    }
    const std::string destinationName = fileName;
    // Only the first output folder makes up the announced path. Nothing is put between the two
    // parts, so the folder must already end in a separator.
    m_strDestinationPath = firstOutput + destinationName;
    // Set again after the editor, which had the whole header in its hands. The status a
    // placeholder brought along is visible up to that point only and becomes "READY" here.
    pHeader->NewsMakerFileID = newsroomFileId;
    pHeader->NewsMakerStatus = "READY";

    // MOS and NewsMaker answers are read without decoding, so a placeholder's texts from them are
    // XML text already; Rundown Creator's are JSON text and are escaped as local ones are.
    const bool bNewsroomXml =
        s.nNewsroomProvider == kIngestMosRossMos || s.nNewsroomProvider == kIngestMosNewsMaker;
    MOS_OBJECT_ANNOUNCEMENT object;
    object.strSlug = UpToLastDot(sourceName);
    object.strPath = m_strDestinationPath;
    object.time = ingestTime;
    if (pPlaceHolder)
    {
        // A placeholder keeps its own object id, so the messages refer to the item the newsroom
        // already has; without one the new file id takes that place.
        object.strObjectId = pPlaceHolder->ObjectId;
        object.bObjectIdFromNewsroom = bNewsroomXml;
        // The newsroom's own abstract of the object (MOS), else the placeholder's abstract (the
        // other newsroom systems have no object abstract), else the slug.
        const std::string& abstract =
            !pPlaceHolder->MosAbstract.empty() ? pPlaceHolder->MosAbstract : pPlaceHolder->Abstract;
        object.strAbstract = abstract.empty() ? object.strSlug : abstract;
        object.bAbstractFromNewsroom = bNewsroomXml && !abstract.empty();
    }
    else
    {
        object.strObjectId = newsroomFileId;
        object.strAbstract = object.strSlug;
    }
    // "UPDATED" needs both a placeholder and messages sent before ingesting; all other cases are
    // written as "NEW".
    const std::string mosStatus = s.bSendMosBeforeIngesting && pPlaceHolder ? "UPDATED" : "NEW";

    INGEST_JOB job;
    job.strSourceFolder = m_strIngestFromPath;
    job.strSourceName = sourceName;
    job.outputFolders = outputs;
    job.strDestinationName = destinationName;
    job.nMode = nMode;
    job.strReportFile = IngestReportFile(s.strHomeFolder, CTime::GetCurrentTime());
    job.strNewsroomFileId = newsroomFileId;
    job.bDeleteSourceWhenDone = bDeleteSourceWhenDone;
    job.bPrescan = bPrescan;
    if (pPlaceHolder)
    {
        job.strRoId = pPlaceHolder->RunningOrderId;
        job.strStoryId = pPlaceHolder->StoryId;
    }
    // The job gets the same id, abstract and status that were settled above, so what the outside
    // program is told matches what is announced here.
    job.strObjId = object.strObjectId;
    job.strMosAbstract = object.strAbstract;
    job.strMosStatus = mosStatus;

    {
        // The job file is opened first, so that a refused file takes no message number.
        CFileString probe;
        if (!probe.Open(s.strJobFile, CFile::modeCreate | CFile::modeWrite))
        {
            m_host.ShowError(fmt::sprintf("We can't open %s", s.strJobFile));
            return false;
        }
        probe.Close();
    }
    // Cuts the report path after its last separator, so ".../Ingest_Logs/Monday.log" leaves
    // ".../Ingest_Logs/" to be created.
    files.CreateDirectoryPath(job.strReportFile.substr(0, job.strReportFile.find_last_of("/\\") + 1));
    // Taken after the probe and before the job is written, because the job file carries the
    // number.
    job.nMessageId = m_host.TakeMessageId();
    // The outside ingest sends its messages under this number: one not on disk could be given again.
    if (job.nMessageId == 0)
    {
        m_host.ShowError("We can't save the MOS message number: the ingest was not started.");
        return false;
    }
    if (!WriteIngestJobFile(s, job, *pHeader))
    {
        m_host.ShowError(fmt::sprintf("We can't open %s", s.strJobFile));
        return false;
    }
    // Only an ingest that will run is announced: a refused one would leave the newsroom an item
    // marked ready with no media behind it.
    if (s.bSendMosBeforeIngesting)
    {
        m_host.QueueMosMessage(MosObjBody(object));
        // The status message concerns an existing newsroom item, so it is queued only when a
        // placeholder was picked, and after the object itself.
        if (pPlaceHolder)
            m_host.QueueNcsMessage(MosElementStatBody(*pPlaceHolder, object, ingestTime));
    }

    const std::string program = AppendBackslash(s.strHomeFolder) + s.strProgramName;
    // The job file's path is the only argument; everything else the program needs from here is in
    // that file.
    if (!m_host.StartProgram({program, "DatFilename=" + s.strJobFile}))
    {
        m_host.ShowError(fmt::sprintf("We can't start %s", program));
        return false;
    }
    return true;
}
