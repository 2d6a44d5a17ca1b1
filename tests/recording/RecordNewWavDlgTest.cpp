/*
 * Drives the record dialog and its announcement length dialog through their real controls, and
 * checks the files, tags, folders and messages that result. The first group builds the dialog on
 * the fixture's folders and calls OnInitDialog itself, so clicks and keys take effect at once
 * without a modal loop. The second group replaces the hooks of the global theApp, then runs the
 * record command and the sales screen, where the dialog really is modal. There a zero-delay timer,
 * queued before the command starts, has to work the dialog from inside its own event loop.
 * Everything changed in theApp is saved when the fixture is built and put back in TearDown.
 */
#include "RecordNewCartFixture.h"

#include "shell/app/CQVApp.h"
#include "core/settings/CIniCache.h"
#include "recording/ui/CAnnouncementLengthDlg.h"
#include "recording/ui/CRecordNewWavDlg.h"
#include "recording/ui/RecordNewCartWindows.h"
#include "sales/CSalesUtility.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <functional>
#include <filesystem>
#include <tuple>
#include <memory>

namespace
{
// The record dialog on the fixture's folders, opened without its modal loop.
class RecordNewWavDlg : public RecordNewCartFixture
{
protected:
    // Only constructs the dialog. The caller has to run OnInitDialog before reading any control,
    // which leaves room to call setters such as SetFixedTargetPath first. The options come in by
    // value, so a test can go on comparing against its own copy.
    std::unique_ptr<CRecordNewWavDlg> Dialog(RECORD_NEW_WAV_OPTIONS options, const std::string& folder = "")
    {
        auto pDialog = std::make_unique<CRecordNewWavDlg>(Services(), std::move(options), folder);
        return pDialog;
    }

    template <typename Control>
    static Control* Find(CRecordNewWavDlg& dialog, int nId)
    {
        // Controls carry their numeric id as the Qt object name, so the id in decimal is the
        // search key. The control type must match too: asking for a QLineEdit under a label's id
        // finds nothing.
        auto* pControl = dialog.findChild<Control*>(QString::number(nId));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a pointer.
        EXPECT_NE(pControl, nullptr) << nId;
        return pControl;
    }
    // Qt offers a key as ShortcutOverride before it sends the KeyPress, so both are sent in that
    // order, as for a real keystroke. sendEvent delivers before it returns and does not take
    // ownership, which is why the events can live on the stack.
    static void PressKey(QWidget* pTarget, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
        QApplication::sendEvent(pTarget, &override);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(pTarget, &press);
    }
    static void Click(CRecordNewWavDlg& dialog, int nId) { Find<QPushButton>(dialog, nId)->click(); }
    // A folder past 60 characters is shown by its last 60.
    static std::string Display(const std::string& folder)
    {
        // A folder of exactly 60 characters is shown whole. One of 75 loses its first 15 and
        // becomes 63 characters long with the dots.
        return folder.size() > 60 ? "..." + folder.substr(folder.size() - 60) : folder;
    }
    static std::string Text(CRecordNewWavDlg& dialog, int nId)
    {
        return Find<QLineEdit>(dialog, nId)->text().toStdString();
    }
};
} // namespace

// Runs the opening once for each media type. The name, dates, status and alias are expected to be
// the same in all four runs; only the checked button, the description box and the overwrite box
// differ.
TEST_F(RecordNewWavDlg, OpensWithTheStoredChoicesAndTodaysDates)
{
    struct Case
    {
        // Index as stored in the options, 0 to 3, as opposed to the control id in nCheckedId.
        int nRadioButton;
        int nCheckedId;
        bool bMetadataEnabled;
    };
    const Case cases[] = {
        {0, CRecordNewWavDlg::IDC_AUDIO, true},
        {1, CRecordNewWavDlg::IDC_PICTURE, false},
        {2, CRecordNewWavDlg::IDC_VIDEO, false},
        {3, CRecordNewWavDlg::IDC_ANNOUNCEMENT, true},
    };
    for (const Case& c : cases)
    {
        RECORD_NEW_WAV_OPTIONS options;
        options.nRadioButton = c.nRadioButton;
        options.strStatus = "Active";
        options.statusNames = {"Active", "Hold"};
        // Ticked for index 3 alone, so the check further down sees the box both on and off and a
        // fixed default cannot pass.
        options.bCheckOverwriteBox = c.nRadioButton == 3;
        options.cartAliasLines = {"Spots: 100-199 ID Digits=3 .wav /audio/spots/"};
        auto pDialog = Dialog(options);
        // Has to come before OnInitDialog, which fills the controls. The same text is then
        // expected in the name box.
        pDialog->SetFixedTargetPath("promo-07-03");
        ASSERT_TRUE(pDialog->OnInitDialog());
        CRecordNewWavDlg& dialog = *pDialog;
        EXPECT_TRUE(Find<QRadioButton>(dialog, c.nCheckedId)->isChecked()) << c.nRadioButton;
        EXPECT_EQ(Find<QLineEdit>(dialog, CRecordNewWavDlg::IDC_DESCRIPTION)->isEnabled(), c.bMetadataEnabled);
        EXPECT_EQ(Text(dialog, CRecordNewWavDlg::IDC_SAVED_BY), "ann");
        EXPECT_EQ(Text(dialog, CRecordNewWavDlg::IDC_START_DATE), "07/03/2026");
        EXPECT_EQ(Text(dialog, CRecordNewWavDlg::IDC_START_TIME), "00:00:00");
        // The stop date is seven days after the start date, and the times run from the first
        // second of the one to the last second of the other.
        EXPECT_EQ(Text(dialog, CRecordNewWavDlg::IDC_STOP_DATE), "07/10/2026");
        EXPECT_EQ(Text(dialog, CRecordNewWavDlg::IDC_STOP_TIME), "23:59:59");
        EXPECT_EQ(Find<QComboBox>(dialog, CRecordNewWavDlg::IDC_STATUS)->currentText(), "Active");
        EXPECT_EQ(Find<QComboBox>(dialog, CRecordNewWavDlg::IDC_CART_ALIASES)->currentText().toStdString(),
                  options.cartAliasLines[0]);
        EXPECT_EQ(Text(dialog, CRecordNewWavDlg::IDC_FILENAME), "promo-07-03");
        EXPECT_EQ(Find<QCheckBox>(dialog, CRecordNewWavDlg::IDC_OVERWRITE)->isChecked(), c.nRadioButton == 3);
        EXPECT_FALSE(Find<QPushButton>(dialog, CRecordNewWavDlg::IDC_SELECT_FOLDER)->isEnabled());
        EXPECT_EQ(Find<QLabel>(dialog, CRecordNewWavDlg::IDC_FOLDER_DISPLAY)->text().toStdString(), Display(Cuts()));
        EXPECT_EQ(Find<QListWidget>(dialog, CRecordNewWavDlg::IDC_FOLDERS)->count(), 2);
    }
}

// Follows one dialog through two presses of OK: the first opens the selected folder, the second
// makes the cut. The tags are then read back from the written file, not from the controls.
TEST_F(RecordNewWavDlg, OkOpensAFolderThenMakesTheCutWithTheTypedMetadata)
{
    auto pDialog = Dialog({});
    ASSERT_TRUE(pDialog->OnInitDialog());
    CRecordNewWavDlg& dialog = *pDialog;
    auto* pFolders = Find<QListWidget>(dialog, CRecordNewWavDlg::IDC_FOLDERS);
    // Row 1 is the Music folder. Selecting it is enough to change the folder label, before it is
    // opened.
    pFolders->setCurrentRow(1);
    EXPECT_EQ(Find<QLabel>(dialog, CRecordNewWavDlg::IDC_FOLDER_DISPLAY)->text().toStdString(), Display(Music()));

    // The arrows walk the folders even from the name box.
    auto* pName = Find<QLineEdit>(dialog, CRecordNewWavDlg::IDC_FILENAME);
    // The keys go to the name box, not the list. Right opens Music, taking the list from 2 rows to
    // 3, and Ctrl+Left goes back up to 2 with Music still selected.
    PressKey(pName, Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(pFolders->count(), 3);
    PressKey(pName, Qt::Key_Left, Qt::ControlModifier);
    ASSERT_EQ(pFolders->count(), 2);
    EXPECT_EQ(pFolders->currentRow(), 1);

    // No name has been typed yet and Music is selected, so this OK goes into the folder and leaves
    // the dialog unfinished.
    Click(dialog, IDOK);
    // A QDialog that has not finished also reports Rejected, which is 0. This shows that OK did
    // not accept; it does not show that the dialog was closed.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Inside a folder, row 0 stands for the folder itself and its subfolders follow. The count is
    // asserted because the next lines use rows 0 and 1.
    ASSERT_EQ(pFolders->count(), 3);
    EXPECT_EQ(pFolders->item(0)->text(), "CURRENT_FOLDER");
    pFolders->setCurrentRow(1);
    Find<QLineEdit>(dialog, CRecordNewWavDlg::IDC_FILENAME)->setText("Bed");
    Find<QLineEdit>(dialog, CRecordNewWavDlg::IDC_DESCRIPTION)->setText("Jazz bed");
    Find<QPlainTextEdit>(dialog, CRecordNewWavDlg::IDC_TAG1)->setPlainText("line one\nline two");
    // Clears the start only. The STRT tag becomes a single space, while STOP keeps the date and
    // time the dialog opened with.
    Click(dialog, CRecordNewWavDlg::IDC_RESET_START);
    Click(dialog, IDOK);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The typed "Bed" gains its .wav extension, and the folder is the selected row 1 below Music,
    // though that row was never opened.
    const std::string path = Music() + "Jazz/Bed.wav";
    EXPECT_EQ(dialog.GetNewFilePath(), path);
    EXPECT_EQ(dialog.GetTargetFolder(), Music() + "Jazz/");
    EXPECT_EQ(dialog.GetAliasForm(), "Music/Jazz");
    EXPECT_EQ(TaggedValue(path, "DESC"), "Jazz bed");
    // The line break typed into the tag is stored as <BR>.
    EXPECT_EQ(TaggedValue(path, "TAG1"), "line one<BR>line two");
    EXPECT_EQ(TaggedValue(path, "STRT"), " ");
    EXPECT_EQ(TaggedValue(path, "STOP"), "07/10/2026 23:59:59");
    EXPECT_TRUE(m_messages.empty());
}

// A cart alias fixes both name and folder. Each attempt to move elsewhere must add one message and
// change nothing, and OK warns once more but still records.
TEST_F(RecordNewWavDlg, AnAssignedCartWarnsOnEveryFolderChangeAndStillMakesTheCut)
{
    RECORD_NEW_WAV_OPTIONS options;
    options.bAdvancedNavigation = true;
    options.cartAliasLines = {"Spots"};
    // Starts at -1 so that the expected index 0 can only come from the callback having run.
    int nAsked = -1;
    // Stands in for the cart picker. It gets the index of the chosen alias line and fills in the
    // name and folder through its references; returning true reports that a cart was assigned.
    options.AssignCart = [&](int nIndex, std::string& name, std::string& folder) {
        nAsked = nIndex;
        name = "ID101.wav";
        folder = Music() + "Rock/";
        return true;
    };
    // Must never run here. With an alias assigned, the select button has to stop at the warning
    // before any chooser opens.
    options.ChooseFolder = [](const std::string&) -> std::optional<std::string> {
        ADD_FAILURE() << "the chooser opened under a cart alias";
        return std::nullopt;
    };
    auto pDialog = Dialog(options);
    ASSERT_TRUE(pDialog->OnInitDialog());
    CRecordNewWavDlg& dialog = *pDialog;
    Click(dialog, CRecordNewWavDlg::IDC_ASSIGN_CART);
    EXPECT_EQ(nAsked, 0);
    EXPECT_EQ(Text(dialog, CRecordNewWavDlg::IDC_FILENAME), "ID101.wav");
    auto* pFolders = Find<QListWidget>(dialog, CRecordNewWavDlg::IDC_FOLDERS);
    EXPECT_FALSE(pFolders->isEnabled());

    for (int nId : {CRecordNewWavDlg::IDC_NAV_UP, CRecordNewWavDlg::IDC_NAV_DOWN, CRecordNewWavDlg::IDC_SELECT_FOLDER})
        Click(dialog, nId);
    // One message for each of the three clicks. The size is asserted first because the next line
    // reads element 0.
    ASSERT_EQ(m_messages.size(), 3U);
    EXPECT_EQ(m_messages[0], kCartAliasLockText);
    Click(dialog, IDOK);
    EXPECT_EQ(m_messages.size(), 4U);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // An audio cut keeps its name as given, the assigned one too.
    EXPECT_EQ(dialog.GetNewFilePath(), Music() + "Rock/ID101.wav");
    EXPECT_TRUE(std::filesystem::exists(dialog.GetNewFilePath()));
}

// Runs the four media types twice, first with a free folder list and then with a cart assigned.
// The metadata controls must follow the type in both passes, while the folder list must stay
// disabled throughout the second.
TEST_F(RecordNewWavDlg, TheMediaTypeSwitchesTheMetadataAndAnAssignedFolderStaysLocked)
{
    RECORD_NEW_WAV_OPTIONS options;
    options.cartAliasLines = {"Spots"};
    options.AssignCart = [this](int, std::string& name, std::string& folder) {
        name = "ID101.wav";
        folder = Music() + "Rock/";
        return true;
    };
    auto pDialog = Dialog(options);
    ASSERT_TRUE(pDialog->OnInitDialog());
    CRecordNewWavDlg& dialog = *pDialog;
    const int metadataIds[] = {CRecordNewWavDlg::IDC_DESCRIPTION, CRecordNewWavDlg::IDC_OUTCUE,
                               CRecordNewWavDlg::IDC_ARTIST,      CRecordNewWavDlg::IDC_SAVED_BY,
                               CRecordNewWavDlg::IDC_OUTRO_TIME,  CRecordNewWavDlg::IDC_INTRO_TIME,
                               CRecordNewWavDlg::IDC_OUTRO_FADE,  CRecordNewWavDlg::IDC_INTRO_FADE,
                               CRecordNewWavDlg::IDC_CATEGORY,    CRecordNewWavDlg::IDC_STATUS,
                               CRecordNewWavDlg::IDC_LAST_PLAYED, CRecordNewWavDlg::IDC_TIMES_PLAYED,
                               CRecordNewWavDlg::IDC_START_DATE,  CRecordNewWavDlg::IDC_STOP_DATE,
                               CRecordNewWavDlg::IDC_START_TIME,  CRecordNewWavDlg::IDC_STOP_TIME};
    const struct
    {
        int nRadio;
        bool bMetadata;
    } types[] = {{CRecordNewWavDlg::IDC_PICTURE, false},
                 {CRecordNewWavDlg::IDC_AUDIO, true},
                 {CRecordNewWavDlg::IDC_VIDEO, false},
                 {CRecordNewWavDlg::IDC_ANNOUNCEMENT, true}};
    auto* pFolders = Find<QListWidget>(dialog, CRecordNewWavDlg::IDC_FOLDERS);
    for (bool bAssigned : {false, true})
    {
        if (bAssigned)
            Click(dialog, CRecordNewWavDlg::IDC_ASSIGN_CART);
        for (const auto& type : types)
        {
            Find<QRadioButton>(dialog, type.nRadio)->click();
            // QWidget is the common base of the line edits and combo boxes, so one search type
            // finds them all.
            for (int nId : metadataIds)
                EXPECT_EQ(Find<QWidget>(dialog, nId)->isEnabled(), type.bMetadata) << type.nRadio << " " << nId;
            // Audio and announcements give the folder list back, unless a cart alias holds it.
            if (type.bMetadata)
            {
                EXPECT_EQ(pFolders->isEnabled(), !bAssigned) << type.nRadio;
            }
        }
    }
    // Neither switching the type nor assigning a cart is a folder change, so no lock warning may
    // appear.
    EXPECT_TRUE(m_messages.empty());
}

// Works the length dialog against its own settings store, so the stored value can be checked
// before and after without touching the application's cache.
TEST_F(RecordNewWavDlg, TheAnnouncementLengthIsOfferedAndKept)
{
    CIniCache store;
    store.m_strDefaultFile = m_folder.Path("user.ini");
    store.PutInt("Record New Wave", "Announcement Length", 30);
    CAnnouncementLengthDlg dialog(store);
    dialog.OnInitDialog();
    auto* pLength = dialog.findChild<QLineEdit*>(QString::number(CAnnouncementLengthDlg::IDC_LENGTH));
    ASSERT_NE(pLength, nullptr);
    EXPECT_EQ(pLength->text(), "30");
    // Only whole seconds from zero are taken.
    pLength->setText("-4");
    EXPECT_FALSE(pLength->hasAcceptableInput());
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    pLength->setText("45");
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_nLength, 45);
    // The default passed here is 0, so reading 45 proves the value was written and not just kept
    // in m_nLength.
    EXPECT_EQ(store.GetInt("Record New Wave", "Announcement Length", 0, false), 45);
}

namespace
{
// The program's own seams on the fixture's home folder and custom folders. What a test changes of
// the application is put back however the test ends.
class ProgramRecordNewWav : public RecordNewWavDlg
{
protected:
    // Runs after the saved members below have taken their copies, so it is free to overwrite
    // theApp. The lambdas hold this fixture's pointer and must not stay in theApp after the test,
    // which is why TearDown replaces them.
    void SetUp() override
    {
        // The folder is a fixed character array. snprintf limits the copy to its size and always
        // ends it with a null.
        std::snprintf(theApp.m_stationConfig.szHomeFolder, sizeof theApp.m_stationConfig.szHomeFolder, "%s",
                      m_folder.Path("home/").c_str());
        std::snprintf(theApp.m_stationConfig.szUserFolder, sizeof theApp.m_stationConfig.szUserFolder, "%s",
                      m_folder.Path("user/").c_str());
        theApp.m_iniCache.RemoveAll();
        theApp.m_iniCache.m_strDefaultFile = m_folder.Path("Program.ini");
        // The cart alias ranges and the name lists are read from the station's files.
        theApp.m_iniCache.m_strSystemFile = m_folder.Path("home/System.ini");
        theApp.m_customFolderSource = [this](bool) { return m_folders; };
        theApp.m_strUserName = "ann";
        theApp.m_bAllowRecord = true;
        theApp.m_bUsePopupUtility = true;
        // Opening through the shell and opening through the sales hook further down append to the
        // same list, so a test sees each opened file whichever way it went. Returning true reports
        // success, so nothing is really launched.
        theApp.m_shellHooks.ShellOpen = [this](const std::string& path, CShellHooks::REFUSED) { m_opened.push_back(path); return true; };
        theApp.m_shellHooks.StartProgram = [this](const std::string& commandLine) {
            m_started.push_back(commandLine);
            return true;
        };
        theApp.m_strProgramPath = m_folder.Path("program/stationsuite");
        theApp.m_salesApp.openFile = [this](const std::string& path) { m_opened.push_back(path); };
        theApp.m_uiHooks.MessageBoxCaptioned = [this](const std::string& text, const std::string&) {
            m_messages.push_back(text);
        };
        // Connects the recording code to the program. The sales test relies on this for
        // pRecordNewWav, and TearDown puts back RecordNewCut, which is not assigned directly in
        // this method.
        RegisterRecordNewCart();
    }

    void TearDown() override
    {
        // The working folder belongs to the whole process, so a change left behind would shift
        // relative paths in later tests.
        std::filesystem::current_path(m_savedFolder);
        theApp.m_programHooks.RecordNewCut = m_savedRecordNewCut;
        theApp.m_stationConfig = m_savedConfig;
        theApp.m_shellHooks = m_savedShell;
        theApp.m_uiHooks = m_savedUi;
        theApp.m_salesApp = m_savedSales;
        theApp.m_customFolderSource = m_savedFolderSource;
        theApp.m_strUserName = m_savedUser;
        theApp.m_strProgramPath = m_savedProgramPath;
        theApp.m_bAllowRecord = m_bSavedAllowRecord;
        theApp.m_bUsePopupUtility = m_bSavedUsePopup;
        theApp.m_strLastRecordFolder = m_savedLastRecordFolder;
        theApp.m_nRecordNewWaveRadioButton = m_nSavedRadioButton;
        // The cache is cleared before the saved file names return, so that values a test put in do
        // not get mixed with the program's own settings.
        theApp.m_iniCache.RemoveAll();
        theApp.m_iniCache.m_strDefaultFile = m_savedDefaultFile;
        theApp.m_iniCache.m_strSystemFile = m_savedSystemFile;
    }

    // Once the record dialog runs: lets the check look at it, then presses OK. A dialog still open
    // after that is cancelled, so that a failure ends the test instead of hanging it.
    static void ConfirmWhenOpen(std::function<void(CRecordNewWavDlg&)> check)
    {
        // The timer fires only once an event loop runs, and that is the modal loop of the dialog
        // about to open. This must therefore be called before the command that opens it. The check
        // is moved into the lambda because it outlives this call; whatever it captures by
        // reference must live until the command returns.
        QTimer::singleShot(0, [check = std::move(check)] {
            auto* pDialog = qobject_cast<CRecordNewWavDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(pDialog, nullptr);
            // Turns null if the dialog is destroyed while OK is being handled, so the test after
            // the click does not touch a dead object.
            QPointer<CRecordNewWavDlg> guard(pDialog);
            check(*pDialog);
            // The announcement's length dialog comes up on OK, with the stored length.
            QTimer::singleShot(0, [] {
                if (auto* pLength = qobject_cast<CAnnouncementLengthDlg*>(QApplication::activeModalWidget()))
                    pLength->OnOK();
            });
            pDialog->findChild<QPushButton*>(QString::number(IDOK))->click();
            // An accepted dialog is hidden, so one that is still visible refused the OK. Rejecting
            // it ends the modal loop and lets the command return.
            if (guard && guard->isVisible())
            {
                ADD_FAILURE() << "the dialog stayed open after OK";
                guard->reject();
            }
        });
    }
    // Demands exactly one match. A failed assert leaves only this function, so the caller still
    // goes on to press OK and the dialog does not stay open.
    static void SelectFolder(CRecordNewWavDlg& dialog, const QString& name)
    {
        auto* pFolders = dialog.findChild<QListWidget*>(QString::number(CRecordNewWavDlg::IDC_FOLDERS));
        const QList<QListWidgetItem*> found = pFolders->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        pFolders->setCurrentItem(found[0]);
    }

    std::vector<std::string> m_opened;
    std::vector<std::string> m_started;

private:
    // These initialisers run while the fixture is constructed, before SetUp, and so copy theApp as
    // it was. GoogleTest builds a new fixture for each test. Anything further that SetUp or a test
    // changes in theApp needs a member here and a line in TearDown.
    const std::filesystem::path m_savedFolder = std::filesystem::current_path();
    const std::function<bool(RECORD_NEW_CUT&)> m_savedRecordNewCut = theApp.m_programHooks.RecordNewCut;
    const STATION_CONFIG m_savedConfig = theApp.m_stationConfig;
    const CShellHooks m_savedShell = theApp.m_shellHooks;
    const CUiHooks m_savedUi = theApp.m_uiHooks;
    const SalesApplication m_savedSales = theApp.m_salesApp;
    const FolderListSource m_savedFolderSource = theApp.m_customFolderSource;
    const std::string m_savedUser = theApp.m_strUserName;
    const std::string m_savedProgramPath = theApp.m_strProgramPath;
    const bool m_bSavedAllowRecord = theApp.m_bAllowRecord;
    const bool m_bSavedUsePopup = theApp.m_bUsePopupUtility;
    const std::string m_savedLastRecordFolder = theApp.m_strLastRecordFolder;
    const int m_nSavedRadioButton = theApp.m_nRecordNewWaveRadioButton;
    const std::string m_savedDefaultFile = theApp.m_iniCache.m_strDefaultFile;
    const std::string m_savedSystemFile = theApp.m_iniCache.m_strSystemFile;
};
} // namespace

// Runs the whole command twice, once for an audio cut and once for an announcement. Each must
// create the file, open it and start the pop-up program with it.
TEST_F(ProgramRecordNewWav, TheRecordCommandMakesTheCutAndHandsItOn)
{
    const std::string program = m_folder.Path("program/");
    // An empty file is enough, because the program start is only recorded. It sits beside the
    // program path set in SetUp, where the expected command line looks for it.
    TestFolder::Write(program + "Vrendal.exe", "");
    for (const auto& [typed, nRadio, file, folderAfter] :
         {std::tuple{"Hello", 0, "Hello.wav", "Jazz/"}, std::tuple{"Promo", 3, "Promo.wav", "Jazz"}})
    {
        theApp.m_nRecordNewWaveRadioButton = nRadio;
        theApp.m_iniCache.PutInt("Record New Wave", "Announcement Length", 1);
        // Set without a trailing slash so the final check can tell the outcomes apart: the audio
        // cut rewrites it as "Jazz/", while the announcement leaves "Jazz" as it was.
        theApp.m_strLastRecordFolder = Music() + "Jazz";
        // The name is copied into a string of the lambda's own, since the lambda runs later,
        // inside OnRecord.
        ConfirmWhenOpen([name = std::string(typed)](CRecordNewWavDlg& dialog) {
            SelectFolder(dialog, "Jazz");
            dialog.findChild<QLineEdit*>(QString::number(CRecordNewWavDlg::IDC_FILENAME))->setText(QString::fromStdString(name));
        });
        // The hooks append, so the first pass's entries must go before the second pass counts its
        // own.
        m_opened.clear();
        m_started.clear();
        theApp.OnRecord();
        ASSERT_EQ(m_opened.size(), 1U) << typed;
        EXPECT_EQ(m_opened[0], Music() + "Jazz/" + file);
        EXPECT_TRUE(std::filesystem::exists(m_opened[0]));
        // The pop-up gets the folder in its alias form.
        EXPECT_EQ(m_started, std::vector<std::string>{"\"" + program + "Vrendal.exe\" \"" + program +
                                                      "USERS/PUBLIC/AUDIODAT/\" \"" + m_opened[0] + "\" \"Music/Jazz\""});
        // A cut's folder is remembered as the dialog ends it; an announcement leaves it alone.
        EXPECT_EQ(theApp.m_strLastRecordFolder, Music() + folderAfter) << typed;
    }
    // The announcement was given a stored length of 1, and its file must be larger than 44 +
    // 176400 = 176444 bytes. A file without recorded length would fail here.
    EXPECT_GT(TestFolder::Read(Music() + "Jazz/Promo.wav").size(), 44 + 176400U);
    EXPECT_TRUE(m_messages.empty());
}

// Starts from the sales screen with a fixed clock, so the proposed file name can be compared in
// full. The note is saved in a folder other than the proposed one, and a second, cancelled run
// must change nothing.
TEST_F(ProgramRecordNewWav, TheSalesScreenRecordsANoteUnderTheProposedName)
{
    ASSERT_NE(theApp.m_salesApp.pRecordNewWav, nullptr);
    std::tm when{};
    // tm counts years from 1900 and months from 0, so this is 3 July 2026, 14:05 local time.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 6;
    when.tm_mday = 3;
    when.tm_hour = 14;
    when.tm_min = 5;
    // A negative value lets mktime work out daylight saving itself, so the time converts back to
    // 14:05 in the machine's own zone.
    when.tm_isdst = -1;
    const std::time_t now = std::mktime(&when);
    theApp.m_salesApp.now = [now] { return now; };
    theApp.m_salesApp.strAudioNoteFolder = Music() + "Rock";
    CSalesUtility utility(nullptr, theApp.m_salesApp);

    std::string shownName;
    ConfirmWhenOpen([&shownName](CRecordNewWavDlg& dialog) {
        // Read before the folder is changed, so it is the name as proposed: the space in the
        // account becomes an underscore, followed by month, day, two-digit year, hour and minute.
        shownName = dialog.findChild<QLineEdit*>(QString::number(CRecordNewWavDlg::IDC_FILENAME))->text().toStdString();
        SelectFolder(dialog, "Jazz");
    });
    utility.RecordAccountAudio("Acme Radio");
    EXPECT_EQ(shownName, "Acme_Radio-07-03-26-14-05");
    EXPECT_EQ(m_opened, std::vector<std::string>{Music() + "Jazz/Acme_Radio-07-03-26-14-05.wav"});
    EXPECT_TRUE(std::filesystem::exists(Music() + "Jazz/Acme_Radio-07-03-26-14-05.wav"));
    // The folder started as Rock. Picking Jazz in the dialog makes it the folder for the next
    // note, now with a trailing slash.
    EXPECT_EQ(theApp.m_salesApp.strAudioNoteFolder, Music() + "Jazz/");
    EXPECT_TRUE(m_started.empty()) << "the sales screen hands the note to the shell alone";

    // Cancelled: nothing is opened and the folder stays.
    QTimer::singleShot(0, [] {
        if (auto* pDialog = qobject_cast<CRecordNewWavDlg*>(QApplication::activeModalWidget()))
            pDialog->reject();
    });
    utility.RecordAccountAudio("Acme Radio");
    // Still the one entry from the first recording, as the list was not cleared in between.
    EXPECT_EQ(m_opened.size(), 1U);
    EXPECT_EQ(theApp.m_salesApp.strAudioNoteFolder, Music() + "Jazz/");
    EXPECT_TRUE(m_messages.empty());
}
