/*
 * Checks the file chooser: its list, filter, sorting, limits on names, buttons, previews, log,
 * font and remembered folder. The fixture replaces the chooser's global hooks with test settings,
 * flags and a message list, and each test then works the open dialog from a queued function. A
 * worker thread reads the folder while the dialog's timer drives it: one tick starts a requested
 * pass, and a later one shows the finished list or completes a pending close. Tests therefore call
 * OnTimer themselves after a command, and wait for the worker before expecting rows.
 */
#include "library/ui/CFileSelectDlg.h"
#include "library/ui/CFileSelectList.h"

#include "LibraryTestFiles.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CAudioObject.h"
#include "core/settings/CIniCache.h"
#include "platform/CNullAudioDevices.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <future>

namespace
{
// The program's chooser services pointed at a test settings file, flags and message list, put
// back afterwards.
class FileSelectDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before anything is changed, so TearDown can put the global hooks back. The hooks
        // are then reset to their defaults, and a service that a test doesn't set stays at its
        // default.
        saved = CFileSelectDlg::ProgramHooks();
        settings.m_strDefaultFile = home.Path("user.ini");
        FILE_SELECT_DLG_HOOKS& hooks = CFileSelectDlg::ProgramHooks();
        hooks = FILE_SELECT_DLG_HOOKS();
        hooks.pSettings = &settings;
        hooks.pFlags = &flags;
        hooks.ui.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            messages.emplace_back(text, caption);
        };
        // Stored before a dialog is made, because the constructor already reads its folder from
        // here.
        settings.PutString("FileSelect", "Directory", folder.Folder());
        settings.PutString("FileSelect", "Filename", "");
    }
    void TearDown() override { CFileSelectDlg::ProgramHooks() = saved; }

    // Runs the test's steps inside the open dialog, which they must close.
    static int RunOpen(CFileSelectDlg& dialog, const std::function<void()>& steps)
    {
        // The dialog is passed as the timer's context, so the steps are dropped if it is destroyed
        // before they run.
        QTimer::singleShot(0, &dialog, steps);
        return dialog.DoModal();
    }
    // One tick starts the pass asked for; the next, once it has ended, shows its list.
    static void RunPass(CFileSelectDlg& dialog)
    {
        dialog.OnTimer();
        dialog.Worker().Wait();
        dialog.OnTimer();
    }
    // Sends key presses instead of calling setText, so that the edit's own handling of typed
    // characters runs, with its row search and refused separators. Qt's key codes for letters
    // equal the upper-case characters, hence the toupper, while the text keeps its case.
    static void Type(QLineEdit* pEdit, const std::string& text)
    {
        for (const char c : text)
        {
            QKeyEvent press(QEvent::KeyPress, std::toupper(static_cast<unsigned char>(c)), Qt::NoModifier,
                            QString(QChar(c)));
            QApplication::sendEvent(pEdit, &press);
        }
    }
    static bool IsSelected(CFileSelectDlg& dialog, int nRow)
    {
        return dialog.List()->topLevelItem(nRow)->isSelected();
    }

    FILE_SELECT_DLG_HOOKS saved;
    TestFolder home;
    LibraryFolder folder;
    CIniCache settings;
    // With all flags off the chooser doesn't load its list by itself. Tests either set bAlways or
    // ask for a refresh.
    FILE_SELECT_FLAGS flags{false, false, false, false};
    std::vector<std::pair<std::string, std::string>> messages;
};

TEST_F(FileSelectDlgTest, ANameOverTheLimitIsRefusedAndTheDialogStays)
{
    CFileSelectDlg dialog;
    dialog.SetMaxNameLength(39);
    dialog.m_bShowCheck2 = true;
    dialog.m_strCheck2 = "Delete Source";
    dialog.m_strVar1 = "line one";
    const int result = RunOpen(dialog, [&] {
        EXPECT_TRUE(dialog.CheckBox(2)->isVisible());
        // Only the first text line was given a value, and a label without text stays hidden.
        EXPECT_FALSE(dialog.VarLabel(2)->isVisible());
        EXPECT_TRUE(dialog.VarLabel(1)->isVisible());
        EXPECT_EQ(dialog.CheckBox(2)->text(), "Delete Source");
        dialog.FileNameEdit()->setText(QString(40, 'a'));
        dialog.RunCommand(CFileSelectDlg::kCmdOk);
        // The tick would complete a pending close, so a dialog that is still visible afterwards
        // shows that OK was refused.
        dialog.OnTimer();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, "The name can not be more than 39 character long.");
        EXPECT_EQ(messages[0].second, "Filename Too Long");
        // Exactly 39 characters are allowed; 40 was one too many.
        dialog.FileNameEdit()->setText(QString(39, 'a'));
        dialog.CheckBox(2)->setChecked(true);
        dialog.RunCommand(CFileSelectDlg::kCmdOk);
        dialog.OnTimer();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.m_strFileName, std::string(39, 'a'));
    EXPECT_TRUE(dialog.m_bCheck2);
    EXPECT_EQ(dialog.m_strFolder, folder.Folder());
    // An accepted name is also stored as the remembered one, in addition to being returned in the
    // member.
    EXPECT_EQ(settings.GetString("FileSelect", "Filename", "", false), std::string(39, 'a'));
}

TEST_F(FileSelectDlgTest, TypedNamesFindRowsAndPathsAreRefused)
{
    flags.bAlways = true;
    folder.Wave("b.wav");
    folder.Wave("c.wav");
    CFileSelectDlg dialog;
    RunOpen(dialog, [&] {
        RunPass(dialog);
        ASSERT_EQ(dialog.RowNames(), (std::vector<std::string>{"b.wav", "c.wav"}));
        EXPECT_EQ(dialog.windowTitle().toStdString().rfind("FileSelect: List drawn as of ", 0), 0u);

        Type(dialog.FileNameEdit(), "a");
        // No row starts with a, so the list moves to the nearest place, row 0, without selecting
        // it. The full name typed below does select its row.
        EXPECT_EQ(dialog.List()->currentIndex().row(), 0);
        EXPECT_FALSE(IsSelected(dialog, 0));
        dialog.FileNameEdit()->clear();
        Type(dialog.FileNameEdit(), "c.wav");
        EXPECT_EQ(dialog.List()->currentIndex().row(), 1);
        EXPECT_TRUE(IsSelected(dialog, 1));

        dialog.FileNameEdit()->clear();
        Type(dialog.FileNameEdit(), "x\\y");
        // Just the separator is dropped. The characters around it stay, and a single message is
        // shown.
        EXPECT_EQ(dialog.FileNameEdit()->text(), "xy");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].second, "No Paths Allowed");
        dialog.RunCommand(CFileSelectDlg::kCmdCancel);
        dialog.OnTimer();
    });
}

TEST_F(FileSelectDlgTest, TheExtensionFilterListsOnlyItsTypes)
{
    folder.Wave("a.wav");
    folder.File("b.rpl", "[x]\r\n");
    folder.File("c.rot", "[y]\r\n");
    // Extensions are separated by a vertical bar. An empty filter and a lone star both list every
    // file.
    const struct
    {
        const char* filter;
        std::vector<std::string> names;
    } cases[] = {{"rpl|rot", {"b.rpl", "c.rot"}}, {"", {"a.wav", "b.rpl", "c.rot"}}, {"*", {"a.wav", "b.rpl", "c.rot"}}};
    for (const auto& test : cases)
    {
        CFileSelectDlg dialog;
        dialog.SetExtensionFilter(test.filter);
        RunOpen(dialog, [&] {
            dialog.RunCommand(CFileSelectDlg::kCmdRefresh);
            RunPass(dialog);
            EXPECT_EQ(dialog.RowNames(), test.names) << test.filter;
            dialog.reject();
        });
    }
}

TEST_F(FileSelectDlgTest, WithoutAutoLoadTheListWaitsForRefreshAndColumnsSortBothWays)
{
    folder.Wave("a.wav", "", "Zulu");
    folder.Wave("b.wav", "", "Alpha");
    CFileSelectDlg dialog;
    RunOpen(dialog, [&] {
        // A tick without a refresh request must leave the worker idle, the list empty and the
        // title plain.
        dialog.OnTimer();
        EXPECT_FALSE(dialog.Worker().IsBusy());
        EXPECT_TRUE(dialog.RowNames().empty());
        EXPECT_EQ(dialog.windowTitle(), "FileSelect");
        dialog.RunCommand(CFileSelectDlg::kCmdRefresh);
        RunPass(dialog);
        ASSERT_EQ(dialog.RowNames().size(), 2u);
        // The descriptions run against the file names, so the order shows which column was used:
        // Alpha belongs to b.wav and Zulu to a.wav. A second click on the same column reverses it.
        dialog.OnColumnClick(1); // Description, ascending
        EXPECT_EQ(dialog.RowNames(), (std::vector<std::string>{"b.wav", "a.wav"}));
        dialog.OnColumnClick(1);
        EXPECT_EQ(dialog.RowNames(), (std::vector<std::string>{"a.wav", "b.wav"}));
        dialog.reject();
    });
}

// Cancel while a refresh pass runs stops the pass, which then saves no index, and closes.
TEST_F(FileSelectDlgTest, CancelDuringARefreshAbortsItAndLeavesTheIndexAlone)
{
    flags.bAlways = true;
    folder.Wave("a.wav");
    // An index under this older name, with no current one, is what makes the pass raise the notice
    // used below.
    folder.File("$FileSelect.idx");
    std::promise<void> noticeShown;
    std::promise<void> answered;
    // A shared future, because the hook's function object must be copyable and a plain future can
    // only be moved.
    std::shared_future<void> answer = answered.get_future().share();
    // The notice of a folder with only an older index holds the pass where the test can act.
    CFileSelectDlg::ProgramHooks().MissingIndexNotice = [&noticeShown, answer] {
        // Runs on the worker thread. It tells the test that the pass is under way and then blocks
        // it until the test answers.
        noticeShown.set_value();
        answer.wait();
    };
    CFileSelectDlg dialog;
    const int result = RunOpen(dialog, [&] {
        dialog.OnTimer();
        // From here on the pass is held inside the notice, so the busy state below doesn't depend
        // on timing.
        noticeShown.get_future().wait();
        ASSERT_TRUE(dialog.Worker().IsBusy());
        // Sorting is refused while the worker is filling the list, and the person gets a message
        // instead.
        dialog.OnColumnClick(0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first.rfind("Please wait until the list ctrl is fully loaded", 0), 0u);
        dialog.RunCommand(CFileSelectDlg::kCmdCancel);
        dialog.OnTimer();
        // Cancel asks the pass to stop, but the dialog stays open while the worker is still
        // running.
        EXPECT_TRUE(dialog.isVisible());
        // Must come before the Wait below, which would otherwise block forever on a pass that is
        // itself waiting for this answer. The tick after it then completes the close.
        answered.set_value();
        dialog.Worker().Wait();
        dialog.OnTimer();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_FALSE(std::filesystem::exists(folder.Path(CFileSelectIndex::kIndexFileName)));
    EXPECT_TRUE(dialog.RowNames().empty());
}

// Another use of the chooser keeps its folder and name in its own section.
TEST_F(FileSelectDlgTest, ASettingsNameKeepsItsOwnFolder)
{
    settings.PutString("10DeckLoadDlg", "Directory", folder.Path("deck"));
    CFileSelectDlg dialog(nullptr, "10DeckLoadDlg");
    // A trailing separator is added to the stored folder, and the default section's own folder is
    // left untouched.
    EXPECT_EQ(dialog.m_strFolder, folder.Path("deck") + "/");
    EXPECT_EQ(settings.GetString("FileSelect", "Directory", "", false), folder.Folder());
}
} // namespace

namespace
{
// The context pointer comes back just as it was given to SetCallback, so it must point to an int
// that outlives the dialog.
void CountCall(CFileSelectDlg*, void* pContext)
{
    ++*static_cast<int*>(pContext);
}

TEST_F(FileSelectDlgTest, ButtonsAndColumnsFollowTheirTables)
{
    int nCalls = 0;
    CFileSelectDlg dialog;
    // Links three tables: button entry 10 sends the command for callback 1, and callback 1 is
    // registered on the next line. Entry 11 is given nothing and stays hidden.
    dialog.SetButton(10, CFileSelectDlg::kCmdCallback1, "&Custom");
    dialog.SetCallback(1, &CountCall, &nCalls);
    // An empty title at position 2 ends the column table, which leaves columns 0 and 1.
    dialog.SetColumn(2, 0, "");
    RunOpen(dialog, [&] {
        EXPECT_TRUE(dialog.ButtonOfEntry(10)->isVisible());
        EXPECT_EQ(dialog.ButtonOfEntry(10)->text(), "&Custom");
        EXPECT_FALSE(dialog.ButtonOfEntry(11)->isVisible());
        EXPECT_EQ(dialog.ButtonOfEntry(0)->text(), "&OK");
        EXPECT_EQ(dialog.List()->columnCount(), 2);
        EXPECT_EQ(dialog.List()->headerItem()->text(1), "Description");
        dialog.ButtonOfEntry(10)->click();
        dialog.reject();
    });
    EXPECT_EQ(nCalls, 1);
}

// Preview plays a WAV cut and stops it the second time; another type goes to the shell, unless
// the shell would run it.
TEST_F(FileSelectDlgTest, PreviewAuditionsWavesAndHandsOtherFilesToTheShell)
{
    // The preview channel holds pointers to the devices and the cache, so both are declared before
    // the dialog and outlive it.
    CNullAudioDevices devices;
    CAudioFileHeaderCache cache;
    std::vector<std::string> opened;
    CFileSelectDlg::ProgramHooks().MakePreviewChannel = [&] {
        AUDIO_CHANNEL_SERVICES services;
        services.pDevices = &devices;
        services.pHeaderCache = &cache;
        return std::make_unique<CAudioObject>(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, CFileSelectDlg::kPreviewId,
                                              services);
    };
    CFileSelectDlg::ProgramHooks().ShellOpen = [&](const std::string& path) { opened.push_back(path); };
    folder.Wave("cut.wav", "", "", 8000, 8000);
    const std::string song = folder.File("song.mp3", "not decoded here");
    folder.File("run.sh", "#!/bin/sh\n");
    // The execute permission marks this file as one the shell would run, so it must not reach
    // ShellOpen.
    std::filesystem::permissions(folder.Path("run.sh"), std::filesystem::perms::owner_all);
    CFileSelectDlg dialog;
    RunOpen(dialog, [&] {
        dialog.FileNameEdit()->setText("cut.wav");
        dialog.RunCommand(CFileSelectDlg::kCmdPreview);
        EXPECT_TRUE(dialog.GetPreviewChannel()->IsPlaying());
        // The same command stops the cut, because the channel is already playing.
        dialog.RunCommand(CFileSelectDlg::kCmdPreview);
        EXPECT_FALSE(dialog.GetPreviewChannel()->IsPlaying());
        for (const char* name : {"song.mp3", "run.sh"})
        {
            dialog.FileNameEdit()->setText(name);
            dialog.RunCommand(CFileSelectDlg::kCmdPreview);
        }
        dialog.reject();
    });
    // Only the song was handed over. The script was left out, and the check below shows that this
    // happens without a message.
    EXPECT_EQ(opened, std::vector<std::string>{song});
    EXPECT_TRUE(messages.empty());
}
} // namespace

namespace
{
TEST_F(FileSelectDlgTest, TheChooserLogGetsStampedFolderLines)
{
    const std::string log = home.Path("user/") + "FileSelect/FileSelect.log";
    CFileSelectDlg::ProgramHooks().strLogFile = log;
    CFileSelectDlg dialog;
    RunOpen(dialog, [&] {
        dialog.SetFolder(home.Path("other"));
        dialog.reject();
    });
    const std::string text = TestFolder::Read(log);
    const std::string first = "CFileSelectDlg::OnInitDialog Folder: " + folder.Folder() + "\n";
    const std::string second = "CFileSelectDlg::OnInitDialog Folder: " + home.Path("other") + "/\n";
    // Each of the two lines starts with a stamp of 20 characters, so the total is 40 plus the
    // length of both texts.
    ASSERT_EQ(text.size(), 2 * 20 + first.size() + second.size()) << text;
    EXPECT_EQ(text.substr(20, first.size()), first);
    // The second text starts after the first stamp, the first text with its newline, and the
    // second stamp.
    EXPECT_EQ(text.substr(2 * 20 + first.size()), second);
    // The digits depend on the clock, so just two of the stamp's separators are checked.
    EXPECT_EQ(text[2], ':');
    EXPECT_EQ(text[11], '/');
}
} // namespace

namespace
{
TEST_F(FileSelectDlgTest, AUserFontSetsTheListFontAndRowHeight)
{
    LOGFONT font{};
    std::snprintf(font.lfFaceName, sizeof(font.lfFaceName), "%s", "DejaVu Sans");
    // In a LOGFONT a negative height gives the character height itself, so -20 becomes a pixel
    // size of 20.
    font.lfHeight = -20;
    settings.PutFont("FileSelect", "Font", font);
    settings.PutBool("FileSelect", "UserSelectableFonts", true);
    folder.Wave("a.wav");
    CFileSelectDlg dialog;
    RunOpen(dialog, [&] {
        dialog.RunCommand(CFileSelectDlg::kCmdRefresh);
        RunPass(dialog);
        EXPECT_EQ(dialog.List()->font().pixelSize(), 20);
        ASSERT_EQ(dialog.RowNames().size(), 1u);
        // The row is four pixels taller than the font: 20 plus 4.
        EXPECT_EQ(dialog.List()->visualItemRect(dialog.List()->topLevelItem(0)).height(), 24);
        dialog.reject();
    });
}
} // namespace

namespace
{
// The segment dialog's value counts once the cut's header has been read again after it.
TEST_F(FileSelectDlgTest, SegmentTakesTheDialogsValueAfterReadingTheHeaderAgain)
{
    folder.Wave("seg.wav");
    CAudioFileHeaderCache cache;
    std::vector<std::string> steps;
    FILE_SELECT_DLG_HOOKS& hooks = CFileSelectDlg::ProgramHooks();
    // The reading and dropping hooks pass on to a real cache and note their order, so the test
    // sees the sequence as well as the result.
    hooks.GetHeader = [&](const std::string& path, int64_t maxAgeMs) {
        steps.push_back("read");
        return cache.GetHeader(path, maxAgeMs);
    };
    hooks.EditSegment = [&](CAudioFileHeader&, uint32_t& nSegment) {
        steps.push_back("edit");
        nSegment = 7;
        return true;
    };
    hooks.DropFromCache = [&](const std::string& path) {
        steps.push_back("drop");
        cache.RemoveFile(path);
    };
    CFileSelectDlg dialog;
    dialog.SetButton(10, CFileSelectDlg::kCmdSegment, "Se&gment");
    RunOpen(dialog, [&] {
        dialog.FileNameEdit()->setText("seg.wav");
        dialog.ButtonOfEntry(10)->click();
        dialog.reject();
    });
    // The drop must come between the edit and the second read, or the cache could answer with the
    // header from before the edit.
    EXPECT_EQ(steps, (std::vector<std::string>{"read", "edit", "drop", "read"}));
    EXPECT_EQ(dialog.m_nSegment, 7u);
}
} // namespace

namespace
{
// A box the person ticks stays ticked through the timer's ticks and reaches OK.
TEST_F(FileSelectDlgTest, ATickedBoxOutlastsTheTimerAndReachesOk)
{
    CFileSelectDlg dialog;
    dialog.m_bShowCheck1 = true;
    dialog.m_bShowCheck3 = true;
    dialog.m_bCheck3 = true;
    const int result = RunOpen(dialog, [&] {
        dialog.FileNameEdit()->setText("a.wav");
        dialog.CheckBox(1)->click();
        // Box 3 starts ticked from its member, so this click clears it while the click above sets
        // box 1. Both directions are covered.
        dialog.CheckBox(3)->click();
        // The tick must not copy the members back into the boxes, since the members still hold the
        // old values until OK.
        dialog.OnTimer();
        EXPECT_TRUE(dialog.CheckBox(1)->isChecked());
        EXPECT_FALSE(dialog.CheckBox(3)->isChecked());
        dialog.RunCommand(CFileSelectDlg::kCmdOk);
        dialog.OnTimer();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(dialog.m_bCheck1);
    EXPECT_FALSE(dialog.m_bCheck3);
}

// The list leaves out names the chooser would refuse on OK.
TEST_F(FileSelectDlgTest, TheListLeavesOutNamesOverTheLimit)
{
    // The limit includes the extension: 35 plus 4 is 39 and fits, while 36 plus 4 is 40 and is
    // left out.
    const std::string fits = std::string(35, 'a') + ".wav";
    folder.Wave(fits);
    folder.Wave(std::string(36, 'b') + ".wav");
    CFileSelectDlg dialog;
    dialog.SetMaxNameLength(39);
    RunOpen(dialog, [&] {
        dialog.RunCommand(CFileSelectDlg::kCmdRefresh);
        RunPass(dialog);
        EXPECT_EQ(dialog.RowNames(), std::vector<std::string>{fits});
        dialog.reject();
    });
}

// The resolving previews play a cut of any sample rate on the channel the program built for one
// rate, the plain preview keeps to that rate, and a file that will not open asks for no refresh.
TEST_F(FileSelectDlgTest, ResolvingPreviewsIgnoreTheSampleRateAndAFailedOpenRefreshesNothing)
{
    CNullAudioDevices devices;
    CAudioFileHeaderCache cache;
    FILE_SELECT_DLG_HOOKS& hooks = CFileSelectDlg::ProgramHooks();
    // The rate is enforced in two places, by the chooser through these hooks and by the channel
    // built below, so a resolving preview has to get past both.
    hooks.bCheckSampleRate = true;
    hooks.nSampleRateAllowed = 44100;
    hooks.MakePreviewChannel = [&] {
        AUDIO_CHANNEL_SERVICES services;
        services.pDevices = &devices;
        services.pHeaderCache = &cache;
        auto pChannel = std::make_unique<CAudioObject>(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF,
                                                       CFileSelectDlg::kPreviewId, services);
        pChannel->SetRequiredSampleRate(true, 44100);
        return pChannel;
    };
    folder.Wave("cut.wav", "", "", 8000, 8000);
    CFileSelectDlg dialog;
    RunOpen(dialog, [&] {
        dialog.FileNameEdit()->setText("cut.wav");
        dialog.RunCommand(CFileSelectDlg::kCmdPreview);
        EXPECT_FALSE(dialog.GetPreviewChannel()->IsPlaying());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, "Can't play the file because it is the wrong sample rate.");
        for (const int nCode : {CFileSelectDlg::kCmdPreviewResolved, CFileSelectDlg::kCmdPreviewResolvedNoDates})
        {
            dialog.RunCommand(nCode);
            EXPECT_TRUE(dialog.GetPreviewChannel()->IsPlaying()) << nCode;
            EXPECT_TRUE(dialog.IsRefreshRequested()) << nCode;
            // The channel is playing, so the plain preview stops it here and doesn't refuse the
            // rate. The next command then starts from silence.
            dialog.RunCommand(CFileSelectDlg::kCmdPreview); // stops it
            // Lets the requested pass run to its end, so that the next command's refresh request
            // is its own and not left over from this one.
            dialog.OnTimer();
            dialog.Worker().Wait();
            dialog.OnTimer();
        }
        messages.clear();
        // There is no such file, so the open fails. The earlier requests have been served by now,
        // and the false below therefore belongs to this command.
        dialog.FileNameEdit()->setText("gone.wav");
        dialog.RunCommand(CFileSelectDlg::kCmdPreviewResolved);
        EXPECT_FALSE(dialog.IsRefreshRequested());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].first, "Unable to open audiofile for playing");
        dialog.reject();
    });
}
} // namespace
