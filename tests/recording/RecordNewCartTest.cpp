/*
 * Checks how a new cut, picture, video or announcement gets its name, its folder, its contents and
 * its metadata. The free functions are called directly; the dialog's logic is driven as an
 * operator would, by opening a recorder, setting its public fields and pressing OK, after which
 * the files on disk and the kept messages are compared. A recorder has to be opened before its
 * list or OK is used, and several tests press OK repeatedly on one recorder, so their steps depend
 * on the files left by earlier ones. Announcements are also measured with the sox command, which
 * must be installed.
 */
#include "audio/CAudioFileHeader.h"
#include "core/settings/CIniCache.h"
#include "recording/RecordNewCart.h"
#include "RecordNewCartFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace
{
// Reads the number from its highest byte down, the reverse of U32. The cast keeps bytes above 127
// from turning negative, and at() throws on a file that is too short.
uint32_t U32At(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(offset + static_cast<size_t>(i)));
    return value;
}

// Asks sox for one property of the file, such as -r for the sample rate, and returns its answer
// without the line end. Error output is dropped, so a missing tool or an unreadable file gives an
// empty string and the comparison fails.
std::string Sox(const std::string& option, const std::string& path)
{
    std::string out;
    if (FILE* pipe = ::popen(("sox --i " + option + " '" + path + "' 2>/dev/null").c_str(), "r"))
    {
        std::array<char, 256> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe))
            out += buffer.data();
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// Gives the fixture the name under which the tests are listed.
class RecordNewCart : public RecordNewCartFixture
{
};
} // namespace

TEST(RecordNewCartNames, NamesComeFromTheBoxOrTheUserAndTheClock)
{
    struct Case
    {
        NewCartType type;
        const char* typed;
        const char* file;
    };
    // A blank name becomes the user and the clock, month first. Separators, commas and quotes each
    // turn into a dash after the outer blanks are trimmed, so the two marks between y and z give
    // two dashes. An audio cut keeps a .WAV in capitals, while an announcement and a video still
    // get their own ending behind the typed one.
    const Case cases[] = {
        {NewCartType::AudioCut, "", "ann-07-03-14-05-09.wav"},
        {NewCartType::Picture, "  ", "ann-07-03-14-05-09.jpg"},
        {NewCartType::Video, "", "ann-07-03-14-05-09.stu"},
        {NewCartType::Announcement, "", "ann-07-03-14-05-09.wav"},
        {NewCartType::AudioCut, "a/b:c", "a-b-c.wav"},
        {NewCartType::AudioCut, " x\\y,\"z\" ", "x-y--z-.wav"},
        {NewCartType::AudioCut, "Cut.WAV", "Cut.WAV"},
        {NewCartType::AudioCut, "Morning Show", "Morning Show.wav"},
        {NewCartType::Announcement, "Cut.WAV", "Cut.WAV.wav"},
        {NewCartType::Picture, "Logo.jpg", "Logo.jpg"},
        {NewCartType::Video, "Clip.STU", "Clip.STU.stu"},
    };
    for (const Case& c : cases)
    {
        // The folder may come with or without its closing slash; the path must be the same.
        for (const char* folder : {"/tmp/Cuts/", "/tmp/Cuts"})
        {
            const NEW_CART_NAME name = MakeNewCartName(c.type, folder, c.typed, "ann", kJuly3);
            EXPECT_EQ(name.strFileName, c.file) << c.typed;
            EXPECT_EQ(name.strPath, std::string("/tmp/Cuts/") + c.file) << c.typed << " in " << folder;
        }
    }
    EXPECT_EQ(WithoutCurrentFolder("/tmp/Cuts/CURRENT_FOLDER/"), "/tmp/Cuts/");
    EXPECT_EQ(WithoutCurrentFolder("/tmp/Cuts/Rock/"), "/tmp/Cuts/Rock/");
    EXPECT_EQ(NewCartTypeFromSetting(3), NewCartType::Announcement);
    // A stored number that stands for no type falls back to an audio cut.
    EXPECT_EQ(NewCartTypeFromSetting(7), NewCartType::AudioCut);
}

// The start is midnight of the current day, whatever the hour of the clock, and the stop is the
// last second of the day that lies the increment later: July 3 plus 7 days gives July 10 at
// 23:59:59.
TEST(RecordNewCartNames, OpeningValuesRunFromTodayToTheStopIncrement)
{
    const NEW_CART_METADATA start = InitialNewCartMetadata("ann", "None", "Active", 7, kJuly3);
    EXPECT_EQ(start.strSavedBy, "ann");
    EXPECT_EQ(start.strStartDate + " " + start.strStartTime, "07/03/2026 00:00:00");
    EXPECT_EQ(start.strStopDate + " " + start.strStopTime, "07/10/2026 23:59:59");
    EXPECT_EQ(start.strStatus, "Active");
    EXPECT_EQ(start.strIntroFade, "None");
    // The increment runs over the end of the month and the year.
    EXPECT_EQ(InitialNewCartMetadata("", "", "", 7, {2026, 12, 28, 0, 0, 0}).strStopDate, "01/04/2027");
}

TEST_F(RecordNewCart, AnAudioCutIsTheTemplateWithTheTypedMetadata)
{
    auto pRecorder = Recorder(Cuts());
    ASSERT_TRUE(pRecorder->Open());
    // Holds all three kinds of line end. Each becomes one <BR>, the pair of carriage return and
    // line feed counting once, because a raw carriage return would end the stored value early.
    pRecorder->m_metadata.strTag1 = "one\r\ntwo\rthree\nfour";
    pRecorder->m_metadata.strDescription = "Morning promo";
    ASSERT_TRUE(pRecorder->OnOK());

    const std::string path = Cuts() + "ann-07-03-14-05-09.wav";
    EXPECT_EQ(pRecorder->GetNewFilePath(), path);
    EXPECT_EQ(pRecorder->GetTargetFolder(), Cuts());
    // The template's audio is there, followed by the metadata.
    const std::string bytes = TestFolder::Read(path);
    // Leaves out the RIFF header, whose size field changes once metadata is added. The 60 bytes
    // compared cover the format block, the data header and the first 28 bytes of the ramp.
    const std::string audio = MakeWave(44100, 2, 16).substr(12);
    EXPECT_NE(bytes.find(audio.substr(0, 60)), std::string::npos);
    EXPECT_EQ(TaggedValue(path, "SAVD"), "ann");
    EXPECT_EQ(TaggedValue(path, "CATG"), "None");
    EXPECT_EQ(TaggedValue(path, "STAT"), "None");
    EXPECT_EQ(TaggedValue(path, "STRT"), "07/03/2026 00:00:00");
    EXPECT_EQ(TaggedValue(path, "STOP"), "07/10/2026 23:59:59");
    EXPECT_EQ(TaggedValue(path, "DESC"), "Morning promo");
    EXPECT_EQ(TaggedValue(path, "TAG1"), "one<BR>two<BR>three<BR>four");
    // Reads the file back through the program's own header reader too, so the block is not just
    // present but understood.
    CAudioFileHeader header;
    ASSERT_TRUE(header.Read(path, m_cache.GetMetadataSettings()));
    EXPECT_EQ(header.SavedBy, "ann");
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(RecordNewCart, PicturesAndVideosAreTemplateCopiesWithoutMetadata)
{
    for (const auto& [type, name, content] :
         {std::tuple{NewCartType::Picture, "logo.jpg", "picture template"},
          std::tuple{NewCartType::Video, "clip.stu", "video template"}})
    {
        auto pRecorder = Recorder(Cuts(), type);
        ASSERT_TRUE(pRecorder->Open());
        pRecorder->m_strFileName = name;
        ASSERT_TRUE(pRecorder->OnOK());
        EXPECT_EQ(TestFolder::Read(Cuts() + name), content);
        // Made again without the overwrite box: refused, the file stays.
        TestFolder::Write(Cuts() + name, "kept");
        // Calls the creation step directly, without OK, on a name that the first pass has just
        // used. The changed content would show whether the template had been copied over it again.
        EXPECT_FALSE(pRecorder->CreateNewFile());
        EXPECT_EQ(m_messages.back(), std::string(name) + " already exists.\nYou must specify a new filename.");
        EXPECT_EQ(TestFolder::Read(Cuts() + name), "kept");
    }
}

// A rotation is the first cut plus numbered ones beside it, named in a list file of bracketed
// paths. The steps build on each other: R02 starts the list, R03 extends it, and R04 meets a list
// that was edited by hand.
TEST_F(RecordNewCart, AnExistingCutBecomesTheNextNumberedCutOfItsRotation)
{
    const std::string first = Cuts() + "x.wav";
    TestFolder::Write(first, MakeWave(8000, 1, 8));
    auto pRecorder = Recorder(Cuts());
    ASSERT_TRUE(pRecorder->Open());
    // Typed in other letter case than the file on disk: the cut is still found, and the new names
    // follow the spelling on disk.
    pRecorder->m_strFileName = "X.wav";
    ASSERT_TRUE(pRecorder->OnOK());
    EXPECT_EQ(pRecorder->GetNewFilePath(), Cuts() + "x-R02.wav");
    EXPECT_EQ(TaggedValue(Cuts() + "x-R02.wav", "SAVD"), "ann");
    const std::string rotation = Cuts() + "x.rpl";
    EXPECT_EQ(TestFolder::Read(rotation), "[" + first + "]\r\n[" + Cuts() + "x-R02.wav]\r\n");

    // The typed name is still X.wav, so a second OK moves on to the next free number.
    ASSERT_TRUE(pRecorder->OnOK());
    EXPECT_EQ(TestFolder::Read(rotation),
              "[" + first + "]\r\n[" + Cuts() + "x-R02.wav]\r\n[" + Cuts() + "x-R03.wav]\r\n");

    // A line that names the next cut already, in other letter case, is not added again.
    const std::string listed = "[" + first + "]\r\n[" + Cuts() + "X-R04.WAV]\r\n";
    TestFolder::Write(rotation, listed);
    ASSERT_TRUE(pRecorder->OnOK());
    EXPECT_TRUE(Exists(Cuts() + "x-R04.wav"));
    EXPECT_EQ(TestFolder::Read(rotation), listed);
    EXPECT_TRUE(m_messages.empty());

    // A list that cannot be opened: the cut is made, the dialog stays open with the error.
    TestFolder::Write(Cuts() + "y.wav", MakeWave(8000, 1, 8));
    // A folder under the list's name keeps the list from being opened.
    m_folder.Path("Cuts/y.rpl/");
    pRecorder->m_strFileName = "y.wav";
    EXPECT_FALSE(pRecorder->OnOK());
    EXPECT_TRUE(Exists(Cuts() + "y-R02.wav"));
    EXPECT_EQ(m_messages, std::vector<std::string>{"Can't open RPL file."});
}

// Covers the ways out other than a new rotation cut: overwriting after a question, declining it, a
// plain refusal, and a rotation that is full.
TEST_F(RecordNewCart, AnExistingCutIsRefusedOrOverwrittenAsTheOperatorSays)
{
    struct Case
    {
        const char* what;
        bool bOverwrite;
        bool bYes;
        bool bMade;
        const char* message;
    };
    // An empty message means that nothing is shown: a declined overwrite ends silently, as the
    // operator has just answered a question about it.
    const Case cases[] = {
        {"overwrite, yes", true, true, true, ""},
        {"overwrite, no", true, false, false, ""},
        {"no rotation", false, false, false, "x.wav already exists.\nYou must specify a new filename."},
    };
    for (const Case& c : cases)
    {
        m_messages.clear();
        TestFolder::Write(Cuts() + "x.wav", "old cut");
        auto pRecorder = Recorder(Cuts());
        ASSERT_TRUE(pRecorder->Open());
        // Typed without its ending, an existing cut is refused unless overwriting is on. Further
        // down the same file typed as x.wav goes to its rotation instead.
        pRecorder->m_strFileName = "x";
        pRecorder->m_bOverwrite = c.bOverwrite;
        m_bAnswerYes = c.bYes;
        EXPECT_EQ(pRecorder->OnOK(), c.bMade) << c.what;
        EXPECT_EQ(TestFolder::Read(Cuts() + "x.wav") != "old cut", c.bMade) << c.what;
        EXPECT_EQ(m_messages.empty() ? "" : m_messages.back(), std::string(c.message)) << c.what;
        EXPECT_FALSE(Exists(Cuts() + "x-R02.wav")) << c.what;
        EXPECT_FALSE(Exists(Cuts() + "x.rpl")) << c.what;
    }

    // Wildcard letters name a file of their own.
    m_questions.clear();
    // Taken as a pattern, "a?" would match this file. The scripted answer is still no from the
    // last case, so a question about overwriting would also make OK fail.
    TestFolder::Write(Cuts() + "ab.wav", "other cut");
    auto pWild = Recorder(Cuts());
    ASSERT_TRUE(pWild->Open());
    pWild->m_strFileName = "a?";
    EXPECT_TRUE(pWild->OnOK());
    EXPECT_TRUE(Exists(Cuts() + "a?.wav"));
    EXPECT_TRUE(m_questions.empty());

    // A rotation of 99 cuts takes no more.
    m_messages.clear();
    m_bAnswerYes = true;
    // Together with x.wav these 98 files make 99 cuts. They can be empty, since their names alone
    // fill the rotation.
    for (int n = 2; n <= 99; ++n)
        TestFolder::Write(Cuts() + (n < 10 ? "x-R0" : "x-R") + std::to_string(n) + ".wav", "");
    auto pRecorder = Recorder(Cuts());
    ASSERT_TRUE(pRecorder->Open());
    pRecorder->m_strFileName = "x.wav";
    EXPECT_FALSE(pRecorder->OnOK());
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0], "Sorry your rotation already has 99 cuts in it, please delete out some old files from the "
                             "rotation and try again later.");
    EXPECT_FALSE(Exists(Cuts() + "x-R100.wav"));
    EXPECT_FALSE(Exists(Cuts() + "x.rpl"));
}

TEST_F(RecordNewCart, AnnouncementsAreSilenceInTheTemplateFormat)
{
    struct Case
    {
        uint32_t rate;
        uint16_t channels;
        uint16_t bits;
        uint32_t fmtLength;
        int64_t seconds;
        uint32_t dataBytes;
    };
    // The data size is seconds times rate times channels times bytes per sample: 15 x 44100 x 2 x
    // 2 = 2646000. Zero seconds is allowed and gives a file with a header and no audio.
    const Case cases[] = {
        {44100, 2, 16, 16, 15, 2646000},
        {44100, 2, 16, 16, 0, 0},
        {22050, 1, 16, 18, 3, 132300},
        {8000, 1, 8, 16, 1, 8000},
    };
    for (const Case& c : cases)
    {
        const std::string templatePath = m_folder.Path("template.wav");
        TestFolder::Write(templatePath, MakeWave(c.rate, c.channels, c.bits, c.fmtLength));
        const std::string path = m_folder.Path("ann.wav");
        ASSERT_EQ(CreateSilentAnnouncement(templatePath, path, c.seconds), "");
        const std::string bytes = TestFolder::Read(path);
        // Before the audio stand 12 bytes of RIFF header, 8 of format header, the format block and
        // 8 of data header: 44 bytes in all for a 16-byte block.
        ASSERT_EQ(bytes.size(), 28 + c.fmtLength + c.dataBytes) << c.seconds;
        EXPECT_EQ(U32At(bytes, 4), bytes.size() - 8);
        // The format block must come over from the template unchanged, including the two extra
        // bytes of the 18-byte form.
        EXPECT_EQ(bytes.substr(20, c.fmtLength), MakeWave(c.rate, c.channels, c.bits, c.fmtLength).substr(20, c.fmtLength));
        EXPECT_EQ(bytes.substr(20 + c.fmtLength, 4), "data");
        EXPECT_EQ(U32At(bytes, 24 + c.fmtLength), c.dataBytes);
        // None of the template's ramp may be left in the audio. For zero seconds the search begins
        // at the end of the file and finds nothing either.
        EXPECT_EQ(bytes.find_first_not_of('\0', 28 + c.fmtLength), std::string::npos);
        EXPECT_EQ(Sox("-r", path), std::to_string(c.rate));
        EXPECT_EQ(Sox("-c", path), std::to_string(c.channels));
        // sox counts the samples of one channel: 2646000 / 2 / 2 = 661500, which is 15 seconds at
        // 44100.
        EXPECT_EQ(Sox("-s", path), std::to_string(c.dataBytes / c.channels / (c.bits / 8)));
    }
}

TEST_F(RecordNewCart, AnUnusableTemplateOrLengthMakesNoAnnouncement)
{
    const std::string templatePath = m_folder.Path("template.wav");
    const std::string path = m_folder.Path("ann.wav");
    const std::string good = MakeWave(44100, 2, 16);
    std::string noWave = good;
    // Bytes 8 to 11 hold the form type, so the file stays a RIFF file but is no longer a wave.
    noWave.replace(8, 4, "AVI ");
    struct Case
    {
        const char* what;
        std::optional<std::string> bytes; // none: no template
        int64_t seconds;
        std::string message;
    };
    // The cuts fall just inside a part that must be read: 19 bytes miss the end of the 20 bytes
    // before the format block, and 30 bytes hold 10 of its 16. The block of 2000 bytes is complete
    // and is refused for its length. Tag 3 marks floating-point samples. At 176400 bytes a second,
    // 12200 seconds need 2152080000 bytes, more than 2^31.
    const Case cases[] = {
        {"missing", std::nullopt, 1, "Can't open file " + templatePath + "."},
        {"short", good.substr(0, 19), 1, "Can't read file " + templatePath + "."},
        {"not a wave", noWave, 1, "File is not the correct format: " + templatePath + "."},
        {"short format", good.substr(0, 30), 1, "Can't read format of file " + templatePath + "."},
        {"tiny format", MakeWave(44100, 2, 16, 14), 1, "Can't read format of file " + templatePath + "."},
        {"huge format", MakeWave(44100, 2, 16, 2000), 1, "Can't read format of file " + templatePath + "."},
        {"float", MakeWave(44100, 2, 32, 16, 3), 1, "File not uncompressed wave file " + templatePath + "."},
        {"negative", good, -1, "Can't make an announcement of -1 seconds in the format of " + templatePath + "."},
        {"past 2^31", good, 12200, "Can't make an announcement of 12200 seconds in the format of " + templatePath + "."},
        {"no folder", good, 1, "Can't create file " + m_folder.Path("none/ann.wav") + "."},
    };
    for (const Case& c : cases)
    {
        // Each case starts without a template, so the missing one is really missing and no case
        // reads the file of the case before.
        std::filesystem::remove(templatePath);
        if (c.bytes)
            TestFolder::Write(templatePath, *c.bytes);
        const std::string target = std::string(c.what) == "no folder" ? m_folder.Path("none/ann.wav") : path;
        EXPECT_EQ(CreateSilentAnnouncement(templatePath, target, c.seconds), c.message) << c.what;
        EXPECT_FALSE(Exists(target)) << c.what;
    }
}

TEST_F(RecordNewCart, AFailedAnnouncementWriteTakesAwayOnlyWhatItMade)
{
    const std::string templatePath = m_folder.Path("home/SYSTEM/new.wav");
    // Cut off part-way by the file size limit: the partial file goes.
    const std::string cut = m_folder.Path("cut.wav");
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit lowered = original;
    // Lowers just the soft limit, which the process may raise again up to the unchanged hard one.
    // 64 KB is far below the 2.6 MB of a 15-second announcement.
    lowered.rlim_cur = 64 * 1024;
    // By default this signal ends the process when a file passes the limit. Ignored, it lets the
    // write fail with an error that the code can handle.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
    const std::string message = CreateSilentAnnouncement(templatePath, cut, 15);
    ::setrlimit(RLIMIT_FSIZE, &original);
    // The limit is raised again before the signal gets its old handling back, and both come before
    // the checks, so that no later write meets the low limit.
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_EQ(message, "Can't create file " + cut + ".");
    EXPECT_FALSE(Exists(cut));

    // What could not be opened is not removed.
    const std::string taken = m_folder.Path("taken.wav/");
    // An empty folder stands where the file should go. Clean-up that removed the target regardless
    // would delete it.
    EXPECT_EQ(CreateSilentAnnouncement(templatePath, m_folder.Path("taken.wav"), 1),
              "Can't create file " + m_folder.Path("taken.wav") + ".");
    EXPECT_TRUE(std::filesystem::is_directory(taken));
}

TEST_F(RecordNewCart, TheAnnouncementDialogStaysOpenWhenNothingWasMade)
{
    auto pRecorder = Recorder(Cuts(), NewCartType::Announcement);
    ASSERT_TRUE(pRecorder->Open());
    pRecorder->m_strFileName = "Promo";
    // No length is given: OK makes nothing and shows no message, as the count of one further down
    // confirms.
    m_announcementSeconds.reset();
    EXPECT_FALSE(pRecorder->OnOK());
    EXPECT_FALSE(Exists(Cuts() + "Promo.wav"));

    std::filesystem::remove(m_folder.Path("home/SYSTEM/new.wav"));
    m_announcementSeconds = 2;
    EXPECT_FALSE(pRecorder->OnOK());
    ASSERT_EQ(m_messages.size(), 1U);
    // A search backwards from position 0 finds the text just at the very start, so this checks how
    // the message begins and leaves the rest open.
    EXPECT_EQ(m_messages[0].rfind("The template of new recordings is missing:\n" + m_folder.Path("home/") +
                                      "SYSTEM/new.wav\n",
                                  0),
              0U)
        << m_messages[0];
    EXPECT_FALSE(Exists(Cuts() + "Promo.wav"));

    TestFolder::Write(m_folder.Path("home/SYSTEM/new.wav"), MakeWave(44100, 2, 16));
    // The same recorder succeeds once the template is back; a failed OK leaves it usable without
    // opening it again.
    ASSERT_TRUE(pRecorder->OnOK());
    EXPECT_EQ(pRecorder->GetNewFilePath(), Cuts() + "Promo.wav");
    // Offset 40 is the data size in a 44-byte header: 2 seconds x 44100 frames x 4 bytes = 352800.
    EXPECT_EQ(U32At(TestFolder::Read(Cuts() + "Promo.wav"), 40), 2U * 44100 * 4);
    EXPECT_EQ(TaggedValue(Cuts() + "Promo.wav", "SAVD"), "ann");
    // The metadata has been added to the file by now, and the playing time must not grow with it.
    EXPECT_EQ(Sox("-D", Cuts() + "Promo.wav"), "2.000000");

    // A missing audio template is reported, and nothing is made.
    m_messages.clear();
    std::filesystem::remove(m_folder.Path("home/SYSTEM/new.wav"));
    auto pCut = Recorder(Cuts());
    // Opening works without the template; its absence shows when OK needs it.
    ASSERT_TRUE(pCut->Open());
    EXPECT_FALSE(pCut->OnOK());
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].rfind("The template of new recordings is missing:\n" + m_folder.Path("home/") +
                                      "SYSTEM/new.wav\n",
                                  0),
              0U)
        << m_messages[0];
    EXPECT_FALSE(Exists(Cuts() + "ann-07-03-14-05-09.wav"));
}

// Follows one recorder down and up the folder tree, then a second one that starts inside it. The
// top level lists the custom folders by alias; below it, the first line stands for the folder
// itself and the sub-folders follow in alphabetical order.
TEST_F(RecordNewCart, TheListWalksTheCustomFoldersAndTheirSubfolders)
{
    auto pRecorder = Recorder("");
    ASSERT_TRUE(pRecorder->Open());
    // An empty folder opens on the first custom folder.
    EXPECT_EQ(pRecorder->m_folderLines, (std::vector<std::string>{"Cuts", "Music"}));
    EXPECT_EQ(pRecorder->m_nSelection, 0);
    EXPECT_EQ(pRecorder->GetTargetFolder(), Cuts());

    // OK on a folder with sub-folders opens it and keeps the dialog open.
    pRecorder->SelectLine(1);
    EXPECT_EQ(pRecorder->GetAliasForm(), "Music");
    EXPECT_FALSE(pRecorder->OnOK());
    const std::vector<std::string> musicLines{"CURRENT_FOLDER", "Jazz", "Rock"};
    EXPECT_EQ(pRecorder->m_folderLines, musicLines);
    EXPECT_EQ(pRecorder->GetBrowseFolder(), Music());
    pRecorder->SelectLine(2);
    EXPECT_EQ(pRecorder->GetTargetFolder(), Music() + "Rock/");
    EXPECT_EQ(pRecorder->GetAliasForm(), "Music/Rock");
    EXPECT_TRUE(pRecorder->NavigateDown());
    EXPECT_EQ(pRecorder->m_folderLines, (std::vector<std::string>{"CURRENT_FOLDER", "Old"}));
    pRecorder->NavigateUp();
    EXPECT_EQ(pRecorder->m_folderLines, musicLines);
    EXPECT_EQ(pRecorder->GetTargetFolder(), Music());
    pRecorder->NavigateUp();
    EXPECT_EQ(pRecorder->m_folderLines, (std::vector<std::string>{"Cuts", "Music"}));
    // Going up selects the folder that was just left, here Music, and an empty browse folder marks
    // the top level.
    EXPECT_EQ(pRecorder->m_nSelection, 1);
    EXPECT_EQ(pRecorder->GetBrowseFolder(), "");

    // A folder without sub-folders of its own: OK makes the file in it.
    pRecorder->NavigateDown();
    pRecorder->SelectLine(1);
    pRecorder->m_strFileName = "jingle";
    ASSERT_TRUE(pRecorder->OnOK());
    EXPECT_EQ(pRecorder->GetNewFilePath(), Music() + "Jazz/jingle.wav");
    EXPECT_TRUE(pRecorder->IsNavigated());

    // A folder below a custom folder reopens with its parent's sub-folders listed.
    auto pAgain = Recorder(Music() + "Rock");
    ASSERT_TRUE(pAgain->Open());
    EXPECT_EQ(pAgain->m_folderLines, musicLines);
    EXPECT_EQ(pAgain->m_nSelection, 2);
    // A chosen folder is used as it is, the list keeping no line.
    pAgain->OnSelectFolder(Cuts());
    EXPECT_EQ(pAgain->m_nSelection, -1);
    pAgain->m_strFileName = "bed";
    ASSERT_TRUE(pAgain->OnOK());
    EXPECT_EQ(pAgain->GetNewFilePath(), Cuts() + "bed.wav");
    // A chosen folder on the list's own "CURRENT_FOLDER" line means the folder itself.
    pAgain->OnSelectFolder(Cuts() + "CURRENT_FOLDER/");
    pAgain->m_strFileName = "sting";
    ASSERT_TRUE(pAgain->OnOK());
    EXPECT_EQ(pAgain->GetNewFilePath(), Cuts() + "sting.wav");
    EXPECT_EQ(pAgain->GetTargetFolder(), Cuts());
}

// Once a cart is assigned, its alias folder replaces the one the recorder was opened on, and each
// attempt to go elsewhere is answered with the same warning and no change.
TEST_F(RecordNewCart, AnAssignedCartHoldsItsFolder)
{
    const std::string aliasFolder = Music() + "Jazz/";
    auto pRecorder = Recorder(Cuts());
    ASSERT_TRUE(pRecorder->Open());
    pRecorder->OnAssignCart("1001.wav", aliasFolder);
    EXPECT_TRUE(pRecorder->IsCartAliasLocked());
    EXPECT_EQ(pRecorder->m_strFileName, "1001.wav");

    pRecorder->NavigateUp();
    EXPECT_FALSE(pRecorder->NavigateDown());
    pRecorder->OnSelectFolder(Cuts());
    EXPECT_FALSE(pRecorder->OnDoubleClick());
    // One warning for each of the four attempts above; the fifth comes from OK.
    ASSERT_EQ(m_messages.size(), 4U);
    for (const std::string& message : m_messages)
        EXPECT_EQ(message, kCartAliasLockText);
    EXPECT_EQ(pRecorder->GetTargetFolder(), aliasFolder);

    // OK warns as well, then makes the cut in the alias folder under the assigned name.
    ASSERT_TRUE(pRecorder->OnOK());
    EXPECT_EQ(m_messages.size(), 5U);
    EXPECT_EQ(pRecorder->GetNewFilePath(), aliasFolder + "1001.wav");
    EXPECT_EQ(TaggedValue(aliasFolder + "1001.wav", "SAVD"), "ann");
}

TEST_F(RecordNewCart, NoCustomFoldersEndsTheDialog)
{
    // Emptied before the recorder opens, which asks for the folders through the callback.
    m_folders.clear();
    auto pRecorder = Recorder("");
    EXPECT_FALSE(pRecorder->Open());
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0], kNoCustomFoldersText);
}

TEST_F(RecordNewCart, TheAnnouncementLengthIsKeptForTheUser)
{
    CIniCache store;
    store.m_strDefaultFile = m_folder.Path("user.ini");
    EXPECT_EQ(ReadAnnouncementLength(store), 15);
    // The first read has also stored its default, since the fallback given here is empty.
    EXPECT_EQ(store.GetString("Record New Wave", "Announcement Length", "", false), "15");
    WriteAnnouncementLength(store, 42);
    EXPECT_EQ(ReadAnnouncementLength(store), 42);
}
