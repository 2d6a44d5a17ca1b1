// Windows opened as a user opens them on the demo station's main window hold all they show: each
// control lies inside its window and is wide enough for its whole text in the font it is drawn in.
#include "ProgramFixture.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "shell/app/ProgramCommands.h"
#include "automation/ui/CMallowbyViewWindow.h"
#include "library/ui/CWaveLogFrame.h"
#include "library/ui/CWaveLogList.h"
#include "library/ui/CWaveLogView.h"
#include "library/ui/CWavelogEditorDlg.h"
#include "players/LiveAssist.h"
#include "players/ui/C10DeckFrame.h"
#include "players/ui/C10DeckView.h"
#include "players/ui/CMallowby2Frame.h"
#include "players/ui/CMallowby2View.h"
#include "ui/controls/CXShadeButton2.h"

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionFrame>

namespace
{

// The checks return an AssertionResult, so that a failing EXPECT_TRUE prints the measured sizes.
// Those sizes come from the fonts and style in use, and the main window has one fixed size so that
// the room for its windows is the same in each test.
class WindowContentsProgramTest : public ProgramFixture
{
protected:
    // The main window at the size the demo station's pictures are taken at.
    bool StartAtPictureSize()
    {
        if (!Start())
            return false;
        // Back to normal state before the resize, since a maximized window would not take the size
        // given; the events are then processed so that the layouts follow.
        Frame().showNormal();
        Frame().resize(1280, 860);
        QCoreApplication::processEvents();
        return true;
    }

    // Writes width x height + x + y, so a rectangle 640 wide and 480 high at 4,30 reads
    // 640x480+4+30.
    static std::string Text(const QRect& rect)
    {
        return std::to_string(rect.width()) + "x" + std::to_string(rect.height()) + "+" + std::to_string(rect.x()) +
               "+" + std::to_string(rect.y());
    }

    // Whether the control lies wholly inside the part of its window that shows contents.
    static ::testing::AssertionResult InsideWindow(const QWidget& control, const QWidget& window)
    {
        // contentsRect leaves out the margins of the window's own frame, so a control that lies
        // under the frame fails too.
        const QRect inside = window.contentsRect();
        // The control may be nested several widgets deep, so its corner is mapped into the
        // window's coordinates; mapTo needs the window to be an ancestor of the control.
        const QRect place(control.mapTo(&window, QPoint(0, 0)), control.size());
        // Touching the edge is allowed. With contents of 640x480+4+30 the last column is 643: a
        // control at x 600 may be 44 wide, while 45 runs past.
        if (inside.contains(place))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << place.x() << "," << place.y() << " " << place.width() << "x"
                                             << place.height() << " runs past " << Text(inside);
    }

    // Whether each line of a shaded button's caption fits inside its focus margin in its font.
    static ::testing::AssertionResult CaptionFits(const CXShadeButton2& button)
    {
        // The room is the caption rectangle the button itself reports, not its full width, and the
        // font is the caption's own, which may differ from the widget's font.
        const int nPlace = button.GetCaptionRect().width();
        const QFontMetrics metrics(button.GetCaptionFont());
        // The ampersand marks a mnemonic and is not drawn as a character, so it is taken out
        // before measuring. Each line is measured by itself; a line exactly as wide as the room
        // fits.
        for (const QString& line : QString(button.text()).remove('&').split('\n'))
            if (metrics.horizontalAdvance(line) > nPlace)
                return ::testing::AssertionFailure() << "\"" << line.toStdString() << "\" needs "
                                                     << metrics.horizontalAdvance(line) << " of " << nPlace;
        return ::testing::AssertionSuccess();
    }

    // Whether the edit is as wide as its text needs, with the margins and frame it draws around it.
    static ::testing::AssertionResult ShowsWholeText(const QLineEdit& edit)
    {
        const QFontMetrics metrics(edit.font());
        const QMargins margins = edit.textMargins() + edit.contentsMargins();
        // The edit keeps two pixels each side of its text.
        const int nText = metrics.horizontalAdvance(edit.text()) + 2 * 2 + margins.left() + margins.right();
        QStyleOptionFrame option;
        // initFrom copies the edit's state, font and rectangle but not the frame's width, which is
        // why lineWidth is filled in separately below.
        option.initFrom(&edit);
        option.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit);
        // The style is asked what it adds around the text, so the figure follows whatever style
        // the program runs in.
        const int nNeeded =
            edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(nText, metrics.height()), &edit).width();
        if (edit.width() >= nNeeded)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "\"" << edit.text().toStdString() << "\" needs " << nNeeded << " of "
                                             << edit.width();
    }
};

} // namespace

// Checks that controls lie within the console for the three takes, and for the transport buttons
// also that their captions fit.
TEST_F(WindowContentsProgramTest, TheLiveAssistConsoleOpensShowingItsMetersAndTransportButtonsWhole)
{
    ASSERT_TRUE(StartAtPictureSize());
    // Ctrl+A in the automation deck opens the console on it.
    CMallowbyDeckView* pDeck = OpenedDeck();
    ASSERT_NE(pDeck, nullptr);
    ASSERT_TRUE(Press(&pDeck->Window(), QKeySequence(Qt::CTRL | Qt::Key_A)));
    QCoreApplication::processEvents();
    // Null both when no console was opened and when the frame is of another class.
    auto* pFrame = qobject_cast<CMallowby2Frame*>(theApp.m_pLiveAssistFrame);
    ASSERT_NE(pFrame, nullptr);
    auto* pView = qobject_cast<CMallowby2View*>(pFrame->widget());
    ASSERT_NE(pView, nullptr);
    Advance(500);

    using namespace LiveAssistIds;
    // Each of the three takes has a left meter, a right meter and a button, so nine controls are
    // looked at; the number in a failure is the control's id.
    for (int k = 0; k < 3; ++k)
        for (int nId : {kTakeVuLeft[k], kTakeVuRight[k], kTakeButton[k]})
        {
            const QWidget* pControl = pView->Control(nId);
            ASSERT_NE(pControl, nullptr) << nId;
            EXPECT_TRUE(InsideWindow(*pControl, *pFrame)) << "control " << nId;
        }
    for (int nId : {kDeckStop, kDeckPause, kDeckDump, kLineUp, kLineDown, kStopButton})
    {
        const auto* pButton = qobject_cast<const CXShadeButton2*>(pView->Control(nId));
        // The caption check needs a shaded button's caption rectangle and font, so a control of
        // another class ends the test here.
        ASSERT_NE(pButton, nullptr) << nId;
        EXPECT_TRUE(InsideWindow(*pButton, *pFrame)) << "button " << nId;
        EXPECT_TRUE(CaptionFits(*pButton)) << "button " << nId;
    }
}

// The editor is modal, so its fields are measured in a handler that runs while F4 is still being
// handled; the results come back through nChecked and pEdited.
TEST_F(WindowContentsProgramTest, TheMetadataEditorShowsTheWholeStartAndStopDatesAndTimes)
{
    // The cut is made before the start, in the folder that the CurrentDir setting names, so that
    // the media log has a row to select.
    MakeCut("Audio/MORNING_SHOW_OPEN.wav", 3000, 100);
    PutUserSetting("CommonAudioLog", "CurrentDir", Home("Audio/"));
    ASSERT_TRUE(StartAtPictureSize());
    ASSERT_TRUE(RunMenuCommand(ID_MEDIA_LOG));
    const auto frames = theApp.m_pMediaLogTemplate->GetFrames();
    ASSERT_EQ(frames.size(), 1u);
    auto* pLog = qobject_cast<CWaveLogView*>(frames.front()->widget());
    ASSERT_NE(pLog, nullptr);
    // The log fills its list while the program runs on; selecting row 0 before the refresh ends
    // could find no row.
    ASSERT_TRUE(AdvanceUntil([pLog] { return !pLog->IsRefreshing(); }, 10000));
    // F4 is pressed in the log's frame further down, so the cut must be selected by then.
    pLog->GetList()->SelectRow(0, true);

    int nChecked = 0;
    const auto pEdited = WhenModal<CWavelogEditorDlg>([this, &nChecked](CWavelogEditorDlg& editor) {
        Advance(100);
        // Two rows with two fields each: the start and the stop, each with its date and its time.
        for (int nRow : {kRowStart, kRowStop})
            for (int nField : {0, 1})
            {
                const auto* pEdit = qobject_cast<const QLineEdit*>(editor.Controls(nRow).at(nField));
                ASSERT_NE(pEdit, nullptr);
                // An empty text would fit an edit of nearly any width and make the check below
                // pass for nothing.
                ASSERT_FALSE(pEdit->text().isEmpty());
                ++nChecked;
                EXPECT_TRUE(InsideWindow(*pEdit, editor)) << "row " << nRow << " field " << nField;
                EXPECT_TRUE(ShowsWholeText(*pEdit)) << "row " << nRow << " field " << nField;
            }
        // Leaves the editor without accepting it, which lets the key press that opened it return.
        editor.reject();
    });
    ASSERT_TRUE(Press(pLog->GetFrame(), QKeySequence(Qt::Key_F4)));
    // Shows that the editor came up at all; without it the checks inside the handler would be
    // skipped in silence.
    EXPECT_TRUE(*pEdited);
    // An ASSERT in the handler leaves only the handler, so the count of 2 rows times 2 fields is
    // checked here as well.
    EXPECT_EQ(nChecked, 4);
}

// These texts are painted on the view and are no widgets with a size hint, so the test looks at
// the pixels of a picture.
TEST_F(WindowContentsProgramTest, TheOnAirScreensPlaylistButtonsAndTitleShowTheirWholeTexts)
{
    ASSERT_TRUE(StartAtPictureSize());
    ASSERT_TRUE(RunMenuCommand(ID_ONAIR));
    const auto frames = theApp.m_pTenDeckTemplate->GetFrames();
    // Exactly one frame, so that the front one is the screen just opened.
    ASSERT_EQ(frames.size(), 1u);
    auto* pView = qobject_cast<C10DeckView*>(frames.front()->widget());
    ASSERT_NE(pView, nullptr);
    Advance(500);

    // Each text is drawn in black and clipped to its rectangle: a text that does not fit reaches
    // the rectangle's last column.
    const QImage screen = pView->grab(pView->DrawingArea()).toImage();
    const TENDECK_LAYOUT& layout = pView->Model().m_layout;
    // The names are used only in failure messages; what is examined is the ink inside each
    // rectangle of the model's layout.
    const std::pair<const char*, const RECT*> texts[] = {{"Playlist:", &layout.rcTitle},
                                                         {"Change", &layout.rcChangeText},
                                                         {"Load", &layout.rcLoadText},
                                                         {"LoadBreak", &layout.rcLoadBreakText}};
    // qGray runs from 0 for black to 255 for white, so below 64 only dark pixels count, and pale
    // edge smoothing next to a letter does not.
    const auto isInk = [&screen](int x, int y) { return qGray(screen.pixel(x, y)) < 64; };
    for (const auto& [text, pRect] : texts)
    {
        int nInk = 0;
        int nInkInLastColumn = 0;
        // right and bottom lie just outside the rectangle: with left 10 and right 60 the columns
        // run from 10 to 59, and 59 is the last column examined below.
        for (int y = pRect->top; y < pRect->bottom; ++y)
        {
            for (int x = pRect->left; x < pRect->right; ++x)
                nInk += isInk(x, y) ? 1 : 0;
            nInkInLastColumn += isInk(pRect->right - 1, y) ? 1 : 0;
        }
        // A rectangle without ink would also have a clean last column, so the text must be shown
        // to be there first.
        EXPECT_GT(nInk, 0) << text << " is drawn";
        EXPECT_EQ(nInkInLastColumn, 0) << text << " runs past its place";
    }
}
