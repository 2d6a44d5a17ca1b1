/*
 * Drives the media log window's maintenance commands from menu identifier to files on disk. Each
 * test prepares cuts, opens the view, replaces its dialogs with hooks that answer at once, and
 * sends the command through OnCommand. Results are then read back from the files, from the status
 * and report lists that the fixture's hooks fill, and from the captioned messages. Purging, mass
 * update, name and path extraction and the rotation check go this way. The last two tests run the
 * search-and-destroy dialog directly, one of them stepping the event loop by hand.
 */
#include "LibraryTestFiles.h"
#include "WaveLogWindowTestSupport.h"

#include "library/CWavelogEditor.h"
#include "library/RotationMaintenance.h"
#include "library/ui/CSearchAndDestroyDlg.h"

#include "ui/dialogs/DialogResult.h"

#include <fmt/printf.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
// Adds to the window fixture the places where commands report: each status sent and each report
// opened is recorded in a list. The hooks are set on the program-wide set and capture this
// fixture.
class WaveLogMaintenanceTest : public WaveLogWindowTest
{
protected:
    WaveLogMaintenanceTest()
    {
        WAVE_LOG_VIEW_HOOKS& hooks = CWaveLogView::ProgramHooks();
        hooks.SendObjectStatus = [this](const std::string& path, const std::string& status) {
            statuses.push_back(status + " " + fs::path(path).filename().string());
        };
        hooks.OpenReport = [this](const std::string& path) { reports.push_back(path); };
        theApp.m_strLogsPath = folder.Path("logs/");
    }
    // The application object outlives a single test, so the settings changed here or in a test are
    // put back for the next one.
    ~WaveLogMaintenanceTest() override
    {
        theApp.m_bEnableExtractInfoFromFilename = false;
        theApp.m_strExtractInfoFromFilenameLog.clear();
        theApp.m_strLogsPath.clear();
    }

    // A cut of the media log's folder whose header stops at the text given.
    std::string StoppingCut(const std::string& name, const std::string& stop)
    {
        CAudioFileHeader header;
        header.Description = "x";
        header.StopDate = stop;
        const std::string path = cuts + name;
        // The header's tagged text goes into the wave file itself, so the view reads the stop date
        // from disk as it would for a real cut.
        TestFolder::Write(path, PcmWave(1, 8000, 8, 800, "", InfoList(header.GetTaggedText())));
        return path;
    }
    // Rows are looked up by name each time, since a row number may change with a refresh. A name
    // not in the list gives -1.
    static int RowOf(const CWaveLogView& view, const std::string& name)
    {
        const std::vector<std::string> names = Names(view);
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    }
    static void SelectNames(CWaveLogView& view, const std::vector<std::string>& names)
    {
        std::vector<int> rows;
        for (const std::string& name : names)
            rows.push_back(RowOf(view, name));
        Select(view, rows);
        view.UpdateSelectedPath();
    }
    // Reads the file afresh, so checks made through it see what was written to disk and not what
    // the view holds. A failed read is reported but still returns a header.
    static std::shared_ptr<CAudioFileHeader> HeaderOf(const std::string& path)
    {
        auto header = std::make_shared<CAudioFileHeader>();
        EXPECT_TRUE(header->Read(path, AUDIO_METADATA_SETTINGS{})) << path;
        return header;
    }

    // Each entry is the status, a blank and the file name without its folder, such as "UPDATED
    // a1.wav".
    std::vector<std::string> statuses;
    std::vector<std::string> reports;
};

TEST_F(WaveLogMaintenanceTest, EveryMaintenanceCommandIsInTheWindowsMenus)
{
    CWaveLogView& view = Open();
    std::set<int> ids;
    // The command identifier is kept in each action's data. An action without data adds 0, which
    // does no harm to the look-ups below.
    for (QAction* pAction : view.findChildren<QAction*>())
        ids.insert(pAction->data().toInt());
    for (int nId : {CWaveLogView::ID_ADD_TO_ROTATION, CWaveLogView::ID_CHECK_ROTATIONS,
                    CWaveLogView::ID_RELOCATE_ROTATIONS, CWaveLogView::ID_PURGE_EXPIRED,
                    CWaveLogView::ID_SEARCH_AND_DESTROY, CWaveLogView::ID_MASS_UPDATE,
                    CWaveLogView::ID_IMPORT_PATH_INTO_INFO, CWaveLogView::ID_PATH_INTO_INFO_SETUP,
                    CWaveLogView::ID_EXTRACT_INFO})
        EXPECT_TRUE(ids.count(nId)) << nId;
}

TEST_F(WaveLogMaintenanceTest, PurgeOffersOnlyCutsStoppedBeforeTheMomentAndDeletesOnRequest)
{
    // Two cuts stop before the chosen moment, one exactly at it and one has a date that cannot be
    // read. Only the first two may be offered.
    StoppingCut("old1.wav", "01/01/2020 00:00:00");
    StoppingCut("old2.wav", "06/30/2024 10:00:00");
    StoppingCut("equal.wav", "01/01/2025 00:00:00");
    StoppingCut("garbled.wav", "sometime");
    CWaveLogView& view = Open();
    std::vector<std::string> offered;
    // Set only while old2.wav is on offer, so it stays false if that cut is never offered.
    bool bFirstStillListed = false;
    view.m_hooks.ChooseExpiryMoment = [](CTime& moment) {
        moment = CTime(2025, 1, 1, 0, 0, 0);
        return true;
    };
    view.m_hooks.PurgeOption = [&](const std::string& folderShown, const std::string& name, const std::string& expiry) {
        EXPECT_EQ(folderShown, cuts);
        offered.push_back(name + " " + expiry);
        // The row on offer is the list's current one.
        EXPECT_EQ(view.GetList()->currentIndex().row(), RowOf(view, name)) << name;
        // The answer for old1.wav has been given by now, yet its row must still be there: rows
        // that vanished during the purge would shift the ones still to come.
        if (name == "old2.wav")
            bFirstStillListed = RowOf(view, "old1.wav") >= 0;
        // The answer 1 deletes the cut on offer.
        return 1;
    };
    view.OnCommand(CWaveLogView::ID_PURGE_EXPIRED);
    // The order of the offers is left open; each entry joins the name and the expiry text shown.
    EXPECT_THAT(offered, ::testing::UnorderedElementsAre("old1.wav 01/01/2020 00:00:00", "old2.wav 06/30/2024 10:00:00"));
    EXPECT_TRUE(bFirstStillListed);
    EXPECT_FALSE(fs::exists(cuts + "old1.wav"));
    // The list is rebuilt after the command has returned, so its rows can be checked only once the
    // refresh is done.
    ASSERT_TRUE(WaitForRefresh(view));
    EXPECT_EQ(RowOf(view, "old1.wav"), -1);
    EXPECT_GE(RowOf(view, "equal.wav"), 0);
}

TEST_F(WaveLogMaintenanceTest, CancelledMoveFolderEndsThePurgeWithoutARefresh)
{
    StoppingCut("old1.wav", "01/01/2020 00:00:00");
    CWaveLogView& view = Open();
    view.m_hooks.ChooseExpiryMoment = [](CTime&) { return true; };
    // The answer 3 asks for a move, which leads to the folder choice that the next hook cancels.
    view.m_hooks.PurgeOption = [](const std::string&, const std::string&, const std::string&) { return 3; };
    view.m_hooks.ChooseMoveFolder = [](std::string&) { return false; };
    int nEnded = 0;
    // Counted rather than flagged, so that a second call would show as well.
    view.m_hooks.PurgeEnded = [&nEnded] { ++nEnded; };
    view.OnCommand(CWaveLogView::ID_PURGE_EXPIRED);
    EXPECT_FALSE(view.IsRefreshing());
    EXPECT_TRUE(fs::exists(cuts + "old1.wav"));
    // Its dialog goes with the purge, however the purge ends.
    EXPECT_EQ(nEnded, 1);
}

// A move that cannot be made (its own name and the dated one both taken), or whose ".mtx"
// cannot follow, is reported and loses nothing.
TEST_F(WaveLogMaintenanceTest, PurgeMoveThatCannotBeMadeIsReported)
{
    const std::string cut = StoppingCut("old1.wav", "01/01/2020 00:00:00");
    const std::string sidecar = folder.Mtx("cuts/old1.mtx", "Music");
    const std::string target = folder.Path("moved/");
    CWaveLogView& view = Open();
    view.m_hooks.ChooseExpiryMoment = [](CTime&) { return true; };
    view.m_hooks.PurgeOption = [](const std::string&, const std::string&, const std::string&) { return 3; };
    view.m_hooks.ChooseMoveFolder = [&target](std::string& chosen) {
        chosen = target;
        return true;
    };
    // The name taken in the target folder decides which file stays behind, and the message must
    // name exactly that file.
    struct Case
    {
        bool bCutNameTaken;
        std::string left;
    };
    // The order matters. In the first case the cut stays where it is, so the second can still move
    // it; there only the sidecar's name is taken and the sidecar is what remains.
    for (const Case& c : {Case{true, cut}, Case{false, sidecar}})
    {
        // Starts each case with an empty target, so the files that block the first one do not
        // block the second.
        fs::remove_all(target);
        folder.Path("moved/");
        folder.File("moved/old1.mtx", "another");
        if (c.bCutNameTaken)
        {
            // The dated names of this minute and the next, so the clash holds whenever it runs.
            folder.File("moved/old1.wav", "another");
            // A cut moved at 14:07 on 5 March 2025 would get the name old1-03-05-25-14-07.wav.
            // Blocking the following minute too covers a clock that turns over while the test
            // runs.
            for (const CTime& when : {CTime::GetCurrentTime(), CTime::GetCurrentTime() + 60})
                folder.File(fmt::sprintf("moved/old1-%02d-%02d-%02d-%02d-%02d.wav", when.GetMonth(), when.GetDay(),
                                         when.GetYear() % 100, when.GetHour(), when.GetMinute()),
                            "another");
        }
        captioned.clear();
        view.OnCommand(CWaveLogView::ID_PURGE_EXPIRED);
        ASSERT_EQ(captioned.size(), 1u) << c.left;
        EXPECT_EQ(captioned[0].second, "Could not move " + c.left + " to " + target);
        EXPECT_TRUE(fs::exists(c.left));
        // The file that was there first must keep its content in both cases.
        EXPECT_EQ(TestFolder::Read(target + "old1.mtx"), "another");
        // Waits here so that the next command does not start while the list is still being
        // rebuilt.
        ASSERT_TRUE(WaitForRefresh(view));
    }
    // In the second case the cut itself did arrive, although its sidecar could not follow.
    EXPECT_TRUE(fs::exists(target + "old1.wav"));
}

TEST_F(WaveLogMaintenanceTest, MassUpdateWritesEnabledFieldsAndReportsEachWrittenCut)
{
    CWaveLogView& view = Open();
    SelectNames(view, {"a1.wav", "b1.wav"});
    // Stands in for the dialog: it fills an editor, hands it to the view's own apply function and
    // returns true. The writing under test happens inside apply.
    view.m_hooks.RunMassUpdateEditor = [](const std::function<void(const CWavelogEditor&)>& apply) {
        WAVELOG_EDITOR_SHARED shared;
        CWavelogEditor editor("", WAVELOG_EDITOR_SETTINGS(), WAVELOG_EDITOR_HOOKS(), shared);
        editor.m_bUse[kRowTag1] = true;
        editor.m_strTag1 = "first\nsecond";
        // Filled in without its m_bUse flag, so it must not reach any cut.
        editor.m_strDescription = "not enabled";
        apply(editor);
        return true;
    };
    view.OnCommand(CWaveLogView::ID_MASS_UPDATE);
    for (const char* name : {"a1.wav", "b1.wav"})
    {
        const auto header = HeaderOf(cuts + name);
        // Stored with its line break as "<BR>"; the header reads it back as a line break.
        EXPECT_THAT(TestFolder::Read(cuts + name), HasSubstr("first<BR>second")) << name;
        // The text was set with a bare newline and comes back with a carriage return before it.
        EXPECT_EQ(header->Tag1, "first\r\nsecond") << name;
        EXPECT_NE(header->Description, "not enabled");
    }
    // This cut was not selected and must stay as it was.
    EXPECT_EQ(HeaderOf(cuts + "c1.wav")->Tag1, "");
    EXPECT_THAT(statuses, ElementsAre("UPDATED a1.wav", "UPDATED b1.wav"));

    // An editor with no field enabled must lead to a message and no writing. The single message
    // counted below also shows that the first update gave none.
    view.m_hooks.RunMassUpdateEditor = [](const std::function<void(const CWavelogEditor&)>& apply) {
        WAVELOG_EDITOR_SHARED shared;
        apply(CWavelogEditor("", WAVELOG_EDITOR_SETTINGS(), WAVELOG_EDITOR_HOOKS(), shared));
        return true;
    };
    view.OnCommand(CWaveLogView::ID_MASS_UPDATE);
    ASSERT_EQ(captioned.size(), 1u);
    EXPECT_EQ(captioned[0].first, "NothingTo Change");
}

// A cut whose metadata cannot be written (its ".mtx" name is taken by a folder) is reported and
// not announced as updated.
TEST_F(WaveLogMaintenanceTest, MassUpdateSendsNothingForACutItCouldNotWrite)
{
    folder.File("cuts/d1.mp3", "not much of an mp3");
    // The mp3's metadata goes to a file beside it. A folder of that name makes the write fail
    // without any change to access rights.
    folder.Path("cuts/d1.mtx/");
    CWaveLogView& view = Open();
    SelectNames(view, {"a1.wav", "d1.mp3"});
    view.m_hooks.RunMassUpdateEditor = [](const std::function<void(const CWavelogEditor&)>& apply) {
        WAVELOG_EDITOR_SHARED shared;
        CWavelogEditor editor("", WAVELOG_EDITOR_SETTINGS(), WAVELOG_EDITOR_HOOKS(), shared);
        editor.m_bUse[kRowTag1] = true;
        editor.m_strTag1 = "changed";
        apply(editor);
        return true;
    };
    view.OnCommand(CWaveLogView::ID_MASS_UPDATE);
    // The failure of one cut does not keep the other from being written and announced.
    EXPECT_THAT(statuses, ElementsAre("UPDATED a1.wav"));
    ASSERT_EQ(captioned.size(), 1u);
    EXPECT_EQ(captioned[0].first, "Error");
}

TEST_F(WaveLogMaintenanceTest, ExtractInfoRenamesToTheCodeButNeverOverAnotherCut)
{
    // The name is split at "^" into code, artist and description: "NEW^Jones^Tune" becomes NEW.wav
    // with the artist Jones and the description Tune. CODE.wav already exists, so the first of
    // these cuts has nowhere to go.
    folder.Wave("cuts/CODE^Smith^Song.wav", "Music", "old");
    folder.Wave("cuts/NEW^Jones^Tune.wav", "Music", "old");
    folder.Wave("cuts/CODE.wav", "Music", "the existing cut");
    theApp.m_bEnableExtractInfoFromFilename = true;
    theApp.m_strExtractInfoFromFilenameLog = folder.Path("extract.log");
    CWaveLogView& view = Open();
    SelectNames(view, {"CODE^Smith^Song.wav", "NEW^Jones^Tune.wav"});
    view.OnCommand(CWaveLogView::ID_EXTRACT_INFO);

    EXPECT_EQ(HeaderOf(cuts + "CODE.wav")->Description, "the existing cut");
    // The clashing cut keeps its name and its header.
    EXPECT_EQ(HeaderOf(cuts + "CODE^Smith^Song.wav")->Artist, "");
    EXPECT_EQ(HeaderOf(cuts + "CODE^Smith^Song.wav")->Description, "old");
    ASSERT_EQ(captioned.size(), 1u);
    EXPECT_THAT(captioned[0].second, HasSubstr("CODE^Smith^Song.wav -> CODE.wav"));
    const auto renamed = HeaderOf(cuts + "NEW.wav");
    EXPECT_EQ(renamed->Artist, "Jones");
    EXPECT_EQ(renamed->Description, "Tune");
    const std::vector<std::string> logged = FileLines(folder.Path("extract.log"));
    // Only the rename that was carried out is logged, with the old path first and the new one
    // after it.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_THAT(logged[0], ::testing::StartsWith(cuts + "NEW^Jones^Tune.wav," + cuts + "NEW.wav,"));
}

TEST_F(WaveLogMaintenanceTest, PathIntoInfoFillsEmptyFieldsFromTheFoldersAndRefusesShallowFolders)
{
    theApp.m_nImportPathInfoFields = {0, 2, 3};
    CWaveLogView& view = Open();
    // The hook gets the current codes and changes them in place; returning true accepts them.
    view.m_hooks.ChoosePathIntoInfoFields = [](std::array<int, 3>& codes) {
        EXPECT_EQ(codes, (std::array<int, 3>{0, 2, 3}));
        codes = {0, 2, 7};
        return true;
    };
    view.OnCommand(CWaveLogView::ID_PATH_INTO_INFO_SETUP);
    // The choice is stored by field name and not by number: the third code, 7, is saved as "Tag1".
    EXPECT_EQ(theApp.m_iniCache.GetString("MediaLog", "Import Path Into Info Field 3", "", false), "Tag1");

    SelectNames(view, {"a1.wav"});
    view.OnCommand(CWaveLogView::ID_IMPORT_PATH_INTO_INFO);
    const auto header = HeaderOf(cuts + "a1.wav");
    EXPECT_EQ(header->Description, "01");
    EXPECT_EQ(header->Artist, "cuts");
    // The folder path ends in a slash, so parent_path only strips that slash and filename then
    // gives the folder's own name. It is the level above "cuts", which went to the artist.
    EXPECT_EQ(header->Tag1, fs::path(folder.Folder()).parent_path().filename().string());
    EXPECT_TRUE(captioned.empty());

    // Below the drive this path has only two folders, Music and Rock, one short of the three
    // needed.
    view.m_strCurrentFolder = "W:\\Music\\Rock\\";
    view.OnCommand(CWaveLogView::ID_IMPORT_PATH_INTO_INFO);
    ASSERT_EQ(captioned.size(), 1u);
    EXPECT_EQ(captioned[0].first, "Path Too Short");
    EXPECT_EQ(captioned[0].second, "This path does not have atleast 3 levels\nof directories so it can't be imported.");
    // The fixture's destructor does not reset these codes, so the test puts them back itself.
    theApp.m_nImportPathInfoFields = {0, 2, 3};
}

TEST_F(WaveLogMaintenanceTest, CheckRotationsWritesTheDatedReportAndShowsIt)
{
    // A rotation with a single entry whose file does not exist, so exactly one question is
    // expected.
    folder.File("cuts/SHOW.RPL", "[gone.wav]\r\n");
    CWaveLogView& view = Open();
    view.m_hooks.ChooseRotationCheck = [](CTime&, int&, int& nScope) {
        nScope = 0;
        return true;
    };
    std::vector<std::string> asked;
    view.m_hooks.AskDeleteRotationEntry = [&asked](const ROTATION_CHECK_ENTRY& entry) {
        asked.push_back(entry.strEntry);
        // Ignoring the entry must not keep it out of the report.
        return static_cast<int>(CRotationCheck::kIgnore);
    };
    view.OnCommand(CWaveLogView::ID_CHECK_ROTATIONS);
    EXPECT_THAT(asked, ElementsAre("gone.wav"));
    ASSERT_EQ(reports.size(), 1u);
    // The first part of the report's name varies with the date, so only the fixed part is
    // compared.
    EXPECT_THAT(reports[0], HasSubstr(" CheckRotationsReport.txt"));
    EXPECT_THAT(TestFolder::Read(reports[0]), HasSubstr("SHOW.RPL, gone.wav MISSING.\n"));
}

TEST_F(WaveLogMaintenanceTest, SearchAndDestroyDialogStopsBetweenFoldersAndRefusesFolderSteps)
{
    folder.Path("one/");
    folder.Path("two/");
    folder.File("one/spot.wav");
    folder.File("two/spot.wav");
    // The list names one folder per line, and the dialog works through them in this order.
    const std::string list = folder.File("$SDPaths.dat", folder.Path("one/") + "\n" + folder.Path("two/") + "\n");
    CSearchAndDestroyDlg dialog(list, false);
    dialog.m_ui.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
        captioned.emplace_back(caption, text);
    };
    dialog.m_strFileName = "/somewhere/else/spot";
    ASSERT_TRUE(dialog.OnInitDialog());
    // The path given was stripped to its last part, so the box holds a bare name.
    EXPECT_EQ(dialog.m_pFileName->text().toStdString(), "spot");
    dialog.m_pFileName->setText("../x");
    dialog.OnDelete();
    // A name that would climb out of the folder is refused with a message before any step is
    // queued.
    EXPECT_FALSE(dialog.IsBusy());
    EXPECT_EQ(captioned.size(), 1u);

    dialog.m_pFileName->setText("spot");
    dialog.OnDelete();
    // Asks for a stop while the deletion is under way. The first folder is still dealt with, the
    // second is left alone.
    dialog.OnDone();
    // The steps are queued on the event loop: a few rounds of it run them out.
    for (int nRound = 0; nRound < 10 && dialog.IsBusy(); ++nRound)
        QCoreApplication::processEvents();
    ASSERT_FALSE(dialog.IsBusy());
    EXPECT_FALSE(fs::exists(folder.Path("one/spot.wav")));
    EXPECT_TRUE(fs::exists(folder.Path("two/spot.wav")));
    // The text ends with the second folder's line still carrying its dash, in keeping with the
    // file left there.
    EXPECT_THAT(dialog.PathsText(), ::testing::EndsWith("\t\t-  " + folder.Path("two/") + "\r\n"));
}

TEST_F(WaveLogMaintenanceTest, MissingFolderListIsAFatalMessage)
{
    CSearchAndDestroyDlg dialog(folder.Path("none.dat"), false);
    dialog.m_ui.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
        captioned.emplace_back(caption, text);
    };
    // With no list to work from, the call returns on its own as cancelled, so the test does not
    // wait for anyone to close the dialog.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(captioned.size(), 1u);
    EXPECT_EQ(captioned[0].first, "Search And Destroy Fatal Error");
}
} // namespace
