/*
 * Runs the editor dialog modally and checks both what the form shows and what reaches the file,
 * the cache and the program's services. DoModal blocks, so a zero-delay single shot is queued
 * beforehand; it fires inside the modal loop, works the controls and ends by saving or cancelling,
 * which lets DoModal return. The fixture swaps the dialog's process-wide hooks for ones that use a
 * local header cache, a null audio device and message lists, and puts the saved ones back. Saved
 * values are checked by reading the file with a fresh header, so a value held just in memory
 * cannot pass.
 */
#include "LibraryTestFiles.h"

#include "audio/CAudioObject.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "platform/CNullAudioDevices.h"
#include "ui/dialogs/DialogResult.h"

#include <gtest/gtest.h>

#include <tuple>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTimerEvent>

#include <filesystem>

namespace
{
// The master library's fields on, with two categories and two statuses to choose from.
WAVELOG_EDITOR_SETTINGS MasterWithCategories()
{
    WAVELOG_EDITOR_SETTINGS settings;
    settings.bZeviMasterEnable = true;
    // The two lists pair up by position: Music goes with Ready and Spot with Hold.
    settings.categories = {"Music", "Spot"};
    settings.statuses = {"Ready", "Hold"};
    return settings;
}

// The program's editor services pointed at a test cache and message list, put back afterwards.
class WavelogEditorDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copies of all four process-wide slots are taken before any is changed, because the
        // lambdas below capture this fixture and must not stay behind when it is gone.
        savedHooks = CWavelogEditorDlg::ProgramHooks();
        savedUi = CWavelogEditorDlg::ProgramUiHooks();
        savedDialogs = CWavelogEditorDlg::ProgramDialogs();
        savedSettings = CWavelogEditorDlg::ProgramSettings();
        // Settings come from a function, so a test can put another one here before it constructs
        // its dialog.
        CWavelogEditorDlg::ProgramSettings() = [] { return WAVELOG_EDITOR_SETTINGS(); };
        // The preview channel shares the fixture's cache and opens its outputs on the fixture's
        // null device, which lets a test count the outputs still open.
        CWavelogEditorDlg::ProgramDialogs().MakePreviewChannel = [this] {
            AUDIO_CHANNEL_SERVICES services;
            services.pDevices = &devices;
            services.pHeaderCache = &cache;
            return std::make_unique<CAudioObject>(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF,
                                                  CWavelogEditorDlg::kPreviewId, services);
        };
        CWavelogEditorDlg::ProgramDialogs().ShellOpen = [this](const std::string& path) { shellOpened.push_back(path); };
        // The whole struct is reset first and the cache pointer set second; the other way round
        // the reset would wipe the pointer.
        CWavelogEditorDlg::ProgramHooks() = WAVELOG_EDITOR_HOOKS();
        CWavelogEditorDlg::ProgramHooks().pCache = &cache;
        // Just the text is kept; the caption is dropped.
        CWavelogEditorDlg::ProgramUiHooks().MessageBoxCaptioned = [this](const std::string& text,
                                                                         const std::string&) {
            messages.push_back(text);
        };
    }
    void TearDown() override
    {
        CWavelogEditorDlg::ProgramHooks() = savedHooks;
        CWavelogEditorDlg::ProgramUiHooks() = savedUi;
        CWavelogEditorDlg::ProgramDialogs() = savedDialogs;
        CWavelogEditorDlg::ProgramSettings() = savedSettings;
    }

    // Writes a WAV of 800 one-byte samples at 8,000 a second, a tenth of a second long. The fields
    // set by fill travel as tagged text in its info list, so the editor has to parse them from the
    // file.
    std::string Cut(const std::string& name, const std::function<void(CAudioFileHeader&)>& fill)
    {
        CAudioFileHeader header;
        fill(header);
        const std::string path = folder.Path(name);
        TestFolder::Write(path, PcmWave(1, 8000, 8, 800, "", InfoList(header.GetTaggedText())));
        return path;
    }

    // The text must match exactly, including the ampersand that marks the shortcut key. Returns
    // null when no button has it.
    static QPushButton* Button(QWidget& dialog, const QString& text)
    {
        for (QPushButton* pButton : dialog.findChildren<QPushButton*>())
            if (pButton->text() == text)
                return pButton;
        return nullptr;
    }

    LibraryFolder folder;
    CAudioFileHeaderCache cache;
    std::vector<std::string> messages;
    WAVELOG_EDITOR_HOOKS savedHooks;
    CUiHooks savedUi;
    WAVELOG_EDITOR_DIALOGS savedDialogs;
    std::function<WAVELOG_EDITOR_SETTINGS()> savedSettings;
    CNullAudioDevices devices;
    std::vector<std::string> shellOpened;
};

TEST_F(WavelogEditorDlgTest, BulkFormEnablesTickedFieldsAndReturnsTheValues)
{
    // An empty path opens the bulk form, which belongs to no particular file.
    CWavelogEditorDlg dialog(nullptr, "");
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.UseBox(kRowDescription)->isVisible());
        // In the bulk form the use box stands in the label's place, and a row with neither, such
        // as the file name, is not offered.
        EXPECT_FALSE(dialog.Label(kRowDescription)->isVisible());
        EXPECT_FALSE(dialog.Label(kRowFilename)->isVisible());
        auto* pDescription = static_cast<QLineEdit*>(dialog.Controls(kRowDescription)[0]);
        EXPECT_FALSE(pDescription->isEnabled());
        dialog.UseBox(kRowDescription)->click();
        EXPECT_TRUE(pDescription->isEnabled());
        // A tick enables its own row and no other: the artist field is still off after the
        // description box was clicked.
        EXPECT_FALSE(dialog.Controls(kRowArtist)[0]->isEnabled());
        pDescription->setText("Weekend promo");
        Button(dialog, "&Save Changes")->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.m_bUse[kRowDescription]);
    EXPECT_EQ(dialog.m_strDescription, "Weekend promo");
    // Saving the bulk form writes no file; the ticks and values are left in the dialog's members
    // for whoever opened it.
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(WavelogEditorDlgTest, ShowsTagOneOnTwoLinesAndRefusesAStartOutOfRange)
{
    // The break is stored as a BR tag, shown as two lines in the edit box, and read back from the
    // file as a carriage return and line feed.
    const std::string path = Cut("cut.wav", [](CAudioFileHeader& h) {
        h.Tag1 = "line1<BR>line2";
        h.Description = "Old";
    });
    CWavelogEditorDlg dialog(nullptr, path);
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.Tag1Edit()->blockCount(), 2);
        EXPECT_FALSE(dialog.UseBox(kRowDescription)->isVisible());
        EXPECT_TRUE(dialog.Controls(kRowDescription)[0]->isEnabled());
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Media Log Editor [" + path + "]");
        static_cast<QLineEdit*>(dialog.Controls(kRowDescription)[0])->setText("New");
        // One day past the accepted range. The save is refused with a message and the dialog stays
        // open, so the same dialog can be corrected and saved below.
        static_cast<QLineEdit*>(dialog.Controls(kRowStart)[0])->setText("01/01/2037");
        Button(dialog, "&Save Changes")->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "The Start Date must be between 1-1-1980 00:00:00 and 12-31-2036 23:59:59");
        // The last accepted second: date and time come from two controls and are joined with a
        // space in the file.
        static_cast<QLineEdit*>(dialog.Controls(kRowStart)[0])->setText("12/31/2036");
        static_cast<QLineEdit*>(dialog.Controls(kRowStart)[1])->setText("23:59:59");
        Button(dialog, "&Save Changes")->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    CAudioFileHeader written;
    written.Read(path, AUDIO_METADATA_SETTINGS{});
    EXPECT_EQ(written.Description, "New");
    EXPECT_EQ(written.StartDate, "12/31/2036 23:59:59");
    EXPECT_EQ(written.Tag1, "line1\r\nline2");
}

TEST_F(WavelogEditorDlgTest, LengthLimitsHoldForTypingButStoredValuesSaveWhole)
{
    // 12.35 has five characters and the field takes four when typed into, so this stored value is
    // already over the limit. It must still show and save whole.
    const std::string path = Cut("limits.wav", [](CAudioFileHeader& h) {
        h.IntroTime = "12.35";
        h.OutroTime = "2.5";
        h.SavedBy = "Technician";
    });
    CWavelogEditorDlg dialog(nullptr, path);
    QTimer::singleShot(0, &dialog, [&] {
        auto* pIntro = static_cast<QLineEdit*>(dialog.Controls(kRowIntroTime)[0]);
        EXPECT_EQ(pIntro->text().toStdString(), "12.35");
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.Controls(kRowSavedBy)[0])->text().toStdString(), "Technician");
        auto* pOutro = static_cast<QLineEdit*>(dialog.Controls(kRowOutroTime)[0]);
        pOutro->clear();
        // Inserting one character at a time passes through the field's limit as typing does: 9, 8,
        // the point and 7 fit, then 6 and 5 are dropped.
        for (const char c : std::string("98.765"))
            pOutro->insert(QString(c));
        EXPECT_EQ(pOutro->text().toStdString(), "98.7") << "typing stops at the field's four characters";
        Button(dialog, "&Save Changes")->click();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    CAudioFileHeader written;
    written.Read(path, AUDIO_METADATA_SETTINGS{});
    EXPECT_EQ(written.IntroTime, "12.35");
    EXPECT_EQ(written.SavedBy, "Technician");
    EXPECT_EQ(written.OutroTime, "98.7");
}

TEST_F(WavelogEditorDlgTest, LoggingAPlayNeverShowsTheWindow)
{
    const std::string path = Cut("played.wav", [](CAudioFileHeader& h) { h.TimesPlayed = "7"; });
    CWavelogEditorDlg dialog(nullptr, path);
    // The mode is set between construction and DoModal, which then does its work and returns
    // without showing the form.
    dialog.m_nMode = CWavelogEditor::kModeLogPlayed;
    bool bShown = false;
    // Records whether the window was up, and rejects it so that a dialog shown by mistake fails
    // the test instead of blocking it.
    QTimer::singleShot(0, &dialog, [&] {
        bShown = dialog.isVisible();
        dialog.reject();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Lets the queued shot run if DoModal came back without an event loop; otherwise bShown would
    // be false for lack of a look.
    QApplication::processEvents();
    EXPECT_FALSE(bShown);
    CAudioFileHeader written;
    written.Read(path, AUDIO_METADATA_SETTINGS{});
    EXPECT_EQ(written.TimesPlayed, "8");
}

TEST_F(WavelogEditorDlgTest, PlayFromEndRefusesBadSecondsAndCategorySetsTheStatus)
{
    CWavelogEditorDlg::ProgramSettings() = MasterWithCategories;
    const std::string path = Cut("spot.wav", [](CAudioFileHeader& h) { h.Category = "Music"; });
    CWavelogEditorDlg dialog(nullptr, path);
    QTimer::singleShot(0, &dialog, [&] {
        // The fourth control in the outro row holds the play-from-end seconds.
        auto* pSeconds = static_cast<QLineEdit*>(dialog.Controls(kRowOutroTime)[3]);
        pSeconds->setText("1a");
        dialog.OnPlayFromEndEdited();
        // The bad text is replaced by the last accepted number, here the starting value of 10, and
        // one message is shown.
        EXPECT_EQ(pSeconds->text(), "10");
        EXPECT_EQ(messages.size(), 1u);

        auto* pCategory = static_cast<QComboBox*>(dialog.Controls(kRowCategory)[0]);
        pCategory->setEditText("Spot");
        // The time is passed in, so nothing waits: chosen at 500, the status is unchanged at 599
        // and becomes Hold at 600, which is 100 later.
        dialog.OnCategoryChosen(500);
        dialog.OnCategoryTick(599);
        EXPECT_EQ(static_cast<QComboBox*>(dialog.Controls(kRowStatus)[0])->currentText(), "Ready");
        dialog.OnCategoryTick(600);
        EXPECT_EQ(static_cast<QComboBox*>(dialog.Controls(kRowStatus)[0])->currentText(), "Hold");
        dialog.OnCancel();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}
TEST_F(WavelogEditorDlgTest, ClipboardTextIsKeptForTheNextEditorInMemoryOnly)
{
    // The kept text is shared by all editors in the process, so it is cleared here and again at
    // the end to keep tests apart.
    CWavelogEditorDlg::ProgramShared().strClipboard.clear();
    {
        CWavelogEditorDlg first(nullptr, "");
        QTimer::singleShot(0, &first, [&] {
            QGuiApplication::clipboard()->setText("copied text");
            first.OnCancel();
        });
        first.DoModal();
    }
    EXPECT_EQ(CWavelogEditorDlg::ProgramShared().strClipboard, "copied text");
    // With the system clipboard emptied, the text the second editor finds can only have come from
    // the shared copy.
    QGuiApplication::clipboard()->clear();
    CWavelogEditorDlg second(nullptr, "");
    QTimer::singleShot(0, &second, [&] {
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "copied text");
        second.OnCancel();
    });
    second.DoModal();
    EXPECT_TRUE(folder.Names().empty());
    CWavelogEditorDlg::ProgramShared().strClipboard.clear();
}

TEST_F(WavelogEditorDlgTest, HyperlinkDayPartsAndDatePickerGoThroughTheirDialogs)
{
    // The hook gets the selected text and fills in the address. Its backslashes come out as
    // forward slashes in the link built below.
    CWavelogEditorDlg::ProgramDialogs().EditHyperlink = [](std::string& address, std::string& text) {
        EXPECT_EQ(text, "site");
        address = "http:\\\\example.org";
        return true;
    };
    // Any non-zero flag counts as on: the 7 given here is held as 1 at the end of the test.
    CWavelogEditorDlg::ProgramDialogs().EditDayParts = [](std::array<uint8_t, CAudioFileHeader::kDayPartHours>& flags) {
        flags[3] = 0;
        flags[4] = 7;
        return true;
    };
    // Changes month and day and leaves the year, so 02/29/2020 has to come back as 03/01/2020 with
    // the year it was given.
    CWavelogEditorDlg::ProgramDialogs().PickDate = [](const std::string& prompt, int& month, int& day, int& year) {
        EXPECT_EQ(prompt, "Select the Start Date:");
        EXPECT_EQ(std::make_tuple(month, day, year), std::make_tuple(2, 29, 2020));
        month = 3;
        day = 1;
        return true;
    };
    CWavelogEditorDlg dialog(nullptr, "");
    QTimer::singleShot(0, &dialog, [&] {
        dialog.Tag1Edit()->setPlainText("see site now");
        QTextCursor cursor = dialog.Tag1Edit()->textCursor();
        // Positions 4 to 8 cover the word site in "see site now"; the link replaces that selection
        // and leaves the words around it.
        cursor.setPosition(4);
        cursor.setPosition(8, QTextCursor::KeepAnchor);
        dialog.Tag1Edit()->setTextCursor(cursor);
        dialog.OnHyperlink();
        EXPECT_EQ(dialog.Tag1Edit()->toPlainText(), "see <a href=\"http://example.org\">site</a> now");

        dialog.OnDayParts();
        static_cast<QLineEdit*>(dialog.Controls(kRowStart)[0])->setText("02/29/2020");
        // True picks for the start date, false for the stop date.
        dialog.OnPickDate(true);
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.Controls(kRowStart)[0])->text(), "03/01/2020");
        dialog.OnCancel();
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.m_DayParts[3], 0);
    EXPECT_EQ(dialog.m_DayParts[4], 1);
}

TEST_F(WavelogEditorDlgTest, PreviewPlaysAndStopsAndOnlyPlainFilesGoToTheShell)
{
    const std::string path = Cut("preview.wav", [](CAudioFileHeader&) {});
    CWavelogEditorDlg dialog(nullptr, path);
    QTimer::singleShot(0, &dialog, [&] {
        QPushButton* pSetIntro = Button(dialog, "Set &Intro Time");
        QPushButton* pSetOutro = Button(dialog, "Set &Outro Time");
        // Each set-time button works in one kind of playback: intro while the preview plays from
        // the start, outro while it plays from the end. With nothing playing the intro button is
        // off.
        EXPECT_FALSE(pSetIntro->isEnabled());
        dialog.PreviewButton()->click();
        EXPECT_TRUE(dialog.GetPreviewChannel()->IsPlaying());
        EXPECT_EQ(dialog.PreviewButton()->text(), "Sto&p");
        EXPECT_TRUE(pSetIntro->isEnabled());
        EXPECT_FALSE(pSetOutro->isEnabled());
        dialog.PreviewButton()->click();
        EXPECT_FALSE(dialog.GetPreviewChannel()->IsPlaying());
        EXPECT_EQ(dialog.PreviewButton()->text(), "&Preview");

        Button(dialog, "Play From E&nd")->click();
        EXPECT_TRUE(dialog.GetPreviewChannel()->IsPlaying());
        EXPECT_TRUE(pSetOutro->isEnabled());
        EXPECT_FALSE(pSetIntro->isEnabled());
        // Cancelled while still playing, to show that closing stops the channel and leaves no
        // output open on the device.
        dialog.OnCancel();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.GetPreviewChannel()->IsPlaying());
    EXPECT_EQ(devices.GetOpenOutputCount(), 0);

    // Neither file is audio, so the preview button has nothing to play: the text file is handed to
    // the shell, while the script is not.
    const std::string text = folder.File("notes.txt", "hello");
    const std::string script = folder.File("notes.sh", "#!/bin/sh\n");
    for (const std::string& file : {text, script})
    {
        CWavelogEditorDlg other(nullptr, file);
        QTimer::singleShot(0, &other, [&] {
            other.PreviewButton()->click();
            other.OnCancel();
        });
        other.DoModal();
    }
    EXPECT_EQ(shellOpened, std::vector<std::string>{text});
}
} // namespace

namespace
{
TEST_F(WavelogEditorDlgTest, AFailedWriteIsShownAndTheEditorStaysOpen)
{
    const std::string path = Cut("vanishing.wav", [](CAudioFileHeader& h) { h.Description = "Old"; });
    CWavelogEditorDlg dialog(nullptr, path);
    bool bOpenAfterSave = false;
    QTimer::singleShot(0, &dialog, [&] {
        // Removed after the dialog has read it, so the form is filled in but the write has no file
        // to go to.
        std::filesystem::remove(path);
        static_cast<QLineEdit*>(dialog.Controls(kRowDescription)[0])->setText("New");
        Button(dialog, "&Save Changes")->click();
        // Noted before OnCancel, because by the time DoModal returns the dialog is closed either
        // way.
        bOpenAfterSave = dialog.isVisible();
        EXPECT_EQ(static_cast<QLineEdit*>(dialog.Controls(kRowDescription)[0])->text(), "New");
        dialog.OnCancel();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(bOpenAfterSave);
    EXPECT_EQ(messages.size(), 1u);
}

// Day parts changed in the editor and then cancelled stay out of the header other windows read.
TEST_F(WavelogEditorDlgTest, CancelledDayPartsNeverReachTheCache)
{
    const std::string path = Cut("dayparts.wav", [](CAudioFileHeader&) {});
    CWavelogEditorDlg::ProgramDialogs().EditDayParts = [](std::array<uint8_t, CAudioFileHeader::kDayPartHours>& flags) {
        flags[3] = 0;
        return true;
    };
    CWavelogEditorDlg dialog(nullptr, path);
    QTimer::singleShot(0, &dialog, [&] {
        dialog.OnDayParts();
        dialog.OnCancel();
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Asks the cache as another window would. Hour 3 is still 1, since the editor changed its own
    // copy of the header and cancelling dropped that copy.
    EXPECT_EQ(cache.GetHeader(path, 0)->DayPartFlags[3], 1);
}

TEST_F(WavelogEditorDlgTest, ShowsTheFilesTimesAndHoldsIsciToFifteen)
{
    const std::string path = Cut("times.wav", [](CAudioFileHeader&) {});
    // A fixed modification time makes the label predictable. The creation time cannot be set this
    // way, so that label is just checked for being filled.
    LibraryFolder::SetModified(path, CTime(2012, 7, 4, 8, 15, 0).GetTime());
    CWavelogEditorDlg dialog(nullptr, path);
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.ModifiedLabel()->text(), "07/04/2012 08:15");
        EXPECT_FALSE(dialog.CreatedLabel()->text().isEmpty());
        auto* pIsci = static_cast<QLineEdit*>(dialog.Controls(kRowIsci)[0]);
        // Seventeen letters are typed; the field stops at the fifteenth, O.
        for (const char c : std::string("ABCDEFGHIJKLMNOPQ"))
            pIsci->insert(QString(c));
        EXPECT_EQ(pIsci->text(), "ABCDEFGHIJKLMNO");
        dialog.OnCancel();
    });
    dialog.DoModal();
}

// Choosing a category starts the 100 ms timer; its firing sets the status.
TEST_F(WavelogEditorDlgTest, ChoosingACategoryStartsTheStatusTimer)
{
    CWavelogEditorDlg::ProgramSettings() = MasterWithCategories;
    CWavelogEditorDlg dialog(nullptr, "");
    QTimer::singleShot(0, &dialog, [&] {
        auto* pCategory = static_cast<QComboBox*>(dialog.Controls(kRowCategory)[0]);
        auto* pStatus = static_cast<QComboBox*>(dialog.Controls(kRowStatus)[0]);
        pStatus->setEditText("Ready");
        EXPECT_FALSE(dialog.CategoryTimer()->isActive());
        pCategory->setCurrentIndex(1);
        // Setting the index from code does not send activated, which Qt keeps for a user's choice,
        // so the signal is emitted by hand.
        emit pCategory->activated(1);
        ASSERT_TRUE(dialog.CategoryTimer()->isActive());
        EXPECT_EQ(dialog.CategoryTimer()->interval(), 100);
        EXPECT_TRUE(dialog.CategoryTimer()->isSingleShot());
        EXPECT_EQ(pStatus->currentText(), "Ready");
        // A timer event carrying the timer's own id makes it time out now, without waiting the 100
        // ms.
        QTimerEvent tick(dialog.CategoryTimer()->timerId());
        QCoreApplication::sendEvent(dialog.CategoryTimer(), &tick);
        EXPECT_EQ(pStatus->currentText(), "Hold");
        dialog.OnCancel();
    });
    dialog.DoModal();
}
} // namespace

namespace
{
// The editor's day-part dialog shows its help through the program's help, as the editor does.
TEST_F(WavelogEditorDlgTest, DayPartsHelpGoesThroughTheProgramsHelp)
{
    std::vector<std::string> topics;
    CWavelogEditorDlg::ProgramUiHooks().ShowHelpTopic = [&topics](const std::string& topic) {
        topics.push_back(topic);
    };
    std::array<uint8_t, CAudioFileHeader::kDayPartHours> flags{};
    QTimer::singleShot(0, [] {
        // The day-part dialog is created inside the call below, so it is found as the active modal
        // widget.
        QWidget* pDialog = QApplication::activeModalWidget();
        ASSERT_NE(pDialog, nullptr);
        for (QPushButton* pButton : pDialog->findChildren<QPushButton*>())
            if (pButton->text() == "Help")
                pButton->click();
        // Rejecting ends the modal call, which reports it as false.
        static_cast<QDialog*>(pDialog)->reject();
    });
    // Calls the copy that SetUp took of the program's own services, so the real day-part dialog
    // opens and its help reaches the hook set above.
    EXPECT_FALSE(savedDialogs.EditDayParts(flags));
    EXPECT_EQ(topics, std::vector<std::string>{"DayPartsSelectionDlg"});
}
} // namespace
