// Windows of the running program opened from its menus show all they hold: the sizes they open
// at are measured against what their contents ask for in the font they use, never against
// pixel figures of one machine's fonts.
#include "ProgramFixture.h"

#include "automation/deck/CMallowbyView.h"
#include "automation/ui/AutomationDeckWindows.h"
#include "automation/ui/CAutomateSelectorDlg.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/app/CQVAppUserSettings.h"
#include "shell/app/ProgramCommands.h"
#include "library/ui/CFileSelectDlg.h"
#include "library/ui/CFileSelectList.h"
#include "library/ui/CWaveLogList.h"
#include "library/ui/CWaveLogView.h"
#include "players/C10DeckModel.h"
#include "players/LiveAssistDecks.h"
#include "players/ui/C10DeckFrame.h"
#include "players/ui/C10DeckView.h"
#include "players/ui/CLiveAssistFrame.h"
#include "players/ui/CLiveAssistView.h"
#include "players/LiveAssist.h"
#include "players/ui/CMallowby2Frame.h"
#include "players/ui/CMallowby2View.h"
#include "players/AudioPlayer.h"
#include "players/ui/CQVCartFrame.h"
#include "players/ui/CQVCartView.h"
#include "ui/controls/CWaveListCtrl.h"
#include "recording/ui/CSnipwellDlgWindow.h"
#include "ui/controls/CXColorStatic.h"
#include "ui/controls/CXShadeButton2.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <fstream>

namespace
{

// Sizes are compared with what the widgets, fonts and style ask for. Where text is painted in a
// list or on a view, the test grabs the pixels and looks at the ink or compares two pictures
// instead.
class WindowFitProgramTest : public ProgramFixture
{
protected:
    // Started with a main window larger than any of the windows, so that the room the main window
    // leaves never decides a window's size.
    bool StartRoomy()
    {
        // Windows placed where the person puts them, not into the screen's halves.
        PutUserSetting(kUserSettingsSection, "Mode", "Standard");
        if (!Start())
            return false;
        // The normal state comes first, since a maximized window would not take the size set next.
        Frame().showNormal();
        // Three times the screen in width and in height; on a screen of 1280x860 that makes
        // 3840x2580.
        Frame().resize(Frame().screen()->size() * 3);
        // A window opened beside a maximized one opens maximized too; these open at their own size.
        for (QMdiSubWindow* pWindow : Frame().findChildren<QMdiSubWindow*>())
            pWindow->showNormal();
        // Lets the resize and the restored windows reach their layouts before a test opens
        // anything.
        QCoreApplication::processEvents();
        return true;
    }

    template <class Window>
    static Window* OnlyFrame(CMultiDocTemplate* pTemplate)
    {
        // A null template is treated as one without frames, so a test meets a single null result
        // instead of a crash.
        const auto frames = pTemplate ? pTemplate->GetFrames() : std::vector<CPersisIniMDIChildWnd*>{};
        // Null when there is no frame, more than one, or one of another class, so the caller's
        // ASSERT_NE covers the three cases together.
        return frames.size() == 1 ? qobject_cast<Window*>(frames.front()) : nullptr;
    }

    // Whether each line of the button's caption fits where the button draws it: a shaded button
    // inside its focus margin in its own font, another between the room its style keeps.
    static ::testing::AssertionResult CaptionFits(const QPushButton& button)
    {
        // Starts from the full width and the widget's font; one of the two branches below then
        // narrows it to the room for the caption.
        int nPlace = button.width();
        QFont font = button.font();
        if (const auto* pShaded = qobject_cast<const CXShadeButton2*>(&button))
        {
            // A shaded button draws its caption itself, so both the rectangle and the font are
            // taken from the button and not from the style.
            nPlace = pShaded->GetCaptionRect().width();
            font = pShaded->GetCaptionFont();
        }
        else
        {
            QStyleOptionButton option;
            option.initFrom(&button);
            // The style's size for empty contents is the room it keeps around a caption. A button
            // 80 wide whose style keeps 12 leaves 68 for the text.
            nPlace -= button.style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), &button).width();
        }
        const QFontMetrics metrics(font);
        // Mnemonic marks are not drawn as characters and are removed first; the widest single line
        // decides, since the lines stand below each other.
        for (const QString& line : QString(button.text()).remove('&').split('\n'))
            if (metrics.horizontalAdvance(line) > nPlace)
                return ::testing::AssertionFailure() << "\"" << line.toStdString() << "\" needs "
                                                     << metrics.horizontalAdvance(line) << " of " << nPlace;
        return ::testing::AssertionSuccess();
    }

    // The cells of the list that show the two names, as drawn with nothing selected: a list that
    // cuts off the underscores draws both alike.
    static std::pair<QImage, QImage> NameCells(QAbstractItemView& list, const QString& first, const QString& second)
    {
        // A highlighted or current row would make the two pictures differ whatever their names
        // show.
        list.selectionModel()->clear();
        QCoreApplication::processEvents();
        // Both stay null until a cell with the name is found, so callers check isNull before they
        // compare.
        QImage cells[2];
        const QAbstractItemModel& model = *list.model();
        // The column that holds the name differs between the lists, so all columns of the
        // top-level rows are searched. If several cells contain a name, the last one is kept.
        for (int nRow = 0; nRow < model.rowCount(); ++nRow)
            for (int nColumn = 0; nColumn < model.columnCount(); ++nColumn)
            {
                const QString text = model.index(nRow, nColumn).data().toString();
                for (int n = 0; n < 2; ++n)
                    if (text.contains(n == 0 ? first : second))
                    {
                        const QRect cell = list.visualRect(list.model()->index(nRow, nColumn));
                        // visualRect is in the viewport's coordinates, so the picture is taken
                        // from the viewport and not from the list with its header.
                        cells[n] = list.viewport()->grab(cell).toImage();
                        // The whole name, after the cell's margin of two pixels.
                        EXPECT_GE(cell.width(), QFontMetrics(list.font()).horizontalAdvance(text) + 2)
                            << list.metaObject()->className() << ": " << text.toStdString();
                        // The underscores lie below the baseline: the row holds the font's whole height.
                        EXPECT_GE(cell.height(), QFontMetrics(list.font()).height())
                            << list.metaObject()->className() << ": " << text.toStdString();
                    }
            }
        return {cells[0], cells[1]};
    }
};

} // namespace

// The player's form sits in a scroll area, so a window that opens too small would show scroll bars
// rather than squeeze the decks.
TEST_F(WindowFitProgramTest, TheSixDeckPlayerOpensShowingAllSixDecksAndWholeCaptions)
{
    ASSERT_TRUE(StartRoomy());
    ASSERT_TRUE(RunMenuCommand(ID_SIX_DECK));
    auto* pFrame = OnlyFrame<CLiveAssistFrame>(theApp.m_pSixDeckTemplate);
    ASSERT_NE(pFrame, nullptr);
    // The view is taken from the frame's own accessor; the controls are then found by id through
    // it.
    CLiveAssistView* pView = pFrame->View();
    ASSERT_NE(pView, nullptr);
    QCoreApplication::processEvents();

    auto* pScroll = pView->findChild<QScrollArea*>();
    ASSERT_NE(pScroll, nullptr);
    const QSize form = pScroll->widget()->size();
    // The viewport must be at least as large as the form in both directions; the scroll bars are
    // then checked as well, since a visible one takes room and tells the user that something is
    // hidden.
    EXPECT_GE(pScroll->viewport()->width(), form.width());
    EXPECT_GE(pScroll->viewport()->height(), form.height());
    EXPECT_FALSE(pScroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(pScroll->verticalScrollBar()->isVisible());
    // Every deck's buttons and time, in the font the player shows them in.
    const QList<QPushButton*> buttons = pScroll->widget()->findChildren<QPushButton*>();
    // Six decks with six buttons each; a fixed count keeps the loop below from passing on a form
    // that lacks some.
    ASSERT_EQ(buttons.size(), 36);
    for (const QPushButton* pButton : buttons)
        EXPECT_TRUE(CaptionFits(*pButton));
    for (int nDeck = 0; nDeck < 6; ++nDeck)
    {
        const QWidget* pTime = pView->Control(SixDeckIds::kTimeLabel[nDeck]);
        ASSERT_NE(pTime, nullptr);
        // A label's size hint covers its present text in its font, so a narrower label would cut
        // the time off.
        EXPECT_GE(pTime->width(), pTime->sizeHint().width()) << "deck " << nDeck + 1;
        // geometry() is in the coordinates of the label's parent and is compared with the form's
        // own rectangle; the message counts decks from 1, the loop from 0.
        EXPECT_TRUE(pScroll->widget()->rect().contains(pTime->geometry())) << "deck " << nDeck + 1;
    }
}

// The clock is painted on the view, so there is no widget to ask for a size and the pixels of its
// rectangle are examined.
TEST_F(WindowFitProgramTest, TheOnAirClockShowsItsLastDigitWhole)
{
    ASSERT_TRUE(StartRoomy());
    ASSERT_TRUE(RunMenuCommand(ID_ONAIR));
    auto* pFrame = OnlyFrame<C10DeckFrame>(theApp.m_pTenDeckTemplate);
    ASSERT_NE(pFrame, nullptr);
    auto* pView = qobject_cast<C10DeckView*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    Advance(500);

    // The clock is drawn in black and clipped to its rectangle: a digit that does not fit
    // reaches the rectangle's last column.
    const QImage screen = pView->grab(pView->DrawingArea()).toImage();
    // The rectangle comes from the model's layout, so the check follows the place the screen gives
    // its clock.
    const RECT& clock = pView->Model().m_layout.rcStackTime;
    const auto isInk = [&screen](int x, int y) { return qGray(screen.pixel(x, y)) < 64; };
    int nInk = 0;
    int nInkInLastColumn = 0;
    // bottom and right are exclusive. For a clock from column 100 to 180 the columns 100 to 179
    // are counted, and 179 alone decides whether a digit was cut.
    for (int y = clock.top; y < clock.bottom; ++y)
    {
        for (int x = clock.left; x < clock.right; ++x)
            nInk += isInk(x, y) ? 1 : 0;
        nInkInLastColumn += isInk(clock.right - 1, y) ? 1 : 0;
    }
    // Without ink the last column would be clear as well, so an undrawn clock must fail here.
    EXPECT_GT(nInk, 0) << "the clock is drawn";
    EXPECT_EQ(nInkInLastColumn, 0) << "the clock's text runs past its place";
}

TEST_F(WindowFitProgramTest, TheClipRecordersButtonsShowTheirWholeCaptions)
{
    PutUserSetting(kUserSettingsSection, "AllowSnipwellBtn", "Yes");
    ASSERT_TRUE(StartRoomy());
    ASSERT_TRUE(RunMenuCommand(ID_SNIPWELL));
    // Null when the command opened no clip recorder or when the window is of another class.
    auto* pWindow = qobject_cast<CSnipwellDlgWindow*>(theApp.m_pSnipwellWnd.data());
    ASSERT_NE(pWindow, nullptr);
    QCoreApplication::processEvents();

    int nCaptions = 0;
    // Hidden buttons and those without a caption are passed over: there is no text on screen to be
    // cut off.
    for (const QPushButton* pButton : pWindow->findChildren<QPushButton*>())
        if (pButton->isVisible() && !pButton->text().isEmpty())
        {
            ++nCaptions;
            EXPECT_TRUE(CaptionFits(*pButton));
        }
    // Because the loop skips buttons, a lower bound shows that enough captions were measured; a
    // window without visible buttons would otherwise pass.
    EXPECT_GE(nCaptions, 8) << "the record row's buttons";
    pWindow->close();
}

// Compares each shown column with the width its header section asks for.
TEST_F(WindowFitProgramTest, TheMediaLogsColumnsShowTheirWholeHeadings)
{
    PutUserSetting("CommonAudioLog", "CurrentDir", Home("Audio/"));
    ASSERT_TRUE(StartRoomy());
    ASSERT_TRUE(RunMenuCommand(ID_MEDIA_LOG));
    auto* pFrame = OnlyFrame<CPersisIniMDIChildWnd>(theApp.m_pMediaLogTemplate);
    ASSERT_NE(pFrame, nullptr);
    auto* pView = qobject_cast<CWaveLogView*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    // Waits for the refresh to end, 10 seconds at most, so that the columns are measured with the
    // list filled and at rest.
    ASSERT_TRUE(AdvanceUntil([pView] { return !pView->IsRefreshing(); }, 10000));

    const QHeaderView* pHeader = pView->GetList()->horizontalHeader();
    ASSERT_GT(pHeader->count(), 1);
    // Hidden columns and those of width 0 show no heading and are left out.
    for (int nColumn = 0; nColumn < pHeader->count(); ++nColumn)
        if (!pHeader->isSectionHidden(nColumn) && pHeader->sectionSize(nColumn) > 0)
        {
            // The section's hint covers the heading in the header's own font and style, so no
            // pixel figure is needed here.
            EXPECT_GE(pHeader->sectionSize(nColumn), pHeader->sectionSizeHint(nColumn))
                << pView->GetList()->model()->headerData(nColumn, Qt::Horizontal).toString().toStdString();
        }
}

// The cut is started with F3 and the panes are read while it plays, since their texts are the
// running times.
TEST_F(WindowFitProgramTest, TheDecksStatusBarShowsItsWholeTimersWhileACutPlays)
{
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/T01_ID_JINGLE.wav", 4000, 100, 1000))});
    ASSERT_TRUE(StartRoomy());
    CMallowbyDeckView* pDeck = OpenedDeck();
    ASSERT_NE(pDeck, nullptr);
    ASSERT_TRUE(Press(&pDeck->Window(), QKeySequence(Qt::Key_F3)));
    Advance(1500);

    int nTimers = 0;
    // The pane ids are written out, so a pane that moves to another id fails at the ASSERT_NE
    // below.
    for (int nId : {3536, 3537, 3538})
    {
        const QLabel* pPane = pDeck->Window().Pane(nId);
        ASSERT_NE(pPane, nullptr) << nId;
        EXPECT_NE(pPane->text().indexOf(':'), -1) << "a time shows in " << nId;
        // One colon ends the caption and two part hours, minutes and seconds: a text such as
        // "Left: 00:00:02" has 3 and counts, while "Left: 00:02" has 2 and does not.
        nTimers += pPane->text().count(':') == 3 ? 1 : 0;
        // The hint is taken from the text that shows now, so the pane is measured with its running
        // time and not with an empty one.
        EXPECT_GE(pPane->width(), pPane->sizeHint().width()) << pPane->text().toStdString();
    }
    EXPECT_EQ(nTimers, 3) << "each pane shows its caption and hours, minutes and seconds";
}

// The deck selector's headings, and the playlist names of two decks that differ only in their
// underscores, show whole.
TEST_F(WindowFitProgramTest, TheDeckSelectorShowsItsWholeHeadingsAndNames)
{
    // Both names have the same letters and length, so where the underscores are cut off the two
    // cells look the same.
    const QString underscored = "T01_ID_JINGLE";
    const QString spaced = "T01 ID JINGLE";
    // Decks 2 and 3 with the names their playlists last had.
    PutUserSetting("Automation", "MaxAutomates", "3");
    const std::string cut = MakeCut("Audio/FIRST.wav", 500, 100);
    // Deck indices count from 0, so 1 and 2 are the second and third deck.
    for (int nDeck : {1, 2})
    {
        WriteDeckPlaylist(nDeck, {PlayWaveLine(cut)});
        // Index 1 gives WinPlayState1.DAT with the line "T01_ID_JINGLE,0,1,1,0", index 2 gives
        // WinPlayState2.DAT with the spaced name. The stream is a temporary and closes at the end
        // of the statement, so the file is complete before the program starts.
        std::ofstream(UserFolder("SYSDAT/WinPlayState" + std::to_string(nDeck) + ".DAT"))
            << (nDeck == 1 ? underscored : spaced).toStdString() << ",0,1,1,0\r\n";
    }
    ASSERT_TRUE(StartRoomy());
    int nHeadings = 0;
    std::pair<QImage, QImage> names;
    // The handler fills names and nHeadings by reference; both live in the test and are still
    // there when the command below brings the selector up.
    const auto pShown = WhenModal<CAutomateSelectorDlg>([&](CAutomateSelectorDlg& selector) {
        names = NameCells(*selector.List(), underscored, spaced);
        const QHeaderView* pHeader = selector.List()->horizontalHeader();
        for (int nColumn = 0; nColumn < pHeader->count(); ++nColumn)
        {
            const QString heading = selector.List()->model()->headerData(nColumn, Qt::Horizontal).toString();
            // A column without a heading has nothing to cut off and is not counted in nHeadings.
            if (heading.isEmpty())
                continue;
            ++nHeadings;
            EXPECT_GE(pHeader->sectionSize(nColumn), pHeader->sectionSizeHint(nColumn)) << heading.toStdString();
        }
        // Ends the modal selector without a choice, so that the menu command can return.
        selector.reject();
    });
    ASSERT_TRUE(RunMenuCommand(ID_AUTOMATE));
    ASSERT_TRUE(*pShown);
    // Shows that no heading went missing, which the loop alone would not notice.
    EXPECT_EQ(nHeadings, 8);
    // Null means that no cell held the name. With one picture missing the two would differ and the
    // comparison below would pass wrongly.
    ASSERT_FALSE(names.first.isNull());
    ASSERT_FALSE(names.second.isNull());
    EXPECT_NE(names.first, names.second) << "the selector draws the underscores";
}

// The names are made very long on purpose, so that a row must fit its text to the room it has.
TEST_F(WindowFitProgramTest, TheConsoleRowsShowTheirWholeTextsAndNamesWithUnderscores)
{
    std::vector<RecordBuffer> lines;
    // Nine lines for the eight rows that are checked, so that a line is there for each row; the
    // cuts are named T00_ to T08_.
    for (int n = 0; n < 9; ++n)
        lines.push_back(PlayWaveLine(
            MakeCut("Audio/T0" + std::to_string(n) + "_ID_JINGLE_WITH_A_NAME_AS_LONG_AS_THEY_COME.wav", 2000, 100)));
    WriteDeckPlaylist(0, lines);
    ASSERT_TRUE(StartRoomy());
    CMallowbyDeckView* pDeck = OpenedDeck();
    ASSERT_NE(pDeck, nullptr);
    // The console is opened before F3 starts the deck, so it is already there when the lines begin
    // to play.
    ASSERT_TRUE(Press(&pDeck->Window(), QKeySequence(Qt::CTRL | Qt::Key_A)));
    auto* pFrame = qobject_cast<CMallowby2Frame*>(theApp.m_pLiveAssistFrame);
    ASSERT_NE(pFrame, nullptr);
    auto* pView = qobject_cast<CMallowby2View*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(Press(&pDeck->Window(), QKeySequence(Qt::Key_F3)));
    Advance(1000);

    using namespace LiveAssistIds;
    int nUnderscores = 0;
    // The ids of the three columns alternate, hence the step of 3, while the fourth lines follow
    // one another. Row 2 reads kRowColumn1 + 6, kRowColumn2 + 6, kRowFourthLine + 2 and
    // kRowColumn3 + 6.
    for (int nRow = 0; nRow < 8; ++nRow)
        for (int nId : {kRowColumn1 + 3 * nRow, kRowColumn2 + 3 * nRow, kRowFourthLine + nRow, kRowColumn3 + 3 * nRow})
        {
            const auto* pText = qobject_cast<const CXColorStatic*>(pView->Control(nId));
            ASSERT_NE(pText, nullptr) << nId;
            // Measured in the control's own font, and as a block, so that a text of several lines
            // needs the height of all of them.
            const QSize needed = QFontMetrics(pText->GetOwnFont()).size(0, pText->text());
            EXPECT_LE(needed.width(), pText->width()) << pText->text().toStdString();
            EXPECT_LE(needed.height(), pText->height()) << pText->text().toStdString();
            // Counts texts that still hold both the start and the middle of a cut's name, so a row
            // whose name was shortened to nothing is missed in the total.
            nUnderscores += pText->text().contains("T0") && pText->text().contains("_ID_") ? 1 : 0;
        }
    EXPECT_EQ(nUnderscores, 8) << "each row shows its cut's name";
}

TEST_F(WindowFitProgramTest, TheDeckListShowsTheUnderscoresOfANamesWholeRow)
{
    // Two lines that differ only in the underscores of their cuts' names.
    WriteDeckPlaylist(0, {PlayWaveLine(MakeCut("Audio/FIRST.wav", 500, 100)),
                          PlayWaveLine(MakeCut("Audio/T01_ID_JINGLE.wav", 500, 100)),
                          PlayWaveLine(MakeCut("Audio/T01 ID JINGLE.wav", 500, 100))});
    PutUserSetting("Automation", "HideAudioPathsExtensions", "1");
    ASSERT_TRUE(StartRoomy());
    CMallowbyDeckView* pDeck = OpenedDeck();
    ASSERT_NE(pDeck, nullptr);
    QTableView& table = *pDeck->Window().Table();
    // The place of column 4 is looked up in the deck, since its position in the table need not be
    // its number.
    const int nParameters = pDeck->Deck().PositionOfColumn(4);
    ASSERT_LT(nParameters, 16);
    // Makes sure that the cell photographed below holds the name at all; otherwise a difference in
    // the pictures would say nothing about underscores.
    ASSERT_NE(pDeck->Deck().GetCellText(1, nParameters).find("T01_ID_JINGLE"), std::string::npos);

    // Takes the picture from the viewport, whose coordinates visualRect uses.
    const auto cell = [&table, nParameters](int nLine) {
        return table.viewport()->grab(table.visualRect(table.model()->index(nLine, nParameters))).toImage();
    };
    EXPECT_NE(cell(1), cell(2)) << "the underscores are drawn";
}

// The deck's file chooser and the audio player's list, each with two cuts whose names differ only
// in their underscores: both lists draw the underscores.
TEST_F(WindowFitProgramTest, TheFileChooserAndTheAudioPlayersListShowTheUnderscoresOfNames)
{
    const QString underscored = "T01_ID_JINGLE";
    const QString spaced = "T01 ID JINGLE";
    // MakeCut returns the path, which is kept because the audio player's file chooser is answered
    // with it further down.
    const std::string first = MakeCut("Audio/" + underscored.toStdString() + ".wav", 500, 100);
    const std::string second = MakeCut("Audio/" + spaced.toStdString() + ".wav", 500, 100);
    ASSERT_TRUE(StartRoomy());
    CMallowbyDeckView* pDeck = OpenedDeck();
    ASSERT_NE(pDeck, nullptr);

    std::pair<QImage, QImage> chooser;
    // Set up before F1 is pressed, since the chooser is modal and the key press does not return
    // until the handler has cancelled it.
    const auto pChooser = WhenModal<CFileSelectDlg>([&](CFileSelectDlg& dialog) {
        // Each round waits for the dialog's worker and then looks at the rows, until both cuts are
        // listed or 5000 ms have passed. The outcome shows later, in the checks for null pictures.
        AdvanceUntil([&dialog] { dialog.Worker().Wait(); return dialog.RowNames().size() >= 2; }, 5000);
        chooser = NameCells(*dialog.List(), underscored, spaced);
        dialog.RunCommand(CFileSelectDlg::kCmdCancel);
    });
    // The key goes to the widget that has the focus, so the main window is activated and the focus
    // put in the deck first.
    Frame().activateWindow();
    pDeck->Window().setFocus();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // The flag tells whether a chooser came up; without one the pictures would simply stay null.
    ASSERT_TRUE(*pChooser) << "F1 in the deck opened no chooser";
    ASSERT_FALSE(chooser.first.isNull());
    ASSERT_FALSE(chooser.second.isNull());
    EXPECT_NE(chooser.first, chooser.second) << "the chooser draws the underscores";

    ASSERT_TRUE(RunMenuCommand(ID_AUDIO_PLAYER));
    auto* pFrame = OnlyFrame<CQVCartFrame>(theApp.m_pAudioPlayerTemplate);
    ASSERT_NE(pFrame, nullptr);
    CQVCartView* pView = pFrame->CartView();
    ASSERT_NE(pView, nullptr);
    // The button is found by its object name, which is its id written as a decimal number.
    auto* pAdd = pView->findChild<QPushButton*>(QString::number(AudioPlayerIds::kAddAudio));
    ASSERT_NE(pAdd, nullptr);
    for (const std::string& cut : {first, second})
    {
        // One answer serves one chooser, so it is set up anew for each cut before the click that
        // opens the chooser.
        const auto pAnswered = AnswerFileChooser(cut);
        pAdd->click();
        ASSERT_TRUE(*pAnswered);
        Advance(200);
    }
    // Both cuts must be in the list as top-level items, since NameCells looks at top-level rows
    // only.
    ASSERT_EQ(pView->WaveList()->topLevelItemCount(), 2);
    const std::pair<QImage, QImage> player = NameCells(*pView->WaveList(), underscored, spaced);
    ASSERT_FALSE(player.first.isNull());
    ASSERT_FALSE(player.second.isNull());
    EXPECT_NE(player.first, player.second) << "the audio player's list draws the underscores";
}
