/*
 * Tests the editor's logic without a window. A test builds a CWavelogEditor, calls Open, changes
 * the public fields as a form would, calls Save and then looks at the file, the header cache or
 * the shared last-saved values. The result of Open tells whether a form is to be shown, the work
 * is already done, or the path came to nothing. The fixture supplies the clock, rotation engine,
 * messages, questions and status reports as hooks, so defaults taken from today's date are the
 * same on each run.
 */
#include "LibraryTestFiles.h"

#include "audio/IPlayRotationEngine.h"
#include "library/CWavelogEditor.h"
#include "core/PathText.h"
#include "platform/Processes.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <tuple>

namespace
{
// 14 March 2019, 09:05:30 local time.
const CTime kNow(2019, 3, 14, 9, 5, 30);

// What the message and question hooks recorded; answer is what the yes/no hook returns, so it has
// to be set before the call that asks.
struct Messages
{
    std::vector<std::pair<std::string, std::string>> shown;
    int questions = 0;
    bool answer = false;
};

// A rotation engine with a preset answer: it returns found and 1, or 0 while found is empty, and
// keeps what it was asked. The header argument is left untouched.
class FixedRotation : public IPlayRotationEngine
{
public:
    // Notes the dates flag and then passes on to GetNextFile, so asked grows whichever method is
    // called.
    int GetNextFileForChoice(const std::string& rotationPath, bool bIgnoreValidityDates, uint64_t now,
                             std::string& path, std::shared_ptr<CAudioFileHeader>& header) override
    {
        ignoreDates.push_back(bIgnoreValidityDates);
        return GetNextFile(rotationPath, now, path, header);
    }
    int GetNextFile(const std::string& rotationPath, uint64_t, std::string& path,
                    std::shared_ptr<CAudioFileHeader>&) override
    {
        asked.push_back(rotationPath);
        path = found;
        return found.empty() ? 0 : 1;
    }
    std::string found;
    std::vector<std::string> asked;
    std::vector<bool> ignoreDates;
};

class WavelogEditorTest : public ::testing::Test
{
protected:
    // A cut whose tagged block is set up by the caller.
    std::string Cut(const std::string& name, const std::function<void(CAudioFileHeader&)>& fill)
    {
        CAudioFileHeader header;
        fill(header);
        const std::string path = folder.Path(name);
        // 8,000 one-byte samples at 8,000 a second make one second. The caller's fields go into
        // the info list, so Open has to read them from the file.
        TestFolder::Write(path, PcmWave(1, 8000, 8, 8000, "", InfoList(header.GetTaggedText())));
        return path;
    }

    // The mode is set after construction and before Open, which acts on it. The hooks capture this
    // fixture, so an editor must not outlive it.
    std::unique_ptr<CWavelogEditor> Editor(const std::string& path, int nMode = CWavelogEditor::kModeEdit)
    {
        WAVELOG_EDITOR_HOOKS hooks;
        hooks.pCache = &cache;
        hooks.pRotation = &rotation;
        hooks.Now = [] { return kNow; };
        hooks.Message = [this](const std::string& text, const std::string& caption) {
            messages.shown.emplace_back(text, caption);
        };
        hooks.AskYesNoDefaultNo = [this](const std::string&, const std::string&) {
            ++messages.questions;
            return messages.answer;
        };
        // File and status are joined into one string; an empty list afterwards shows that no
        // status was sent.
        hooks.SendMosObjectStatus = [this](const std::string& file, const std::string& status) {
            mosStatus.push_back(file + " " + status);
        };
        auto editor = std::make_unique<CWavelogEditor>(path, settings, hooks, shared);
        editor->m_nMode = nMode;
        return editor;
    }

    // Reads from disk into a fresh header, bypassing the cache, so a test sees what was really
    // written.
    static std::unique_ptr<CAudioFileHeader> Reread(const std::string& path)
    {
        auto header = std::make_unique<CAudioFileHeader>();
        header->Read(path, AUDIO_METADATA_SETTINGS{});
        return header;
    }

    LibraryFolder folder;
    CAudioFileHeaderCache cache;
    FixedRotation rotation;
    WAVELOG_EDITOR_SETTINGS settings;
    // Handed to all editors a test makes, which is how a value saved by one can be pasted in the
    // next.
    WAVELOG_EDITOR_SHARED shared;
    Messages messages;
    std::vector<std::string> mosStatus;
};

TEST_F(WavelogEditorTest, LoggingAsPlayedCountsAndStampsWithoutAWindow)
{
    // The new count is the leading number plus one: "7x" reads as 7 and gives 8, "x7" holds no
    // leading number and gives 1. A negative count starts again from zero, so -3 gives 1, not -2.
    const struct
    {
        std::string before;
        std::string after;
    } cases[] = {{"7", "8"}, {"-3", "1"}, {"", "1"}, {"-", "1"}, {"7x", "8"}, {"x7", "1"}, {" 12 ", "13"}};
    for (const auto& test : cases)
    {
        // The array index goes into the name, so each case has its own file and no header cached
        // for an earlier case is picked up.
        const std::string path = Cut("played" + std::to_string(&test - cases) + ".wav", [&](CAudioFileHeader& h) { h.TimesPlayed = test.before; });
        auto editor = Editor(path, CWavelogEditor::kModeLogPlayed);
        // In this mode Open does the whole job, writing included; Save is not called.
        EXPECT_EQ(editor->Open(), CWavelogEditor::kOpenDoneOk) << test.before;
        const auto written = Reread(path);
        EXPECT_EQ(written->TimesPlayed, test.after) << test.before;
        // The stamp is the fixed clock as time and then date, without the seconds.
        EXPECT_EQ(written->LastPlayed, "09:05 03/14/2019");
    }
    EXPECT_EQ(mosStatus.size(), std::size(cases));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WavelogEditorTest, BulkFormShowsUseBoxesEnablesTickedFieldsAndWritesNothing)
{
    auto editor = Editor("");
    ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
    // No path means the bulk form: it has no file name row, and the other rows start disabled
    // behind their use boxes.
    EXPECT_TRUE(editor->IsBulk());
    EXPECT_FALSE(editor->IsRowShown(kRowFilename));
    EXPECT_TRUE(editor->IsUseBoxShown(kRowDescription));
    EXPECT_FALSE(editor->IsRowEnabled(kRowDescription));
    // The enabled state follows the tick directly, with no further call.
    editor->m_bUse[kRowDescription] = true;
    EXPECT_TRUE(editor->IsRowEnabled(kRowDescription));
    EXPECT_FALSE(editor->IsRowEnabled(kRowArtist));

    editor->m_strDescription = "  Morning news ";
    EXPECT_EQ(editor->Save(), CWavelogEditor::kSaveDone);
    // Save trims the spaces at both ends, and the trimmed text is what is kept for the next
    // editor.
    EXPECT_EQ(editor->m_strDescription, "Morning news");
    EXPECT_EQ(shared.LastSavedValues[kSavedDescription], "Morning news");
    // A bulk save succeeds without writing a file or sending a status.
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_TRUE(mosStatus.empty());
}

TEST_F(WavelogEditorTest, SingleCutHidesUseBoxesAndModeThreeLocksTheName)
{
    const std::string path = Cut("one.wav", [](CAudioFileHeader&) {});
    auto editor = Editor(path);
    ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
    EXPECT_FALSE(editor->IsUseBoxShown(kRowDescription));
    EXPECT_TRUE(editor->IsRowEnabled(kRowDescription));
    EXPECT_FALSE(editor->IsRowShown(kRowSourcePath));
    // The name is shown without its folder and extension.
    EXPECT_EQ(editor->m_strFileName, "one");

    // Reviewing an existing file shows the name but locks it, and adds the destination path row.
    auto review = Editor(path, CWavelogEditor::kModeReviewExisting);
    ASSERT_EQ(review->Open(), CWavelogEditor::kOpenShow);
    EXPECT_TRUE(review->IsRowShown(kRowFilename));
    EXPECT_FALSE(review->IsRowEnabled(kRowFilename));
    EXPECT_TRUE(review->IsRowShown(kRowDestinationPath));
}

TEST_F(WavelogEditorTest, MissingFileAndBareCutNames)
{
    // This folder is put in front of a bare cut name before the rotation engine is asked.
    settings.strDefaultPlayPath = folder.Folder();
    auto missing = Editor(folder.Path("gone.wav"));
    // A full path to a missing file cancels with a message and does not go to the rotation engine;
    // asked holds just the later MYCUT request.
    EXPECT_EQ(missing->Open(), CWavelogEditor::kOpenCancel);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first, "The file doesn't exist. Aborting.");

    auto unresolved = Editor("MYCUT");
    EXPECT_EQ(unresolved->Open(), CWavelogEditor::kOpenCancel);
    ASSERT_EQ(rotation.asked.size(), 1u);
    EXPECT_EQ(rotation.asked[0], folder.Folder() + "MYCUT");

    // Once the engine finds a file, the editor works on that path and not on the name it was
    // given.
    rotation.found = Cut("mycut-R01.wav", [](CAudioFileHeader& h) { h.Description = "Found"; });
    auto resolved = Editor("MYCUT");
    ASSERT_EQ(resolved->Open(), CWavelogEditor::kOpenShow);
    EXPECT_EQ(resolved->m_strPath, rotation.found);
    EXPECT_EQ(resolved->m_strDescription, "Found");
}

TEST_F(WavelogEditorTest, StartAndStopAreSplitIntoDateAndTime)
{
    // A start without seconds gets :00 and a stop without a time runs to 23:59:59. Empty values
    // become today from midnight and the end of the day a week later, 03/14 and 03/21 here. An
    // hour of one digit, as in 6:30, is not taken as a time, so the start falls back to 00:00:00.
    const struct
    {
        std::string start, stop;
        std::string startDate, startTime, stopDate, stopTime;
    } cases[] = {
        {"03/01/2019 06:30", "03/31/2019", "03/01/2019", "06:30:00", "03/31/2019", "23:59:59"},
        {"", "", "03/14/2019", "00:00:00", "03/21/2019", "23:59:59"},
        {"03/01/2019 6:30", "03/31/2019 12:00:01", "03/01/2019", "00:00:00", "03/31/2019", "12:00:01"},
    };
    for (const auto& test : cases)
    {
        const std::string path = Cut("dates" + std::to_string(&test - cases) + ".wav", [&](CAudioFileHeader& h) {
            h.StartDate = test.start;
            h.StopDate = test.stop;
        });
        auto editor = Editor(path);
        ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
        EXPECT_EQ(editor->m_strStartDate, test.startDate) << test.start;
        EXPECT_EQ(editor->m_strStartTime, test.startTime) << test.start;
        EXPECT_EQ(editor->m_strStopDate, test.stopDate) << test.stop;
        EXPECT_EQ(editor->m_strStopTime, test.stopTime) << test.stop;
    }
}

TEST_F(WavelogEditorTest, SaveChecksDatesWithinTheRange)
{
    const std::string path = Cut("range.wav", [](CAudioFileHeader& h) { h.Description = "Old"; });
    // Start and stop are checked separately, not against each other: the row starting 02/29/2020
    // and stopping 3/1/19 is saved. That row also shows that a missing seconds part and a short
    // year are accepted on saving.
    const struct
    {
        std::string startDate, startTime, stopDate, stopTime;
        bool bSaved;
        std::string message;
    } cases[] = {
        {"01/01/2037", "00:00:00", "01/01/2019", "23:59:59", false,
         "The Start Date must be between 1-1-1980 00:00:00 and 12-31-2036 23:59:59"},
        {"01/01/1979", "00:00:00", "01/01/2019", "23:59:59", false,
         "The Start Date must be between 1-1-1980 00:00:00 and 12-31-2036 23:59:59"},
        {"01/01/2019", "00:00:00", "01/01/2037", "23:59:59", false,
         "The Stop Date must be between 1-1-1980 00:00:00 and 12-31-2036 23:59:59"},
        {"01/01/2019", "00:00:00", "01/01/2099", "23:59:59", false,
         "The Stop Date must be between 1-1-1980 00:00:00 and 12-31-2036 23:59:59"},
        // Impossible dates and times are refused, never limited to the nearest real value.
        {"13/01/2019", "00:00:00", "12/31/2019", "23:59:59", false,
         "The Start Date \"13/01/2019 00:00:00\" is not a valid date and time. Enter it as mm/dd/yyyy hh:mm:ss."},
        {"01/32/2019", "00:00:00", "12/31/2019", "23:59:59", false,
         "The Start Date \"01/32/2019 00:00:00\" is not a valid date and time. Enter it as mm/dd/yyyy hh:mm:ss."},
        {"01/01/2019", "00:00:00", "02/30/2020", "23:59:59", false,
         "The Stop Date \"02/30/2020 23:59:59\" is not a valid date and time. Enter it as mm/dd/yyyy hh:mm:ss."},
        {"02/29/2019", "00:00:00", "12/31/2019", "23:59:59", false,
         "The Start Date \"02/29/2019 00:00:00\" is not a valid date and time. Enter it as mm/dd/yyyy hh:mm:ss."},
        {"04/31/2019", "00:00:00", "12/31/2019", "23:59:59", false,
         "The Start Date \"04/31/2019 00:00:00\" is not a valid date and time. Enter it as mm/dd/yyyy hh:mm:ss."},
        {"00/10/2019", "00:00:00", "12/31/2019", "23:59:59", false,
         "The Start Date \"00/10/2019 00:00:00\" is not a valid date and time. Enter it as mm/dd/yyyy hh:mm:ss."},
        {"01/01/2019", "24:00:00", "01/01/2019", "23:59:59", false,
         "The Start Date \"01/01/2019 24:00:00\" is not a valid date and time. Enter it as mm/dd/yyyy hh:mm:ss."},
        {"01/01/2019", "00:00:00", "01/01/2019", "25:00:00", false,
         "The Stop Date \"01/01/2019 25:00:00\" is not a valid date and time. Enter it as mm/dd/yyyy hh:mm:ss."},
        {"01/01/2019", "00:60:00", "01/01/2019", "23:59:59", false,
         "The Start Date \"01/01/2019 00:60:00\" is not a valid date and time. Enter it as mm/dd/yyyy hh:mm:ss."},
        {"01/01/2019", "00:00:00", "01/01/2019", "23:59:60", false,
         "The Stop Date \"01/01/2019 23:59:60\" is not a valid date and time. Enter it as mm/dd/yyyy hh:mm:ss."},
        // Saved cases last: a refused case expects the old description.
        {"02/29/2020", "06:30", "3/1/19", "23:59:59", true, ""},
        {"12/31/2036", "23:59:59", "12/31/2036", "23:59:59", true, ""},
    };
    for (const auto& test : cases)
    {
        messages.shown.clear();
        // Emptied for each case, so that a description found here afterwards was put there by this
        // save.
        shared.LastSavedValues = {};
        auto editor = Editor(path);
        ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
        editor->m_strDescription = "New";
        editor->m_strStartDate = test.startDate;
        editor->m_strStartTime = test.startTime;
        editor->m_strStopDate = test.stopDate;
        editor->m_strStopTime = test.stopTime;
        const auto result = editor->Save();
        EXPECT_EQ(result, test.bSaved ? CWavelogEditor::kSaveDone : CWavelogEditor::kSaveRefused)
            << test.startDate << " " << test.stopDate;
        // The file is read again after each case: a refused save must leave the old description on
        // disk as well as report the refusal.
        EXPECT_EQ(Reread(path)->Description, test.bSaved ? "New" : "Old") << test.startDate << " " << test.stopDate;
        EXPECT_EQ(shared.LastSavedValues[kSavedDescription], test.bSaved ? "New" : "");
        if (!test.bSaved)
        {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].first, test.message);
        }
    }
    // The last row is the upper limit itself, 12/31/2036 23:59:59, and it is stored unchanged.
    EXPECT_EQ(Reread(path)->StartDate, "12/31/2036 23:59:59");
}

TEST_F(WavelogEditorTest, TagOneLinesAndTheCommaRule)
{
    // With this setting off, a comma in the artist is saved as an underscore; tag 1 keeps its
    // comma.
    settings.bWriteAlbumYearIsrcToIdxNull = false;
    const std::string path = Cut("tag.wav", [](CAudioFileHeader&) {});
    auto editor = Editor(path);
    ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
    editor->m_strTag1 = "line1\nline2, more";
    editor->m_strArtist = "Smith, John";
    ASSERT_EQ(editor->Save(), CWavelogEditor::kSaveDone);
    const auto written = Reread(path);
    EXPECT_EQ(written->Artist, "Smith_ John");

    // The stored form, and the text shown again on two lines.
    EXPECT_NE(TestFolder::Read(path).find("line1<BR>line2, more"), std::string::npos);
    // A carriage return followed by a line feed is one break, not two, and each of them alone is
    // also one, so four lines give three tags.
    EXPECT_EQ(CWavelogEditor::TagTextToStored("line1\r\nline2\rline3\nline4"), "line1<BR>line2<BR>line3<BR>line4");
    auto again = Editor(path);
    ASSERT_EQ(again->Open(), CWavelogEditor::kOpenShow);
    // Whatever line ending was typed, the text comes back with a carriage return and line feed:
    // one \n went in above and \r\n is read here.
    EXPECT_EQ(again->m_strTag1, "line1\r\nline2, more");
    EXPECT_EQ(again->m_strArtist, "Smith_ John");
}

TEST_F(WavelogEditorTest, CommasStayWhenTheStationWritesThem)
{
    const std::string path = Cut("comma.wav", [](CAudioFileHeader&) {});
    auto editor = Editor(path);
    ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
    // The fixture's default settings are in force here, and under them the comma is written as
    // typed.
    editor->m_strArtist = "Smith, John";
    ASSERT_EQ(editor->Save(), CWavelogEditor::kSaveDone);
    EXPECT_EQ(Reread(path)->Artist, "Smith, John");
}

TEST_F(WavelogEditorTest, SaveWithoutAHeaderIsAFailureAndSendsNoStatus)
{
    const std::string path = folder.File("broken.wav", "not a wave");
    // Loads the bad file into the cache before the editor asks for it.
    cache.GetHeader(path, 0);
    auto editor = Editor(path);
    ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
    // Cleared after Open has succeeded, so Save finds no header to write. That is kSaveFailed, a
    // different result from the refusal that leaves an editor open for correction.
    editor->m_pHeader = nullptr;
    EXPECT_EQ(editor->Save(), CWavelogEditor::kSaveFailed);
    EXPECT_TRUE(mosStatus.empty());
    EXPECT_EQ(messages.shown.back().first, "Unable to save the file.");
}

// A write that fails is shown and keeps the editor open with the values typed: nothing counts as
// saved, and the cache keeps what the file holds.
TEST_F(WavelogEditorTest, FailedHeaderWriteIsShownAndNothingCountsAsSaved)
{
    // Two kinds of file fail in two ways: the WAV is deleted after opening, and the MP3 cannot get
    // its .mtx sidecar.
    const std::string wave = Cut("locked.wav", [](CAudioFileHeader& h) { h.Description = "Old"; });
    folder.File("song.mp3", "not really audio");
    // A folder where the sidecar would go: the sidecar cannot be written.
    std::filesystem::create_directory(folder.Path("song.mtx"));
    const std::string mp3 = folder.Path("song.mp3");
    // A marker from a supposed earlier save; it must survive both failures, since a failed save
    // may not replace the values offered for pasting.
    shared.LastSavedValues[kSavedDescription] = "Earlier";
    for (const std::string& path : {wave, mp3})
    {
        messages.shown.clear();
        auto editor = Editor(path);
        ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow) << path;
        if (path == wave)
            std::filesystem::remove(path); // gone between opening and saving
        editor->m_strDescription = "New";
        // Refused, not failed: the editor can stay open and the typed description is still in it.
        EXPECT_EQ(editor->Save(), CWavelogEditor::kSaveRefused) << path;
        ASSERT_EQ(messages.shown.size(), 1u) << path;
        EXPECT_EQ(messages.shown[0].second, "Error");
        EXPECT_EQ(editor->m_strDescription, "New");
        EXPECT_EQ(shared.LastSavedValues[kSavedDescription], "Earlier");
        EXPECT_NE(cache.FindCached(path)->Description, "New") << path;
    }
    // Messages are cleared at the start of each turn, so this is the MP3's, the last path in the
    // loop. The path follows on a second line.
    EXPECT_EQ(messages.shown[0].first, "Unable to save the file.\n" + mp3);
    EXPECT_TRUE(mosStatus.empty());
}

// The editor changes its own copy of the cached header: day parts changed and then cancelled
// never reach the cache; a save that worked puts the new values into it.
TEST_F(WavelogEditorTest, TheCacheTakesOnlyWhatWasWritten)
{
    const std::string path = Cut("cached.wav", [](CAudioFileHeader& h) { h.Description = "Old"; });
    {
        // The editor is destroyed at the end of this block without a save, which is what
        // cancelling amounts to.
        auto cancelled = Editor(path);
        ASSERT_EQ(cancelled->Open(), CWavelogEditor::kOpenShow);
        cancelled->DayPartsToEdit()[5] = 0;
        cancelled->m_strDescription = "Typed";
    }
    EXPECT_EQ(cache.FindCached(path)->DayPartFlags[5], 1);
    EXPECT_EQ(cache.FindCached(path)->Description, "Old");

    // A channel playing the cut holds the cached header; the save never changes that object.
    const std::shared_ptr<CAudioFileHeader> playing = cache.FindCached(path);
    auto saved = Editor(path);
    ASSERT_EQ(saved->Open(), CWavelogEditor::kOpenShow);
    // A new editor starts again from the cached header, so the change dropped above does not
    // appear.
    EXPECT_EQ(saved->DayPartsToEdit()[5], 1);
    saved->DayPartsToEdit()[5] = 0;
    saved->m_strDescription = "New";
    ASSERT_EQ(saved->Save(), CWavelogEditor::kSaveDone);
    EXPECT_EQ(cache.FindCached(path)->Description, "New");
    EXPECT_EQ(cache.FindCached(path)->DayPartFlags[5], 0);
    EXPECT_EQ(Reread(path)->DayPartFlags[5], 0);
    // A successful save puts a new header object into the cache instead of changing the old one,
    // so a holder of the old pointer keeps a consistent set of values.
    EXPECT_NE(cache.FindCached(path), playing);
    EXPECT_EQ(playing->Description, "Old");
    EXPECT_EQ(playing->DayPartFlags[5], 1);
}

// Station paths come in the letter case someone typed; the cut is the one the folder holds.
TEST_F(WavelogEditorTest, FileChecksFindACutStoredUnderAnotherLetterCase)
{
    Cut("Station ID.WAV", [](CAudioFileHeader& h) { h.Description = "Found"; });
    // Asked for in lower case while the folder holds "Station ID.WAV"; on a case-sensitive file
    // system the typed name alone would not open.
    auto editor = Editor(folder.Path("station id.wav"));
    ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
    EXPECT_EQ(editor->m_strDescription, "Found");
    EXPECT_TRUE(messages.shown.empty());

    const std::string programs = folder.Path("programs/");
    folder.File("programs/qvwavetrim", "#!/bin/sh\n");
    // The trimmer is found in the same way, and the path returned spells its name as the folder
    // does.
    EXPECT_EQ(editor->FindTrimmer(programs), programs + "qvwavetrim");
}

TEST_F(WavelogEditorTest, BareCutNamesIgnoreValidityDatesUnlessTheStationObeysThem)
{
    settings.strDefaultPlayPath = folder.Folder();
    for (const bool bObey : {true, false})
    {
        settings.bObeyStartAndStopDates = bObey;
        // The rotation engine has nothing to offer, so Open cancels; what matters is the flag it
        // passed on the way.
        Editor("MYCUT")->Open();
        ASSERT_FALSE(rotation.ignoreDates.empty());
        // The flag is the opposite of the setting: obeying the dates means not ignoring them.
        EXPECT_EQ(rotation.ignoreDates.back(), !bObey);
    }
}

TEST_F(WavelogEditorTest, CreatedAndModifiedAreTheFilesOwnTimes)
{
    const std::string path = Cut("dated.wav", [](CAudioFileHeader&) {});
    const CTime modified(2011, 6, 2, 14, 30, 0);
    LibraryFolder::SetModified(path, modified.GetTime());
    auto editor = Editor(path);
    ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
    EXPECT_EQ(editor->m_strModified, "06/02/2011 14:30");
    // Not every file system records a birth time; the returned mask says whether this one did.
    // Without it the editor shows the modification time as the creation time, which the else
    // branch checks.
    struct statx status{};
    ASSERT_EQ(::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &status), 0);
    if (status.stx_mask & STATX_BTIME)
        EXPECT_EQ(editor->m_strCreated.substr(6, 4), std::to_string(CTime(status.stx_btime.tv_sec).GetYear()));
    else
        EXPECT_EQ(editor->m_strCreated, editor->m_strModified);
}

TEST_F(WavelogEditorTest, IsciCodesAreHeldToFifteenCharacters)
{
    // A code of 19 characters, over the limit of 15. It was stored earlier and not typed, so
    // saving it unchanged is allowed.
    const std::string path = Cut("isci.wav", [](CAudioFileHeader& h) { h.ISCII = "ABCD1234567890XYZ99"; });
    auto kept = Editor(path);
    ASSERT_EQ(kept->Open(), CWavelogEditor::kOpenShow);
    // A longer code already stored saves as it is.
    EXPECT_EQ(kept->Save(), CWavelogEditor::kSaveDone);
    EXPECT_EQ(Reread(path)->ISCII, "ABCD1234567890XYZ99");

    auto typed = Editor(path);
    ASSERT_EQ(typed->Open(), CWavelogEditor::kOpenShow);
    // Sixteen characters, one too many: a changed code is checked. The refusal leaves the editor
    // usable, and the same one saves with 15 below.
    typed->m_strIsci = "ABCD1234567890XY";
    EXPECT_EQ(typed->Save(), CWavelogEditor::kSaveRefused);
    EXPECT_EQ(messages.shown.back().first, "The ISCI code can not be more than 15 characters long.");
    typed->m_strIsci = "ABCD1234567890X";
    EXPECT_EQ(typed->Save(), CWavelogEditor::kSaveDone);
    EXPECT_EQ(Reread(path)->ISCII, "ABCD1234567890X");
}

TEST_F(WavelogEditorTest, ReviewModesRebuildThePathAndWriteNoFile)
{
    // In a review the header belongs to the caller. It is declared ahead of the editor, which
    // keeps a plain pointer to it, so it is destroyed after the editor.
    CAudioFileHeader header;
    auto editor = Editor("/in/source.mp3", CWavelogEditor::kModeReview);
    editor->m_pHeader = &header;
    editor->m_strDestinationPath = "/library/";
    ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
    editor->m_strFileName = "renamed";
    editor->m_strDescription = "Review";
    ASSERT_EQ(editor->Save(), CWavelogEditor::kSaveDone);
    // The typed name replaces just the name part; folder and extension stay, so /in/source.mp3
    // becomes /in/renamed.mp3.
    EXPECT_EQ(editor->m_strPath, "/in/renamed.mp3");
    // The destination is put in front of the whole path as it is, which gives the double slash.
    EXPECT_EQ(header.Path, "/library//in/renamed.mp3");
    EXPECT_EQ(header.Description, "Review");
    EXPECT_TRUE(mosStatus.empty());
}

// An ingest reviews a file still to be made: the name it proposes is shown and comes back.
TEST_F(WavelogEditorTest, AReviewWithoutAFileKeepsTheProposedName)
{
    for (const int nMode : {CWavelogEditor::kModeReview, CWavelogEditor::kModeReviewExisting})
    {
        CAudioFileHeader header;
        auto editor = Editor("", nMode);
        editor->m_pHeader = &header;
        // Set before Open, which has no path to derive a name from and so leaves this one alone.
        // Save keeps it whole, extension included.
        editor->m_strFileName = "clip_fire7.mpg";
        ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow) << nMode;
        EXPECT_EQ(editor->m_strFileName, "clip_fire7.mpg") << nMode;
        ASSERT_EQ(editor->Save(), CWavelogEditor::kSaveDone) << nMode;
        EXPECT_EQ(editor->m_strFileName, "clip_fire7.mpg") << nMode;
    }
}

// Day parts changed in review reach the caller's header only with Save, as every other field does.
TEST_F(WavelogEditorTest, ReviewDayPartsReachTheCallersHeaderOnlyOnSave)
{
    CAudioFileHeader header;
    header.DayPartFlags.fill(1);
    // The unsaved turn comes first: both use the same header, so hour 7 has to be 1 still when
    // that turn is checked.
    for (const bool bSave : {false, true})
    {
        auto editor = Editor("/in/source.mp3", CWavelogEditor::kModeReview);
        editor->m_pHeader = &header;
        ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
        editor->DayPartsToEdit()[7] = 0;
        if (bSave)
        {
            ASSERT_EQ(editor->Save(), CWavelogEditor::kSaveDone);
        }
        EXPECT_EQ(header.DayPartFlags[7], bSave ? 0 : 1) << bSave;
    }
}

TEST_F(WavelogEditorTest, SetTimesRoundToHundredthsAndAskBeforeZero)
{
    auto editor = Editor("");
    ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
    // Milliseconds are rounded to hundredths of a second, halves upwards, and trailing zeros are
    // dropped: 12345 gives 12.35, 12344 gives 12.34, and 995 rounds to 1.00 and shows as 1.
    const struct
    {
        int64_t ms;
        std::string text;
    } cases[] = {{12345, "12.35"}, {12344, "12.34"}, {12000, "12"}, {995, "1"}, {1050, "1.05"}};
    for (const auto& test : cases)
    {
        EXPECT_TRUE(editor->SetIntroTime(test.ms));
        EXPECT_EQ(editor->m_strIntroTime, test.text) << test.ms;
    }
    editor->m_strOutroTime = "3.5";
    // Zero is confirmed first. The answer is still no here, so the old outro time stays.
    EXPECT_FALSE(editor->SetOutroTime(0));
    EXPECT_EQ(editor->m_strOutroTime, "3.5");
    messages.answer = true;
    EXPECT_TRUE(editor->SetOutroTime(0));
    EXPECT_EQ(editor->m_strOutroTime, "0");
    // One question for each of the two zero calls; the non-zero times were set without asking.
    EXPECT_EQ(messages.questions, 2);
}

TEST_F(WavelogEditorTest, PlayFromEndSecondsAreChecked)
{
    auto editor = Editor("");
    // One editor runs through all rows in order, and a refused entry brings back the last accepted
    // value: "1a" and "150" return to 5, and "-1" to 99. Empty text is accepted as 0 and stays
    // empty on show.
    const struct
    {
        std::string text;
        bool bAccepted;
        int value;
        std::string shown;
    } cases[] = {{"5", true, 5, "5"}, {"1a", false, 5, "5"}, {"150", false, 5, "5"}, {"", true, 0, ""},
                 {"99", true, 99, "99"}, {"-1", false, 99, "99"}};
    for (const auto& test : cases)
    {
        editor->m_strPlayFromEnd = test.text;
        EXPECT_EQ(editor->CommitPlayFromEndText(), test.bAccepted) << test.text;
        EXPECT_EQ(editor->m_nPlayFromEnd, test.value) << test.text;
        EXPECT_EQ(editor->m_strPlayFromEnd, test.shown) << test.text;
    }
    EXPECT_EQ(messages.shown.size(), 3u);
    EXPECT_EQ(messages.shown[0].first, "Play From End Time needs to be an integer between 0 and 99.");
}

TEST_F(WavelogEditorTest, TrimEndPointAndArguments)
{
    // The end point is the length less the outro: 60,000 ms minus 2.5 s is 57.500. An outro of 75
    // s is longer than the cut, so the result is held at 1 ms. An empty outro means the full
    // length.
    EXPECT_EQ(CWavelogEditor::FormatTrimEndPoint(CWavelogEditor::TrimEndPointMs(60000, "2.5")), "57.500");
    EXPECT_EQ(CWavelogEditor::FormatTrimEndPoint(CWavelogEditor::TrimEndPointMs(60000, "75")), "0.001");
    EXPECT_EQ(CWavelogEditor::FormatTrimEndPoint(CWavelogEditor::TrimEndPointMs(60000, "")), "60.000");
    // Program, input, output, intro time and end point come in this order. Paths with spaces stay
    // single elements, because the arguments are a vector and not a command line to be quoted.
    const std::vector<std::string> expected = {"/opt/QVWaveTrim", "/a b/in.wav", "/a b/out.wav", "1.5",
                                               "57.500", "45000", "1000000"};
    EXPECT_EQ(CWavelogEditor::TrimArguments("/opt/QVWaveTrim", "/a b/in.wav", "/a b/out.wav", "1.5", 57500, 90),
              expected);
}

TEST_F(WavelogEditorTest, TrimmerStartsWithItsArgumentVector)
{
    // 8000 bytes at 8000 a second: a cut of one second.
    const std::string path = Cut("trim me.wav", [](CAudioFileHeader&) {});
    const std::string programs = folder.Path("programs/");
    auto editor = Editor(path);
    ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
    // Nothing is there yet: the search gives an empty path and shows one message.
    EXPECT_EQ(editor->FindTrimmer(programs), "");
    EXPECT_EQ(messages.shown.size(), 1u);

    const std::string argsFile = folder.Path("argv.txt");
    // A small script plays the trimmer and writes each argument on its own line, so the test can
    // see what was really passed to the process.
    const std::string stub = programs + "/" + CWavelogEditor::kTrimmerName;
    TestFolder::Write(stub, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argsFile + "'\n");
    // The script must be executable or it could not be started.
    std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
    const std::string trimmer = editor->FindTrimmer(programs);
    ASSERT_EQ(trimmer, AppendBackslash(programs) + CWavelogEditor::kTrimmerName);

    // Separate hooks are needed because the fixture's Editor does not set StartProgram.
    WAVELOG_EDITOR_HOOKS hooks;
    hooks.pCache = &cache;
    int exitCode = -1;
    hooks.StartProgram = [&](const std::vector<std::string>& args) {
        CProcessHandle process = RunProgramArguments(args);
        // Waits for the script to end, so the argument file is complete before it is read below.
        exitCode = process.Wait();
        return process.IsValid();
    };
    CWavelogEditor launcher(path, settings, hooks, shared);
    ASSERT_EQ(launcher.Open(), CWavelogEditor::kOpenShow);
    // The intro goes through as typed. The outro is taken from the one-second length: 1 - 0.25
    // gives the 0.750 expected in the argument file.
    launcher.m_strIntroTime = "0.1";
    launcher.m_strOutroTime = "0.25";
    ASSERT_TRUE(launcher.StartTrimmer(trimmer, path, path + " out", 90));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(TestFolder::Read(argsFile), path + "\n" + path + " out\n0.1\n0.750\n45000\n1000000\n");

    hooks.StartProgram = [](const std::vector<std::string>&) { return false; };
    hooks.Message = [this](const std::string& text, const std::string& caption) {
        messages.shown.emplace_back(text, caption);
    };
    CWavelogEditor failing(path, settings, hooks, shared);
    ASSERT_EQ(failing.Open(), CWavelogEditor::kOpenShow);
    // A program that does not start makes StartTrimmer return false and show a message.
    EXPECT_FALSE(failing.StartTrimmer(trimmer, path, path, 90));
    EXPECT_EQ(messages.shown.back().first, "Unable to spawn QVWaveTrim.exe");
}

TEST_F(WavelogEditorTest, CategoryChoiceSetsTheStatusAtItsPositionAfterTheDelay)
{
    settings.bZeviMasterEnable = true;
    settings.categories = {"Music", "Spot"};
    settings.statuses = {"Ready", "Hold"};
    auto editor = Editor("");
    ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
    editor->m_strStatus = "Ready";
    // Matched without regard to case: "spot" is Spot at the second position, so the second status,
    // Hold, is the one set.
    editor->m_strCategory = "spot";
    editor->OnCategoryChosen(1000);
    // At 1099 just 99 of the 100 have passed, so the timer does nothing; at 1100 it sets the
    // status and stops.
    EXPECT_FALSE(editor->OnCategoryTimer(1099));
    EXPECT_EQ(editor->m_strStatus, "Ready");
    EXPECT_TRUE(editor->OnCategoryTimer(1100));
    EXPECT_EQ(editor->m_strStatus, "Hold");
    EXPECT_FALSE(editor->IsCategoryTimerRunning());

    // Spot is second but there is now one status. The timer still fires and returns true, yet the
    // status is left as it was.
    settings.statuses = {"Ready"};
    auto shortList = Editor("");
    ASSERT_EQ(shortList->Open(), CWavelogEditor::kOpenShow);
    shortList->m_strStatus = "Custom";
    shortList->m_strCategory = "Spot";
    shortList->OnCategoryChosen(0);
    EXPECT_TRUE(shortList->OnCategoryTimer(100));
    EXPECT_EQ(shortList->m_strStatus, "Custom");

    settings.bZeviMasterEnable = false;
    auto off = Editor("");
    // With the setting off, choosing a category starts no timer; this needs no Open.
    off->OnCategoryChosen(0);
    EXPECT_FALSE(off->IsCategoryTimerRunning());
}

TEST_F(WavelogEditorTest, EmptyHeaderTextsTakeTheFirstNames)
{
    const std::string path = Cut("names.wav", [](CAudioFileHeader&) {});
    // The cut carries neither a category nor a status, so the first name of each list fills in.
    // When the lists are empty too, the built-in Program and Ready are used.
    settings.categories = {"Music"};
    settings.statuses = {"Hold"};
    auto named = Editor(path);
    ASSERT_EQ(named->Open(), CWavelogEditor::kOpenShow);
    EXPECT_EQ(named->m_strCategory, "Music");
    EXPECT_EQ(named->m_strStatus, "Hold");
    settings.categories.clear();
    settings.statuses.clear();
    auto unnamed = Editor(path);
    ASSERT_EQ(unnamed->Open(), CWavelogEditor::kOpenShow);
    EXPECT_EQ(unnamed->m_strCategory, "Program");
    EXPECT_EQ(unnamed->m_strStatus, "Ready");
}

TEST_F(WavelogEditorTest, PasteLastAndResetButtons)
{
    auto first = Editor("");
    ASSERT_EQ(first->Open(), CWavelogEditor::kOpenShow);
    first->m_strDescription = "Kept";
    first->m_strIsrc = "US-ABC";
    // A bulk save writes no file but still fills the shared values that the second editor pastes
    // from.
    ASSERT_EQ(first->Save(), CWavelogEditor::kSaveDone);

    auto second = Editor("");
    ASSERT_EQ(second->Open(), CWavelogEditor::kOpenShow);
    // Brings back this one field; the description stays empty until PasteLast brings back them
    // all.
    second->PasteLastValue(kSavedIsrc);
    EXPECT_EQ(second->m_strIsrc, "US-ABC");
    EXPECT_EQ(second->m_strDescription, "");
    second->PasteLast();
    EXPECT_EQ(second->m_strDescription, "Kept");

    second->m_strStopDate = "x";
    second->ResetStop();
    // The fixed clock's date plus seven days, whatever text the field held before.
    EXPECT_EQ(second->m_strStopDate, "03/21/2019");
    EXPECT_EQ(second->m_strStopTime, "23:59:59");
}

TEST_F(WavelogEditorTest, DatePickerStartsOnValidDatesOnly)
{
    auto editor = Editor("");
    ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
    int month = 0, day = 0, year = 0;
    editor->m_strStartDate = "02/29/2020";
    ASSERT_TRUE(editor->DateToPick(true, month, day, year));
    EXPECT_EQ(std::tie(month, day, year), std::make_tuple(2, 29, 2020));
    // An empty date starts the picker on today, taken from the fixed clock.
    editor->m_strStartDate = "";
    ASSERT_TRUE(editor->DateToPick(true, month, day, year));
    EXPECT_EQ(std::tie(month, day, year), std::make_tuple(3, 14, 2019));
    editor->m_strStopDate = "03/01/2040";
    // A real date, but past 2036: the picker is refused, and the message gives the limits without
    // times of day.
    EXPECT_FALSE(editor->DateToPick(false, month, day, year));
    EXPECT_EQ(messages.shown.back().first, "The Stop Date must be between 1-1-1980 and 12-31-2036");
    // Days a month does not have are refused, not moved to the month's last day.
    for (const char* impossible : {"02/30/2020", "02/29/2019", "04/31/2021", "13/01/2020", "3/x/2020"})
    {
        const size_t shown = messages.shown.size();
        editor->m_strStartDate = impossible;
        EXPECT_FALSE(editor->DateToPick(true, month, day, year)) << impossible;
        // One new message for each impossible date, counted from before the call because earlier
        // messages are still in the list.
        EXPECT_EQ(messages.shown.size(), shown + 1) << impossible;
    }
    // Day and month are padded to two digits: 3 and 5 give 03/05.
    editor->SetPickedDate(false, 3, 5, 2021);
    EXPECT_EQ(editor->m_strStopDate, "03/05/2021");
}

TEST_F(WavelogEditorTest, HyperlinkEscapesAddressAndText)
{
    auto editor = Editor("");
    // In the address backslashes become forward slashes and a quote is escaped, since it would
    // otherwise end the attribute. In the text the ampersand and angle brackets are escaped, so
    // they show as typed.
    EXPECT_EQ(editor->BuildHyperlink("\\\\server\\a\"b", "R&B <live>"),
              "<a href=\"//server/a&quot;b\">R&amp;B &lt;live&gt;</a>");
}

TEST_F(WavelogEditorTest, DayPartsEditTheHeaderOrTheEditorsOwnFlags)
{
    auto bulk = Editor("");
    ASSERT_EQ(bulk->Open(), CWavelogEditor::kOpenShow);
    // With no file, the flags edited are the editor's own m_DayParts.
    bulk->DayPartsToEdit()[5] = 0;
    EXPECT_EQ(bulk->m_DayParts[5], 0);

    const std::string path = Cut("dayparts.wav", [](CAudioFileHeader&) {});
    auto editor = Editor(path);
    ASSERT_EQ(editor->Open(), CWavelogEditor::kOpenShow);
    // With a file, the flags edited are those of the editor's header copy and reach the disk
    // through Save; the neighbouring hour is unchanged.
    editor->DayPartsToEdit()[0] = 0;
    ASSERT_EQ(editor->Save(), CWavelogEditor::kSaveDone);
    EXPECT_EQ(Reread(path)->DayPartFlags[0], 0);
    EXPECT_EQ(Reread(path)->DayPartFlags[1], 1);
}
} // namespace
