// The small texts of the running program's windows, as a user reads them: counts, times, titles
// and filters that say what the window shows.
#include "ProgramFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "shell/frame/CView.h"
#include "shell/app/ProgramCommands.h"
#include "audio/ui/CAudioSearchDlg.h"
#include "automation/deck/CMallowbyView.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "library/ui/CFileSelectDlg.h"
#include "core/CTextFileHeader.h"
#include "news/filelog/ui/CFileLogFrame.h"
#include "news/filelog/ui/CFileLogView.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "sales/SalesEntry.h"
#include "sales/browser/CSalesMonthYearPickerDlg.h"
#include "sales/browser/CSalesTxtSearchDlg.h"
#include "sales/entry/CSalesCallDetailDlg.h"
#include "sales/entry/CSalesEventEditDlg.h"
#include "sales/entry/CSalesFaxDlg.h"
#include "sales/entry/CSalesItemsDlg.h"
#include "sales/browser/CSelectDlg.h"
#include "sales/window/CSalesFrame.h"
#include "sales/window/CSalesView.h"
#include "stationio/ui/CRdsStatusDlg.h"
#include "ui/dialogs/CQVFileDialog.h"
#include "video/ui/CSegmentDlg.h"

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

using ::testing::HasSubstr;
using ::testing::Not;

namespace
{

class SmallTextsProgramTest : public ProgramFixture
{
protected:
    // The MDI frame a view of the program sits in.
    static QWidget* FrameOf(QWidget* pView)
    {
        QWidget* pWidget = pView;
        while (pWidget && !qobject_cast<CPersisIniMDIChildWnd*>(pWidget))
            pWidget = pWidget->parentWidget();
        return pWidget;
    }
    template <class Frame>
    static Frame* OnlyFrame(CMultiDocTemplate* pTemplate)
    {
        const auto frames = pTemplate ? pTemplate->GetFrames() : std::vector<CPersisIniMDIChildWnd*>{};
        return frames.size() == 1 ? dynamic_cast<Frame*>(frames.front()) : nullptr;
    }
    // A story with its header, as a notepad saves it.
    static void WriteStory(const std::string& path, const std::string& slug, const std::string& time,
                           const std::string& owner = {})
    {
        CTextFileHeader header;
        header.Clear();
        header.Slug = slug;
        header.Time = time;
        header.Owner = owner;
        std::string text;
        header.GetHeaderText(text, false);
        // Lines end as the notepad writes them to disk.
        std::string lines;
        for (const char c : text)
            lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << lines << "Story text.\r\n";
    }

    // The window's labels that draw a key's '&' as it stands: plain text with a lone '&' before a
    // character and no field to take the key.
    static std::vector<std::string> AmpersandsShown(const QWidget& window)
    {
        std::vector<std::string> shown;
        for (const QLabel* pLabel : window.findChildren<QLabel*>())
        {
            const QString text = pLabel->text();
            if (pLabel->buddy() || !pLabel->isVisibleTo(&window) || pLabel->textFormat() == Qt::RichText ||
                (pLabel->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                continue;
            for (qsizetype n = 0; n + 1 < text.size(); ++n)
            {
                if (text[n] == '&' && text[n + 1] == '&')
                    ++n;
                else if (text[n] == '&' && !text[n + 1].isSpace())
                {
                    shown.push_back(window.windowTitle().toStdString() + ": " + text.toStdString());
                    break;
                }
            }
        }
        return shown;
    }

    // Sales from the Programs menu, the first caller taken; its view, or null.
    CSalesView* OpenSales()
    {
        const auto pCaller = WhenModal<CSelectDlg>([](CSelectDlg& choice) {
            choice.GetSingleList()->setCurrentRow(0);
            choice.OnOK();
        });
        if (!RunMenuCommand(ID_SALES))
            return nullptr;
        auto* pFrame = OnlyFrame<CSalesFrame>(theApp.m_pSalesTemplate);
        return pFrame ? pFrame->GetSalesView() : nullptr;
    }
};

} // namespace

// The chooser's count is of the files it lists: a filter that leaves three of eight out says so.
TEST_F(SmallTextsProgramTest, TheChoosersCountIsOfTheFilesItLists)
{
    for (int n = 1; n <= 5; ++n)
        MakeCut("Cuts/NEWS" + std::to_string(n) + ".wav", 200, 100);
    for (int n = 1; n <= 3; ++n)
        MakeCut("Cuts/SPOT" + std::to_string(n) + ".wav", 200, 100);
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();

    CFileSelectDlg chooser(theApp.m_pMainWnd);
    chooser.m_strFolder = Home("Cuts/");
    size_t nListed = 0;
    std::string status;
    const auto pShown = WhenModal<CFileSelectDlg>([&, this](CFileSelectDlg& shown) {
        // The list is made on the chooser's worker thread: each step waits for its pass to end, so
        // the result does not hang on how fast that thread runs.
        AdvanceUntil([&shown] { shown.Worker().Wait(); return shown.RowNames().size() == 8; }, 5000);
        const auto pAsked = WhenModal<CAudioSearchDlg>([](CAudioSearchDlg& search) {
            search.m_pEdit->setText("news");
            search.OnOK();
        });
        shown.RunCommand(CFileSelectDlg::kCmdFilter);
        AdvanceUntil([&shown] { shown.Worker().Wait(); return shown.RowNames().size() == 5 && !shown.m_strStatus.empty(); }, 5000);
        Advance(500);
        nListed = shown.RowNames().size();
        status = shown.m_strStatus;
        shown.reject();
    });
    chooser.DoModal();
    ASSERT_TRUE(*pShown);
    ASSERT_EQ(nListed, 5u);
    EXPECT_EQ(status, "5 of 8 total files displayed.");
}

// A folder whose stories run longer than the show shows the time over with one sign in front.
TEST_F(SmallTextsProgramTest, TheFileLogsTimeLeftOfAShowThatRunsOverHasOneSignInFront)
{
    WriteStory(Home("News/one.txt"), "one", "00:01:03");
    PutUserSetting("CommonFileLog", "CurrentDir", Home("News/"));
    std::ofstream(Home("News/$Folder.ini"), std::ios::binary) << "[Settings]\r\nShow Length=00:01:00\r\n";
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    ASSERT_TRUE(RunMenuCommand(ID_FILELOG));
    auto* pFrame = OnlyFrame<CFileLogFrame>(theApp.m_pFileLogTemplate);
    ASSERT_NE(pFrame, nullptr);
    CFileLogView* pView = pFrame->GetView();
    ASSERT_TRUE(AdvanceUntil([pView] { return !pView->IsSearchRunning() && !pView->m_bRefreshPending; }, 5000));
    pView->SyncRows();
    ASSERT_EQ(pView->GetModel()->rowCount(), 1);
    EXPECT_EQ(pView->GetModel()->headerData(15, Qt::Horizontal, Qt::DisplayRole).toString(), "Time Left");
    EXPECT_EQ(pView->GetModel()->index(0, 15).data().toString().toStdString(), "-00:00:03.00");
    EXPECT_EQ(pView->GetModel()->index(0, 14).data().toString().toStdString(), "00:01:03.00");
}

// A rundown window before its folder is chosen carries the window's name alone.
TEST_F(SmallTextsProgramTest, ARundownWithoutAFolderIsTitledRundown)
{
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    ASSERT_TRUE(RunMenuCommand(ID_NEW_RUNDOWN));
    auto* pFrame = OnlyFrame<QWidget>(theApp.m_pRundownTemplate);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->windowTitle(), "Rundown");
}

// The notepad's question about unsaved text carries the program's title, as its other boxes do.
TEST_F(SmallTextsProgramTest, TheNotepadsSaveQuestionCarriesTheProgramsTitle)
{
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    // A story of this user's, opened and changed.
    const std::string story = Home("News/evening.txt");
    WriteStory(story, "evening", "00:00:10", theApp.m_strUserName);
    CDocument* pDoc = theApp.m_pNotepadTemplate->OpenDocumentFile(story);
    ASSERT_NE(pDoc, nullptr);
    CPersisIniMDIChildWnd* pFrame = nullptr;
    for (CPersisIniMDIChildWnd* pEach : theApp.m_pNotepadTemplate->GetFrames())
        if (CView* pEachView = ViewOfFrame(pEach); pEachView && pEachView->GetDocument() == pDoc)
            pFrame = pEach;
    ASSERT_NE(pFrame, nullptr);
    auto* pView = dynamic_cast<CQVNoteView*>(ViewOfFrame(pFrame));
    ASSERT_NE(pView, nullptr);
    pView->SetText("Good evening, again.");
    pView->GetDocument()->SetModifiedFlag(true);

    QString title;
    const auto pAsked = WhenModal<CNotePadSaveDlg>([&title](CNotePadSaveDlg& question) {
        title = question.windowTitle();
        question.reject();
    });
    pFrame->close();
    ASSERT_TRUE(*pAsked);
    EXPECT_NE(title, "Dialog");
    EXPECT_EQ(title, QApplication::applicationDisplayName());
    EXPECT_FALSE(title.isEmpty());
}

// The notepad's file dialogs name each kind of file once, its patterns beside it.
TEST_F(SmallTextsProgramTest, TheNotepadsSaveAsNamesItsFilterOnce)
{
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    ASSERT_TRUE(RunMenuCommand(ID_NOTEPAD));
    auto* pFrame = OnlyFrame<CPersisIniMDIChildWnd>(theApp.m_pNotepadTemplate);
    ASSERT_NE(pFrame, nullptr);
    auto* pView = dynamic_cast<CQVNoteView*>(ViewOfFrame(pFrame));
    ASSERT_NE(pView, nullptr);

    QStringList filters;
    const auto pShown = WhenModal<CQVFileDialog>([&filters](CQVFileDialog& dialog) {
        filters = dialog.nameFilters();
        dialog.reject();
    });
    static_cast<CQVNoteDoc*>(pView->GetDocument())->OnCommand(CQVNoteDoc::ID_FILE_SAVE_AS);
    ASSERT_TRUE(*pShown);
    EXPECT_EQ(filters, (QStringList{"Text Files (*.txt)", "All Files (*.*)"}));
}

// A deck's title names its playlist the same after a save as after a load of that file.
TEST_F(SmallTextsProgramTest, TheDecksTitleNamesThePlaylistTheSameAfterSaveAndLoad)
{
    MakeCut("Audio/ONE.wav", 500, 100);
    WriteDeckPlaylist(0, {PlayWaveLine(Home("Audio/ONE.wav"))});
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CMallowbyDeckView* pDeck = OpenedDeck();
    ASSERT_NE(pDeck, nullptr);
    QWidget* pFrame = FrameOf(pDeck);
    ASSERT_NE(pFrame, nullptr);
    const std::string folder = Home("Playlists/");
    std::filesystem::create_directories(folder);

    const auto answer = [](const std::string& path) {
        return [path](QFileDialog& dialog) {
            dialog.selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(&dialog, "accept");
        };
    };
    auto pSaved = WhenModal<QFileDialog>(answer(folder + "morning"));
    pDeck->Deck().OnFileCommand(CMallowbyViewWindow::ID_SAVE_KEY);
    ASSERT_TRUE(*pSaved);
    Advance(200);
    ASSERT_TRUE(std::filesystem::exists(folder + "morning.ply"));
    const QString afterSave = pFrame->windowTitle();

    auto pLoaded = WhenModal<QFileDialog>(answer(folder + "morning.ply"));
    pDeck->Deck().OnFileCommand(CMallowbyViewWindow::ID_LOAD);
    ASSERT_TRUE(*pLoaded);
    Advance(200);
    const QString afterLoad = pFrame->windowTitle();
    // The rest of the title is the deck's state, which the load may change.
    EXPECT_THAT(afterSave.toStdString(), HasSubstr(" morning.ply "));
    EXPECT_THAT(afterLoad.toStdString(), HasSubstr(" morning.ply "));
}

// The RDS screen reads the settings and saves nothing, so it offers no Save.
TEST_F(SmallTextsProgramTest, TheViewOnlyRdsScreenOffersNoSave)
{
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    std::vector<QString> shown;
    bool bCancelShown = false;
    const auto pOpened = WhenModal<CRdsStatusDlg>([&](CRdsStatusDlg& dialog) {
        for (QPushButton* pButton : dialog.findChildren<QPushButton*>())
            if (pButton->isVisible())
            {
                shown.push_back(pButton->text());
                bCancelShown |= pButton->text() == "Cancel" && pButton->isDefault();
            }
        dialog.reject();
    });
    ASSERT_TRUE(RunMenuCommand(ID_RDS_STATUS));
    ASSERT_TRUE(*pOpened);
    EXPECT_THAT(shown, Not(::testing::Contains(QString("Save"))));
    EXPECT_TRUE(bCancelShown) << "Cancel closes the screen, with Enter too";
}

// Dialogs that a walk of the menus does not reach give each key's label its field, so that no '&'
// is drawn in a label.
TEST_F(SmallTextsProgramTest, NoLabelOfTheVideoAndSalesDialogsShowsAnAmpersand)
{
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    CSalesView* pSales = OpenSales();
    ASSERT_NE(pSales, nullptr);
    CSalesItem& store = pSales->GetStore();
    CSalesUtility& utility = pSales->GetUtility();
    const SalesEntry record{};

    std::vector<std::string> shown;
    const struct
    {
        const char* pszName;
        std::function<std::unique_ptr<QDialog>()> open;
    } dialogs[] = {
        {"segments", [] { return std::make_unique<CSegmentDlg>(theApp.m_pMainWnd, &theApp.m_iniCache); }},
        {"month and year", [] { return std::make_unique<CSalesMonthYearPickerDlg>(theApp.m_pMainWnd); }},
        {"text search", [&store] { return std::make_unique<CSalesTxtSearchDlg>(store.GetShowSpec(), theApp.m_pMainWnd); }},
        {"call detail",
         [&] {
             return std::make_unique<CSalesCallDetailDlg>(utility, record, store.GetConfig(), 0, -1, 'Y', nullptr, 0,
                                                          std::string(), false, theApp.m_pMainWnd);
         }},
        {"event edit", [&store] { return std::make_unique<CSalesEventEditDlg>(store.GetConfig(), -1, theApp.m_pMainWnd); }},
        {"fax",
         [&] { return std::make_unique<CSalesFaxDlg>(store.GetConfig(), utility, 0, Home("Docs/"), theApp.m_pMainWnd); }},
        {"items",
         [&] {
             return std::make_unique<CSalesItemsDlg>(&record, store.GetConfig(), utility, 0, false, false,
                                                     theApp.m_pMainWnd);
         }},
    };
    for (const auto& dialog : dialogs)
    {
        const std::unique_ptr<QDialog> pDialog = dialog.open();
        pDialog->show();
        QCoreApplication::processEvents();
        for (const std::string& label : AmpersandsShown(*pDialog))
            shown.push_back(std::string(dialog.pszName) + " - " + label);
        pDialog->close();
    }

    // The video commands' editors, as a deck line's edit opens them.
    CMallowbyDeckView* pDeck = OpenedDeck();
    ASSERT_NE(pDeck, nullptr);
    for (const int nType : {59, 61, 63, 64, 65, 67, 69})
    {
        std::unique_ptr<CPlaylistCommand> pLine = pDeck->Deck().Playlist().MakeLine(nType);
        ASSERT_NE(pLine, nullptr) << nType;
        bool bOpened = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* pEditor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!pEditor || qobject_cast<QMessageBox*>(pEditor))
                return;
            bOpened = true;
            for (const std::string& label : AmpersandsShown(*pEditor))
                shown.push_back("command " + std::to_string(nType) + " - " + label);
            pEditor->reject();
        });
        look.start(1);
        int nLine = 0;
        pLine->Edit(&nLine);
        EXPECT_TRUE(bOpened) << "command " << nType << " opened no editor";
    }
    EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);
}

// The Utilities list is wide enough for its whole title beside the title bar's icon and buttons.
TEST_F(SmallTextsProgramTest, TheUtilitiesListShowsItsWholeTitle)
{
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    QString title;
    int nWidth = 0;
    int nTitleRoom = 0;
    const auto pShown = WhenModal<QInputDialog>([&](QInputDialog& list) {
        title = list.windowTitle();
        nWidth = list.width();
        // The title's text, and an icon and three buttons each about a line's height square.
        const QFontMetrics metrics(list.font());
        nTitleRoom = metrics.horizontalAdvance(title) + 4 * metrics.height();
        list.reject();
    });
    ASSERT_TRUE(RunMenuCommand(ID_UTILITIES));
    ASSERT_TRUE(*pShown);
    EXPECT_EQ(title, "Select Command");
    EXPECT_GE(nWidth, nTitleRoom);
}
