/*
 * Runs CVideoIngest from start to finish in a temporary folder and checks what it leaves behind:
 * the job file, the messages queued for the newsroom, the calls made to the host and the arguments
 * the started program received. TestIngestHost answers from its fields and records what it is
 * told, while VideoIngestTest supplies the folders, the output table and a shell script as the
 * ingest program. A test sets host and settings, writes the source file, calls IngestVideoFile and
 * then reads the job. A leftover job file raises a question, so tests that ingest repeatedly
 * remove it between runs unless that question is their subject.
 */
#include "audio/CAudioFileHeader.h"
#include "core/MakerAddresses.h"
#include "newsroomlink/CNewsMakerLink.h"
#include "newsroomlink/CRundownCreatorLink.h"
#include "newsroomlink/MosMessages.h"
#include "newsroomlink/NewsroomLists.h"
#include "peers/HttpServerPeer.h"
#include "peers/SoapServerPeer.h"
#include "platform/Processes.h"
#include "support/TestFolder.h"
#include "video/IngestIndexJob.h"
#include "video/VideoIngest.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

// Binary mode keeps CR LF as it stands on disk. A file that cannot be opened reads as an empty
// string, so callers that must tell missing from empty check for existence themselves.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces an existing file. The stream is a temporary, so the text is flushed and the file closed
// by the end of the statement, before the ingest looks at it.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Gives one entry per separator found and drops the text after the last one: "a\r\nb" yields just
// "a". The tests rely on this to count separators. The separator must not be empty, or start would
// never move on.
std::vector<std::string> Lines(const std::string& text, const std::string& separator)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start))
    {
        lines.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return lines;
}

// The program's side of an ingest, answered by the test; the ingest program itself is a real
// shell stand-in that records its arguments and a copy of the job file.
class TestIngestHost : public IIngestHost
{
public:
    // A fixed moment, so names and dates built from it can be compared exactly: the file id ends
    // in 2021_03_04__05_06_07 and the message's ModTime is 20210304050607.
    CTime Now() override { return CTime(2021, 3, 4, 5, 6, 7); }
    bool AskYesNo(const std::string& text) override
    {
        questions.push_back(text);
        return bYes;
    }
    void ShowError(const std::string& text) override { errors.push_back(text); }
    bool ChooseSourceFile(const std::string&, std::string& folder, std::string& name) override
    {
        folder = sourceFolder;
        name = sourceName;
        return true;
    }
    bool ChooseDestination(const std::string&, std::string& folder) override
    {
        folder = destination;
        return true;
    }
    // Keeps the two texts of the latest call only, and answers with the mode the test has chosen.
    int RunIngestDialog(const std::string& fromText, const std::string& toText) override
    {
        dialogTexts = {fromText, toText};
        return nMode;
    }
    bool ReadPrescan() override { return true; }
    void StoreIngestFromPath(const std::string& folder) override { storedFrom = folder; }
    bool EditMetadata(CAudioFileHeader&, const std::string&, const std::string& outputFolder, std::string& fileName,
                      int nEditorMode) override
    {
        edits.push_back(std::to_string(nEditorMode) + " " + outputFolder + " " + fileName);
        return true;
    }
    // Returns the address of the host's own member, as PickPlaceHolder does, so the host has to
    // outlive whatever the ingest does with the pointer.
    const NM_RUN_DOWN* PickRundown() override { return &rundown; }
    const NM_PLACE_HOLDER* PickPlaceHolder(const NM_RUN_DOWN&, const std::string& caption) override
    {
        captions.push_back(caption);
        return &placeHolder;
    }
    void QueueMosMessage(const std::string& body) override { mos.push_back(body); }
    void QueueNcsMessage(const std::string& body) override { ncs.push_back(body); }
    // Zero means that no number could be stored, and nMessageId then stays put. Otherwise the
    // counter goes up first: from 41 the first ingest gets 42.
    int TakeMessageId() override { return bMessageIdStored ? ++nMessageId : 0; }
    // Waits for the program to end, so the script's captured files are complete when
    // IngestVideoFile returns. The exit code of the script is that of its last command, the copy
    // of the job, so a failed copy counts as a failed start.
    bool StartProgram(const std::vector<std::string>& args) override
    {
        CProcessHandle program = RunProgramArguments(args);
        return program.IsValid() && program.Wait() == 0;
    }

    bool bYes = true;
    std::string sourceFolder, sourceName, destination, storedFrom;
    int nMode = kIngestNoUpdate;
    int nMessageId = 41;
    bool bMessageIdStored = true;
    NM_RUN_DOWN rundown;
    NM_PLACE_HOLDER placeHolder;
    std::vector<std::string> questions, errors, edits, captions, mos, ncs, dialogTexts;
};

// Starts each test with settings and a host that let an ingest through once the test has named and
// written a source file. The tests then change just the fields their case is about.
class VideoIngestTest : public ::testing::Test
{
protected:
    VideoIngestTest()
    {
        settings.strHomeFolder = folder.Path("home/");
        settings.strJobFile = folder.Path("sysdat/") + "Ingest.dat";
        settings.strOutputTable = folder.Path("home/") + "Ingest32.dat";
        settings.strMosId = "quill.mos";
        settings.strNcsId = "ncs.station";
        settings.nIngestMosProvider = kIngestMosNewsMaker;
        settings.strNewsMakerPassword = "secret";
        host.sourceFolder = folder.Path("src/");
        host.destination = folder.Path("alias/");
        // The row whose middle field equals host.destination supplies the output folders. Here
        // that is the second row, giving A\;B\;C\, while the first row shows that another folder's
        // entry is passed over.
        WriteFile(settings.strOutputTable,
                  "Other;" + folder.Path("elsewhere/") + ";X\\\r\nNews;" + host.destination + ";A\\;B\\;C\\\r\n");
        const std::string program = settings.strHomeFolder + "Tallwick.exe";
        // The script writes to a capture folder beside itself: argv gets its own path and its
        // arguments, one to a line, and job gets a copy of the file named after DatFilename=. The
        // copy is made while the program runs, so it shows what an ingest program would have read
        // at that moment.
        WriteFile(program, "#!/bin/sh\nout=\"$(dirname \"$0\")/capture\"\nmkdir -p \"$out\"\n"
                           "printf '%s\\n' \"$0\" \"$@\" > \"$out/argv\"\ncp \"${1#DatFilename=}\" \"$out/job\"\n");
        // Sets the mode to owner read, write and execute; without the execute bit the script could
        // not be started.
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    // What the script last wrote under this name. The files stay in place between ingests of one
    // test, so they may come from an earlier run if the latest one started nothing.
    std::string Captured(const std::string& name) { return ReadFile(folder.Path("home/capture/") + name); }

    TestFolder folder;
    INGEST_SETTINGS settings;
    TestIngestHost host;
};

// The job's keys in their order; the metadata block between its markers is left out.
std::vector<std::string> JobKeys(const std::string& job)
{
    std::vector<std::string> keys;
    bool bInBlock = false;
    for (const std::string& line : Lines(job, "\r\n"))
    {
        // The end marker is tested before the line is kept and the begin marker after it, so both
        // markers appear in the result while the lines between them do not.
        if (line == "MtxEnd")
            bInBlock = false;
        // A line without an equals sign is kept whole, because substr then runs to the end. A
        // blank line therefore gives an empty key.
        if (!bInBlock)
            keys.push_back(line.substr(0, line.find('=')));
        if (line == "MtxBegin")
            bInBlock = true;
    }
    return keys;
}

// The host and settings live through all three rounds, so each round renews the mode, the source,
// the provider and the recorded edits, and takes the message number it starts from as its
// baseline.
TEST_F(VideoIngestTest, TheJobFileListsEveryValueInOrderAndTheProgramGetsItsPath)
{
    struct CASE
    {
        int nMode;
        int nNewsroomProvider;
        const char* pszSource;
        const char* pszModeWord;
        const char* pszDestination;
        const char* pszNewsroomId;
        const char* pszEdit;
    };
    // In the first two cases the comma becomes an underscore and the leading space goes, but just
    // in the destination name; the source name must still match the file on disk. The third case
    // alone expects a newsroom id, made of the file's stem and the fixed time, and a call to the
    // metadata editor, in mode 2.
    const CASE cases[] = {
        {kIngestNoUpdate, 0, " news, part 1.mpg", "IngestNoUpdate", "news_ part 1.mpg", "", ""},
        {kIngestAllFiles, 0, " news, part 1.mpg", "IngestAllFiles", "news_ part 1.mpg", "", ""},
        {kIngestAndUpdate, 1, "clip.mpg", "IngestAndUpdate", "clip.mpg", "clip_2021_03_04__05_06_07", "2 A\\ clip.mpg"},
    };
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.pszModeWord);
        host.nMode = c.nMode;
        host.sourceName = c.pszSource;
        host.edits.clear();
        settings.nNewsroomProvider = c.nNewsroomProvider;
        WriteFile(host.sourceFolder + c.pszSource, "not really video");
        // The previous round's job is still there and would raise the question about an ingest in
        // progress.
        std::filesystem::remove(settings.strJobFile);
        const int nIdBefore = host.nMessageId;

        CVideoIngest ingest(host, settings, "");
        ASSERT_TRUE(ingest.IngestVideoFile(true));

        const std::string job = ReadFile(settings.strJobFile);
        // The script made its copy during the run, so equality shows that the job was complete
        // before the program started and was not changed afterwards.
        EXPECT_EQ(Captured("job"), job);
        // The whole capture is compared, so an extra argument would fail here as well as a wrong
        // path.
        EXPECT_EQ(Captured("argv"), settings.strHomeFolder + "Tallwick.exe\nDatFilename=" + settings.strJobFile + "\n");
        // A list rather than a set, since the order counts and MosID occurs twice. The fifth entry
        // changes with the mode, and the empty one is the blank line ahead of MtxBegin.
        const std::vector<std::string> expected = {
            "SrceFolder", "SrceFilename", "OutputPath", "DestFilename", c.pszModeWord, "ReportFilename",
            "BatchIngestRequiresNewMetadata", "SingleIngestRequiresNewMetadata", "VideoMode", "NewsMakerEnable",
            "MOSProvider", "NewsMakerServer", "NewsMakerUser", "NewsMakerPassword", "NewsMakerDescription",
            "NewsMakerDomain", "NewsMakerID", "StradisVideoStandard", "", "MtxBegin", "MtxEnd", "GFSProvider",
            "GFSExe", "GrabFrameShot", "GFSHeight", "GFSWidth", "DeleteSrceWhenDone", "PrescanFile", "TVMode",
            "MosID", "MosID", "MessageID", "strRoID", "strStoryID", "strObjID", "strMosAbstract", "strMosStatus",
            "bIngestSendsMosMessagesViaQV", "strTCPIPCommandServerPcAddress", "strTCPIPCommandPort"};
        EXPECT_EQ(JobKeys(job), expected);
        // Every line ends in CR LF.
        EXPECT_EQ(Lines(job, "\n").size(), Lines(job, "\r\n").size());
        // Finds whole lines only: MessageID=4 does not match a line reading MessageID=42. The CR
        // LF put before the job lets its first line match like the others.
        const auto has = [&job](const std::string& line) {
            return ("\r\n" + job).find("\r\n" + line + "\r\n") != std::string::npos;
        };
        EXPECT_TRUE(has("OutputPath=A\\;B\\;C\\"));
        EXPECT_TRUE(has("SrceFolder=" + host.sourceFolder));
        EXPECT_TRUE(has(std::string("SrceFilename=") + c.pszSource));
        EXPECT_TRUE(has(std::string("DestFilename=") + c.pszDestination));
        EXPECT_TRUE(has(std::string("NewsMakerID=") + c.pszNewsroomId));
        EXPECT_TRUE(has("NewsMakerPassword=secret"));
        // One search for both lines, because they share a key and only their order tells this
        // device's id from the newsroom's.
        EXPECT_TRUE(has("MosID=quill.mos\r\nMosID=ncs.station"));
        EXPECT_TRUE(has("MessageID=" + std::to_string(nIdBefore + 1)));
        EXPECT_TRUE(has("DeleteSrceWhenDone=1\r\nPrescanFile=1"));
        // An ingest takes exactly one number. In the first round the count goes from 41 to 42, and
        // a second call would leave it at 43.
        EXPECT_EQ(host.nMessageId, nIdBefore + 1);
        EXPECT_EQ(host.dialogTexts, (std::vector<std::string>{host.sourceFolder + c.pszSource, "A\\;B\\;C\\"}));
        EXPECT_EQ(host.edits, c.pszEdit[0] ? std::vector<std::string>{c.pszEdit} : std::vector<std::string>{});
        // The dialog and the job carry the whole list A\;B\;C\, but the path is built from its
        // first folder alone, as in A\clip.mpg.
        EXPECT_EQ(ingest.DestinationPath(), std::string("A\\") + c.pszDestination);
        EXPECT_EQ(host.storedFrom, host.sourceFolder);
        EXPECT_TRUE(host.mos.empty());
        // The job holds a login: nobody else may read it.
        const auto perms = std::filesystem::status(settings.strJobFile).permissions();
        // The mask keeps the group and other bits, and none of them may be set; the owner's bits
        // are not checked.
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none);
        // This is the folder in which IngestReportFile places the day's log.
        EXPECT_TRUE(std::filesystem::is_directory(folder.Path("home/USERS/Ingest_Logs")));
    }
    // Without a NewsMaker login the password stays out of the job.
    settings.nIngestMosProvider = 2;
    // The host still has the mode and source of the last round and the password is still set, so
    // the provider is the only reason for the empty value. The key itself stays in the job.
    std::filesystem::remove(settings.strJobFile);
    ASSERT_TRUE(CVideoIngest(host, settings, "").IngestVideoFile(true));
    EXPECT_NE(ReadFile(settings.strJobFile).find("\r\nNewsMakerPassword=\r\n"), std::string::npos);
}

// The outside ingest would send its messages under a number the settings file does not hold, and
// a later message could repeat it: the ingest stops and says so.
TEST_F(VideoIngestTest, AMessageNumberThatCouldNotBeStoredStartsNoIngest)
{
    host.sourceName = "clip.mpg";
    WriteFile(host.sourceFolder + host.sourceName, "not really video");
    // TakeMessageId now answers 0, which must be taken as a failure and not written to the job as
    // a number.
    host.bMessageIdStored = false;
    // Turned on so that the empty queues checked below cannot be put down to the setting being
    // off.
    settings.bSendMosBeforeIngesting = true;
    CVideoIngest ingest(host, settings, "");
    EXPECT_FALSE(ingest.IngestVideoFile(true));
    EXPECT_EQ(host.errors, std::vector<std::string>{"We can't save the MOS message number: the ingest was not started."});
    // Only the script writes this file, and the test's folder starts without it, so its absence
    // shows that the program did not run.
    EXPECT_FALSE(std::filesystem::exists(folder.Path("home/capture/job"))) << "the outside ingest was started";
    // Holds both when no job was written, as the text is then empty, and when a job exists without
    // a zero number.
    EXPECT_EQ(ReadFile(settings.strJobFile).find("MessageID=0"), std::string::npos);
    // Nothing tells the newsroom of an object that will not come.
    EXPECT_TRUE(host.mos.empty());
    EXPECT_TRUE(host.ncs.empty());
}

TEST_F(VideoIngestTest, AJobFileLeftBehindIsKeptUnlessTheOperatorSaysYes)
{
    host.sourceName = "clip.mpg";
    WriteFile(host.sourceFolder + "clip.mpg", "x");
    // The refusal has to come first: the accepted round leaves capture/job behind, and a refusal
    // after it would find that file and fail the last check.
    for (const bool bYes : {false, true})
    {
        SCOPED_TRACE(bYes);
        WriteFile(settings.strJobFile, "old job");
        host.bYes = bYes;
        host.questions.clear();
        CVideoIngest ingest(host, settings, "");
        EXPECT_EQ(ingest.IngestVideoFile(true), bYes);
        ASSERT_EQ(host.questions.size(), 1u);
        // Searching backwards from position 0 can match only at the very start, so this checks the
        // first line and leaves the rest of the question free.
        EXPECT_EQ(host.questions[0].rfind("There is an Ingest already in progress.\n", 0), 0u);
        // After a refusal the old text must still be there unchanged; after a yes it must have
        // been replaced.
        EXPECT_EQ(ReadFile(settings.strJobFile) == "old job", !bYes);
        EXPECT_EQ(std::filesystem::exists(folder.Path("home/capture/job")), bYes);
    }

    // An alias without output folders writes nothing.
    std::filesystem::remove(settings.strJobFile);
    // No row of the output table names this folder, so the ingest has no place to send the file.
    host.destination = folder.Path("unlisted/");
    EXPECT_FALSE(CVideoIngest(host, settings, "").IngestVideoFile(true));
    // The errors are not cleared in this test, so a single entry also shows that neither round
    // above reported one.
    EXPECT_EQ(host.errors, std::vector<std::string>{"There are no Output paths specified for this Alias."});
    EXPECT_FALSE(std::filesystem::exists(settings.strJobFile));
}

// The name in the fourth placeholder case has no extension and is five characters of three bytes
// each. Taking off four characters leaves the first one whole, and _s7.mpg follows it. Taking off
// four bytes would keep eleven of the fifteen and cut into the fourth character.
TEST(VideoIngestNames, NamesFollowTheIngestRules)
{
    EXPECT_EQ(CleanIngestFileName(" news, part 1.mpg"), "news_ part 1.mpg");
    // The colon and both kinds of slash each become an underscore, and a space at the end is
    // dropped just as one at the start is.
    EXPECT_EQ(CleanIngestFileName("a:b/c\\d "), "a_b_c_d");
    // The prefix comes off the placeholder's id and the rest goes between the stem and the
    // extension. The match is case sensitive: ZZ_story7 gives story7, while zz_story7 in the next
    // check keeps its full text.
    EXPECT_EQ(PlaceHolderDestinationName("clip.mpg", "ZZ_story7", "ZZ_"), "clip_story7.mpg");
    EXPECT_EQ(PlaceHolderDestinationName("clip.mpg", "zz_story7", "ZZ_"), "clip_zz_story7.mpg");
    // Four characters come off a name in any script, never part of one.
    EXPECT_EQ(PlaceHolderDestinationName("\xE7\x81\xAB\xE7\x81\xBE\xE6\x96\xB0\xE9\x97\xBB\xE7\x89\x87", "s7", ""),
              "\xE7\x81\xAB_s7.mpg");
    EXPECT_EQ(NewsroomFileId("clip.mpg", CTime(2021, 3, 4, 5, 6, 7)), "clip_2021_03_04__05_06_07");
    // The log is named after the weekday, and 4 March 2021 was a Thursday. The same name therefore
    // comes round again a week later.
    EXPECT_EQ(IngestReportFile("/home/", CTime(2021, 3, 4, 5, 6, 7)), "/home/USERS/Ingest_Logs/Thursday.log");
}

// A running order as the newsroom computer sends it: one placeholder item of this device whose
// abstract is the text given, escaped as XML, and whose slug is its own.
std::string RunningOrder(const std::string& text)
{
    // The text goes in as given, so a bare ampersand or angle bracket would break the document.
    // The item's mosID has to equal the id that MosPlaceHolder hands to the reader.
    return "<mos><mosID>quill.mos</mosID><ncsID>ncs.station</ncsID><messageID>9</messageID><roList><roID>RO1</roID>"
           "<roSlug>Noon</roSlug><story><storyID>ST1</storyID><item><itemID>ZZ_story7</itemID>"
           "<itemSlug>Item slug</itemSlug><objID>OBJ&amp;1</objID><mosID>quill.mos</mosID>"
           "<mosAbstract>" + text + "</mosAbstract><itemEdDur>0</itemEdDur>"
           "<objPaths><objPath techDescription=\"MPEG2 VIDEO\">/m/fire.mpg</objPath></objPaths>"
           "<placeholder>true</placeholder></item></story></roList></mos>";
}

// The placeholder the newsroom link's own reader makes of a running order.
NM_PLACE_HOLDER MosPlaceHolder(const std::string& runningOrder)
{
    CNewsroomLists lists;
    lists.m_bMosPlaceHoldersOnly = true;
    ParseMosRunningOrder(runningOrder, "quill.mos", lists, 1);
    EXPECT_EQ(lists.m_placeHolders.size(), 1u);
    // Returned by value because lists ends with this function. If the reader found nothing, the
    // failed check above is on record and an empty placeholder avoids reading the front of an
    // empty list; ASSERT cannot be used in a function that returns a value.
    return lists.m_placeHolders.empty() ? NM_PLACE_HOLDER{} : *lists.m_placeHolders.front();
}

// The abstract contains a CR LF followed by MtxEnd, the job's own end marker. The job is read line
// by line, so there the break has to become two spaces; the messages are XML, where it can stay as
// it was.
TEST_F(VideoIngestTest, APlaceHolderIngestAnnouncesTheNewsroomsObjectWithItsTextAsTheNewsroomWroteIt)
{
    settings.nNewsroomProvider = 3;
    settings.bSendMosBeforeIngesting = true;
    // This is the part cut from ZZ_story7 to name the file clip_story7.mpg. The NewsMakerID in the
    // job keeps the id in full.
    settings.strPlaceHolderPrefix = "ZZ_";
    host.nMode = kIngestToPlaceHolder;
    host.sourceName = "clip.mpg";
    WriteFile(host.sourceFolder + "clip.mpg", "x");
    // The slug holds a line break.
    host.placeHolder = MosPlaceHolder(RunningOrder("Fire &amp; \"smoke\"\r\nMtxEnd"));

    ASSERT_TRUE(CVideoIngest(host, settings, "").IngestVideoFile(true));

    EXPECT_EQ(host.captions, std::vector<std::string>{"Select Place Holder Filename For: clip.mpg"});
    EXPECT_EQ(host.edits, std::vector<std::string>{"3 A\\ clip_story7.mpg"});
    const std::string job = ReadFile(settings.strJobFile);
    EXPECT_NE(job.find("\r\nNewsMakerID=ZZ_story7\r\n"), std::string::npos);
    EXPECT_NE(job.find("\r\nDestFilename=clip_story7.mpg\r\n"), std::string::npos);
    // The job carries the id in its escaped form, the same text the running order used.
    EXPECT_NE(job.find("\r\nstrObjID=OBJ&amp;1\r\n"), std::string::npos);
    EXPECT_NE(job.find("\r\nstrMosStatus=UPDATED\r\n"), std::string::npos);
    // The abstract's line break cannot end the value or start a line of its own.
    EXPECT_NE(job.find("\r\nstrMosAbstract=Fire &amp; \"smoke\"  MtxEnd\r\n"), std::string::npos);
    // Lines counts separators, so 1 means that the real end of the metadata block is the only
    // MtxEnd standing on a line by itself.
    EXPECT_EQ(Lines(job, "\r\nMtxEnd\r\n").size(), 1u);

    // The newsroom's own texts reach it as it wrote them: its object is named as it knows it.
    ASSERT_EQ(host.mos.size(), 1u);
    // The raw text is checked as well as the parsed one further down, so that an ampersand escaped
    // twice or not at all shows up in the message as sent.
    EXPECT_NE(host.mos[0].find("<objID>OBJ&amp;1</objID>"), std::string::npos) << host.mos[0];
    EXPECT_NE(host.mos[0].find("<mosAbstract>Fire &amp; \"smoke\"\r\nMtxEnd</mosAbstract>"), std::string::npos)
        << host.mos[0];
    pugi::xml_document obj;
    // By default pugixml turns CR LF into a single LF while loading. With parse_eol off, the
    // abstract can be compared character for character.
    ASSERT_TRUE(obj.load_string(host.mos[0].c_str(), pugi::parse_default & ~pugi::parse_eol));
    // The names are compared as a sequence, so an element that is added, missing or moved fails
    // the check.
    std::vector<std::string> names;
    for (pugi::xml_node child : obj.child("mosObj").children())
        names.push_back(child.name());
    EXPECT_EQ(names, (std::vector<std::string>{"objID", "objSlug", "mosAbstract", "objGroup", "objType", "objTB",
                                               "objRev", "objDur", "status", "objAir", "objPaths", "createdBy",
                                               "created", "changedBy", "changed", "description",
                                               "mosExternalMetadata"}));
    const pugi::xml_node root = obj.child("mosObj");
    EXPECT_EQ(std::string(root.child_value("objID")), "OBJ&1");
    EXPECT_EQ(std::string(root.child_value("mosAbstract")), "Fire & \"smoke\"\r\nMtxEnd");
    // The slug follows the ingested clip, not the "Item slug" of the running order.
    EXPECT_EQ(std::string(root.child_value("objSlug")), "clip");
    // The announcement says NEW, while the job handed to the outside program says UPDATED for the
    // same object.
    EXPECT_EQ(std::string(root.child_value("status")), "NEW");
    EXPECT_EQ(std::string(root.child_value("created")), "2021-03-04T05:06:07");
    const pugi::xml_node paths = root.child("objPaths");
    EXPECT_EQ(std::string(paths.child_value("objPath")), "A\\clip_story7.mpg");
    // The maker's own address, the one the About box opens.
    EXPECT_EQ(std::string(paths.child_value("objProxyPath")), kMakerWebSite);
    // The leading space is part of the expected value; pugixml does not trim text under these
    // options.
    EXPECT_EQ(std::string(paths.child_value("objMetadataPath")), std::string(" ") + kMakerWebSite);
    EXPECT_EQ(std::string(root.child("mosExternalMetadata").child("mosPayload").child_value("ModTime")),
              "20210304050607");

    ASSERT_EQ(host.ncs.size(), 1u);
    // Compared as raw text because the spaces around the equals sign would vanish in parsing.
    EXPECT_EQ(host.ncs[0].rfind("<roElementStat element = \"ITEM\">", 0), 0u);
    EXPECT_NE(host.ncs[0].find("<objID>OBJ&amp;1</objID>"), std::string::npos) << host.ncs[0];
    pugi::xml_document stat;
    ASSERT_TRUE(stat.load_string(host.ncs[0].c_str(), pugi::parse_default & ~pugi::parse_eol));
    // The running order, story and item ids come from the placeholder and tell the newsroom which
    // item the status belongs to. The object id and abstract must agree with those in the
    // announcement.
    const pugi::xml_node statRoot = stat.child("roElementStat");
    EXPECT_EQ(std::string(statRoot.attribute("element").value()), "ITEM");
    EXPECT_EQ(std::string(statRoot.child_value("roID")), "RO1");
    EXPECT_EQ(std::string(statRoot.child_value("storyID")), "ST1");
    EXPECT_EQ(std::string(statRoot.child_value("itemID")), "ZZ_story7");
    EXPECT_EQ(std::string(statRoot.child_value("objID")), "OBJ&1");
    EXPECT_EQ(std::string(statRoot.child_value("mosAbstract")), "Fire & \"smoke\"\r\nMtxEnd");
    EXPECT_EQ(std::string(statRoot.child_value("status")), "READY");
}

// The placeholders each newsroom system's own reader makes of its answers, from a NewsMaker
// service and a Rundown Creator API on loopback.
class NewsroomPlaceHolderIngestTest : public VideoIngestTest
{
protected:
    // The peer runs just for this call. The placeholder is copied out before the peer, the link
    // and the lists are gone, so the tests can use it afterwards.
    NM_PLACE_HOLDER NewsMakerPlaceHolder(const std::string& items)
    {
        SoapServerPeer peer(folder.Path("soap/"), {{"getItemsFromStory", SoapTextResponse("getItemsFromStory", items)}});
        EXPECT_TRUE(peer.IsRunning());
        CNewsMakerLink link{[](const std::string&) {}};
        // Has to come before the fetch, or the link would not ask the loopback service.
        link.Client().SetEndpoint(peer.Endpoint());
        CNewsroomLists lists;
        EXPECT_TRUE(link.FetchPlaceHolders(lists, "s1", 0));
        EXPECT_EQ(lists.m_placeHolders.size(), 1u) << peer.Requests();
        return lists.m_placeHolders.empty() ? NM_PLACE_HOLDER{} : *lists.m_placeHolders.front();
    }

    NM_PLACE_HOLDER RundownCreatorPlaceHolder(const std::string& rows)
    {
        // Makes a self-signed certificate for the loopback address, valid for one day. The same
        // file serves as the peer's certificate and as the authority the link checks it against.
        // The address is given in subjectAltName because that is where a host check looks for an
        // IP address. The openssl tool must be on the path.
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                                    " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                    folder.Path("key.pem") + "' -out '" + folder.Path("cert.pem") +
                                    "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        // The answer is in place before the peer starts, at the path that the link's URL names
        // below.
        WriteFile(folder.Path("web/zidevuREzizi/") + "API.php", rows);
        HttpServerPeer peer(folder.Path("web"), folder.Path("port"), {}, folder.Path("cert.pem"), folder.Path("key.pem"));
        EXPECT_TRUE(peer.IsRunning());
        RUNDOWN_CREATOR_SETTINGS rundownCreator;
        rundownCreator.strServer = peer.Url("zidevuREzizi/API.php");
        rundownCreator.strCaFile = folder.Path("cert.pem");
        CNewsroomLists lists;
        EXPECT_TRUE(CRundownCreatorLink(rundownCreator).FetchPlaceHolders(lists, "17", 0));
        EXPECT_EQ(lists.m_placeHolders.size(), 1u);
        return lists.m_placeHolders.empty() ? NM_PLACE_HOLDER{} : *lists.m_placeHolders.front();
    }
};

// Runs the same clip through providers 3, 1 and 2 and expects the same treatment: the record's id
// in full as the newsroom id, and that id without its prefix in the file name.
TEST_F(NewsroomPlaceHolderIngestTest, EachNewsroomsPlaceHolderNamesTheFileAndItsNewsroomIdByItsRecordsId)
{
    // Each system writes "Fire & Ice" its own way: XML text from MOS and NewsMaker, JSON text from
    // Rundown Creator. The announcement carries it once escaped whatever the system.
    struct CASE
    {
        int nProvider;
        NM_PLACE_HOLDER placeHolder;
        const char* pszId;
        const char* pszObjId;
    };
    // Filling the table runs both loopback services, so the placeholders are all in hand before
    // the first ingest starts.
    const CASE cases[] = {
        {3, MosPlaceHolder(RunningOrder("Fire &amp; Ice")), "ZZ_story7", "OBJ&amp;1"},
        {1, NewsMakerPlaceHolder("<automationitems><automationitem><id>ZZ_nm7</id><itemid>it7</itemid>"
                                 "<itemslug>Fire</itemslug><abstract>Fire &amp; Ice</abstract><duration>0</duration>"
                                 "<media type=\"MPG\">/m/fire.mpg</media></automationitem></automationitems>"),
         "ZZ_nm7", ""},
        {2, RundownCreatorPlaceHolder(R"([{"RowID":17,"Objects":{"Type":"Video","ObjectID":"ZZ_rc7",)"
                                      R"("Status":"Not Ready","Slug":"Fire","Description":"Fire & Ice",)"
                                      R"("Filename":"/m/fire.mpg"}}])"),
         "ZZ_rc7", ""},
    };
    settings.bSendMosBeforeIngesting = true;
    settings.strPlaceHolderPrefix = "ZZ_";
    host.nMode = kIngestToPlaceHolder;
    host.sourceName = "clip.mpg";
    WriteFile(host.sourceFolder + "clip.mpg", "x");
    for (const CASE& c : cases)
    {
        SCOPED_TRACE(c.pszId);
        settings.nNewsroomProvider = c.nProvider;
        host.placeHolder = c.placeHolder;
        host.edits.clear();
        host.mos.clear();
        std::filesystem::remove(settings.strJobFile);

        CVideoIngest ingest(host, settings, "");
        ASSERT_TRUE(ingest.IngestVideoFile(true));

        // Skips the three characters of ZZ_, so ZZ_nm7 gives clip_nm7.mpg and ZZ_rc7 gives
        // clip_rc7.mpg.
        const std::string name = std::string("clip_") + (c.pszId + 3) + ".mpg";
        EXPECT_EQ(host.edits, std::vector<std::string>{"3 A\\ " + name});
        const std::string job = ReadFile(settings.strJobFile);
        EXPECT_NE(job.find(std::string("\r\nNewsMakerID=") + c.pszId + "\r\n"), std::string::npos);
        EXPECT_NE(job.find("\r\nDestFilename=" + name + "\r\n"), std::string::npos);
        EXPECT_EQ(ingest.Header()->NewsMakerFileID, c.pszId);
        ASSERT_EQ(host.mos.size(), 1u);
        // Only the MOS placeholder has an object id. For the other two the expected text is empty,
        // so the message must still contain the objID element with nothing in it.
        EXPECT_NE(host.mos[0].find(std::string("<objID>") + c.pszObjId + "</objID>"), std::string::npos) << host.mos[0];
        EXPECT_NE(host.mos[0].find("<mosAbstract>Fire &amp; Ice</mosAbstract>"), std::string::npos) << host.mos[0];
    }
}

} // namespace
