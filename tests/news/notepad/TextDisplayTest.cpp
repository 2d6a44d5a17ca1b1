/*
 * Drives the live-read text display through real Qt widgets and compares the panes' text, colours,
 * focus and screen position with expected values. The fixture puts settings in a temporary folder
 * and registers the window hooks on the shared theApp, so its destructor has to undo what a test
 * changed there. Some tests build a dialog directly, while others go through theApp's hooks,
 * ShowTextDisplay or ReadWindowSettings and then fetch the window with LiveReadDisplayWindow.
 * Wrapping is also checked without a window through the dialog's static functions.
 */
#include "support/NewsWindowTestSupport.h"
#include "support/QApplicationEnvironment.h"
#include "support/TestFolder.h"

#include "shell/app/CQVApp.h"
#include "shell/services/LiveReadDisplay.h"
#include "shell/startup/StartupSettingsSteps.h"
#include "core/settings/IniFonts.h"
#include "news/notepad/ui/CTextDisplayDlg.h"
#include "ui/controls/CXColorStatic.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// The variable exists only to make the call run during static initialisation, before any test
// starts. GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

// Splits at each CR LF. Text after the last break becomes a final line, but a break at the very
// end adds no empty one: "S\r\nu\r\n" gives "S" and "u", because start reaches 6, the size, and
// the loop ends. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();)
    {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// The program's display settings in a fresh settings file, and the display's hooks.
class TextDisplayTest : public ::testing::Test
{
protected:
    // The ini cache is pointed at the test's folder before the font is loaded through it. The
    // hooks are saved before RegisterLiveReadWindows changes them, so that the destructor can put
    // the earlier ones back.
    TextDisplayTest()
    {
        UseIniCacheIn(home);
        theApp.m_nMaxTextBoxes = 6;
        theApp.m_nTextDisplayLeft = 100;
        theApp.m_nTextDisplayTop = 100;
        theApp.m_nTextDisplayWidth = 800;
        theApp.m_nTextDisplayHeight = 400;
        theApp.m_nTextDisplayCharactersPerLine = 24;
        theApp.m_bEnableTextDisplayDialog = false;
        LoadFontFromIni(theApp.m_iniCache, theApp.m_textDisplayFont, "Live-Read-Announcements", "Courier New", 160);
        m_savedHooks = theApp.m_programHooks;
        RegisterLiveReadWindows();
    }
    // The window is closed through the hooks this fixture registered, so that call has to come
    // before the saved hooks return.
    ~TextDisplayTest() override
    {
        theApp.m_programHooks.ShowTextDisplayWindow(false);
        theApp.m_programHooks = m_savedHooks;
        theApp.m_bEnableTextDisplayDialog = false;
        theApp.m_nMaxTextBoxes = 6;
        theApp.m_iniCache.RemoveAll();
    }

    TestFolder folder;
    // Must stay declared after folder, since members are initialised in declaration order and this
    // one calls folder.
    const std::string home = folder.Path("home/");

private:
    CProgramHooks m_savedHooks;
};

TEST_F(TextDisplayTest, TextsGoRoundThePanesAndWrap)
{
    theApp.m_nMaxTextBoxes = 3;
    CTextDisplayDlg dialog;
    dialog.resize(800, 400);
    dialog.show();
    EXPECT_EQ(dialog.PaneBackground(1), CTextDisplayDlg::kHighlightColor);
    for (const char* text : {"one", "two", "three"})
        dialog.AddText(text, false);
    EXPECT_EQ(dialog.GetCurrentPane(), 1);
    // With three panes the fourth text lands in pane 1 again and replaces "one". The <BR> turns
    // into a line break, which the edit control must hold as two blocks and not as a visible tag.
    dialog.AddText("a<BR>b", false);
    EXPECT_EQ(dialog.ShownText(1), "a\r\nb\r\n");
    EXPECT_EQ(dialog.PaneEdit(1)->document()->blockCount(), 2);
    EXPECT_EQ(dialog.PaneEdit(1)->document()->firstBlock().text().toStdString(), "a");
    EXPECT_EQ(dialog.ShownText(2), "two\r\n");
    EXPECT_EQ(dialog.ShownText(3), "three\r\n");
    EXPECT_EQ(dialog.ShownText(4), "");
    EXPECT_EQ(dialog.GetCurrentPane(), 2);

    // Characters per line below 1: the font command shows the texts unwrapped.
    theApp.m_nTextDisplayCharactersPerLine = 0;
    dialog.ApplyFontAndRewrap();
    EXPECT_EQ(dialog.ShownText(1), "a\r\nb\r\n");
    EXPECT_EQ(dialog.ShownText(2), "two\r\n");
    theApp.m_nTextDisplayCharactersPerLine = 24;

    // A word wider than the pane goes one character a line until the rest fits.
    const std::string word = "Supercalifragilisticexpialidocious";
    dialog.resize(240, 160);
    // The new size reaches the panes through events. The wait is bounded, so a layout that never
    // shrinks ends in a failed check and not in a hang.
    for (int n = 0; n < 100 && dialog.PaneEdit(1)->width() > 120; ++n)
        QApplication::processEvents();
    dialog.AddText(word + " ok", false);
    const std::vector<std::string> lines = Lines(dialog.ShownText(2));
    ASSERT_GT(lines.size(), 2u);
    EXPECT_EQ(lines[0], "S");
    EXPECT_EQ(lines[1], "u");
    // Joining the lines shows that wrapping only inserts breaks: no letter is lost or doubled, and
    // the space before "ok" survives.
    std::string joined;
    for (const std::string& line : lines)
        joined += line;
    EXPECT_EQ(joined, word + " ok");

    // The same rule with a measure of ten units a character.
    auto measure = [](const std::string& part) { return static_cast<int>(part.size()) * 10; };
    // Limit 45 at ten units a character: "abcdefgh" measures 80, so "a" goes alone, then "b", "c"
    // and "d" while the rest measures 70, 60 and 50. "efgh" measures 40 and fits. Its trailing
    // space stays on the line although the five characters would measure 50, and "go" starts the
    // next line.
    EXPECT_EQ(CTextDisplayDlg::WrapToWidth("abcdefgh go", measure, 45), "a\r\nb\r\nc\r\nd\r\nefgh \r\ngo\r\n");
    // Characters, not bytes: a letter of two bytes is never cut in half.
    auto characters = [](const std::string& part) { return static_cast<int>(QString::fromStdString(part).size()) * 10; };
    EXPECT_EQ(CTextDisplayDlg::WrapToWidth("\u00f6\u00e4\u00fc go", characters, 25), "\u00f6\r\n\u00e4\u00fc \r\ngo\r\n");
}

// A break between words leaves the space at the start of the next line. A word longer than the
// limit is cut at the limit, counted in characters: with 8, the nine-letter word gives eight
// letters and then "d", and after a space only seven letters fit.
TEST(TextDisplayWrap, WrapsByCharactersPerLine)
{
    const struct
    {
        const char* text;
        int nCharacters;
        const char* wrapped;
    } cases[] = {
        {"the quick brown fox", 10, "the quick\r\n brown\r\n fox\r\n"},
        {"Mot\u00f6rhead", 4, "Mot\u00f6\r\nrhea\r\nd\r\n"},
        {"Mot\u00f6rhead Mot\u00f6rhead", 8, "Mot\u00f6rhea\r\nd\r\n Mot\u00f6rhe\r\nad\r\n"},
        // Below 1 is no wrapping: only the text's own line breaks remain.
        {"a long line that is kept\r\nsecond", 0, "a long line that is kept\r\nsecond\r\n"},
        {"a long line that is kept", -5, "a long line that is kept\r\n"},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTextDisplayDlg::WrapByCharacters(c.text, c.nCharacters), c.wrapped) << c.text << " " << c.nCharacters;
}

TEST_F(TextDisplayTest, HighlightPaintsOnePaneYellow)
{
    CTextDisplayDlg dialog;
    dialog.resize(600, 300);
    dialog.show();
    dialog.HighlightPane(2);
    for (int n = 1; n <= 6; ++n)
    {
        // The number keeps red in its lowest byte, so 0x00FFFF is the same yellow as QColor(255,
        // 255, 0) in the grabbed picture below.
        EXPECT_EQ(dialog.PaneBackground(n), n == 2 ? 0x00FFFFu : 0xC0C0C0u) << n;
        const QImage image = dialog.PaneFrame(n)->grab().toImage();
        EXPECT_EQ(image.pixelColor(2, 2), n == 2 ? QColor(255, 255, 0) : QColor(192, 192, 192)) << n;
    }
    dialog.HighlightPane(0);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(dialog.PaneBackground(n), 0xC0C0C0u) << n;
}

TEST_F(TextDisplayTest, TheProgramsDisplayKeepsTheFocusAwayAndClosingTurnsItOff)
{
    QMainWindow main;
    theApp.m_pMainWnd = &main;
    auto* pEdit = new QLineEdit(&main);
    main.setCentralWidget(pEdit);
    main.show();
    main.activateWindow();
    pEdit->setFocus();
    for (int n = 0; n < 100 && QApplication::focusWidget() != pEdit; ++n)
        QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), pEdit);

    // Switched off, a played cut's text opens nothing.
    ShowTextDisplay(theApp, "Text one");
    EXPECT_EQ(LiveReadDisplayWindow(), nullptr);

    theApp.m_bEnableTextDisplayDialog = true;
    ShowTextDisplay(theApp, "Text one");
    ShowTextDisplay(theApp, "Text two");
    auto* pDialog = dynamic_cast<CTextDisplayDlg*>(LiveReadDisplayWindow());
    ASSERT_NE(pDialog, nullptr);
    // These rounds let a late activation or focus change happen, so that the focus checks below
    // would notice it.
    for (int n = 0; n < 50; ++n)
        QApplication::processEvents();
    EXPECT_EQ(pDialog->ShownText(2), "Text two\r\n");
    EXPECT_EQ(pDialog->PaneBackground(2), CTextDisplayDlg::kHighlightColor);
    EXPECT_EQ(pDialog->PaneBackground(1), CTextDisplayDlg::kNormalColor);
    EXPECT_EQ(QApplication::focusWidget(), pEdit);
    EXPECT_FALSE(pDialog->isActiveWindow());
    EXPECT_EQ(pDialog->pos(), QPoint(100, 100));

    pDialog->close();
    // Deletion of the closed window is a posted event, so it is delivered here by hand before the
    // test asks whether the window is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    theApp.m_pMainWnd = nullptr;
    EXPECT_EQ(LiveReadDisplayWindow(), nullptr);
    EXPECT_FALSE(theApp.m_bEnableTextDisplayDialog);
    EXPECT_EQ(theApp.m_iniCache.GetString("Live-Read-Announcements", "EnableTextDisplayDialog", "", false), "No");
}

TEST_F(TextDisplayTest, StartUpOpensTheDisplayUntilItIsClosed)
{
    std::ofstream(home + "user.ini", std::ios::binary)
        << "[Live-Read-Announcements]\r\nEnableTextDisplayDialog=Yes\r\nLeft=120\r\nTop=80\r\nMax Text Boxes=2\r\n";
    // Emptying the cache makes the next read take its values from the file just written, not from
    // what the cache already holds.
    theApp.m_iniCache.RemoveAll();
    ReadWindowSettings(theApp, false);
    auto* pDialog = dynamic_cast<CTextDisplayDlg*>(LiveReadDisplayWindow());
    ASSERT_NE(pDialog, nullptr);
    EXPECT_TRUE(pDialog->isVisible());
    // The stored place is where the frame stands, and showing the window does not move it.
    for (int n = 0; n < 50; ++n)
        QApplication::processEvents();
    EXPECT_EQ(pDialog->pos(), QPoint(120, 80));
    EXPECT_EQ(theApp.m_nTextDisplayLeft, 120);
    EXPECT_EQ(theApp.m_nTextDisplayTop, 80);
    pDialog->move(150, 90);
    EXPECT_EQ(theApp.m_iniCache.GetInt("Live-Read-Announcements", "Left", 0, false), 150);
    EXPECT_EQ(theApp.m_iniCache.GetInt("Live-Read-Announcements", "Top", 0, false), 90);
    // Closing and reopening may produce another dialog object, so the pointer is fetched again
    // before it is used.
    theApp.m_programHooks.ShowTextDisplayWindow(false);
    theApp.m_programHooks.ShowTextDisplayWindow(true);
    pDialog = dynamic_cast<CTextDisplayDlg*>(LiveReadDisplayWindow());
    ASSERT_NE(pDialog, nullptr);
    for (int n = 0; n < 50; ++n)
        QApplication::processEvents();
    EXPECT_EQ(pDialog->pos(), QPoint(150, 90));
    for (const char* text : {"one", "two", "three"})
        pDialog->AddText(text, false);
    EXPECT_EQ(pDialog->ShownText(1), "three\r\n");

    pDialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The flush has to come before RemoveAll: it takes the "No" stored by closing to the file,
    // where the second start-up reads it in place of "Yes".
    theApp.m_iniCache.FlushAll();
    theApp.m_iniCache.RemoveAll();
    ReadWindowSettings(theApp, false);
    EXPECT_EQ(LiveReadDisplayWindow(), nullptr);
    EXPECT_FALSE(theApp.m_bEnableTextDisplayDialog);
}

TEST_F(TextDisplayTest, TextToDisplayChoiceComesBack)
{
    int nSeen = -1;
    LiveReadDialogRunner() = [&nSeen](QDialog& dialog) {
        auto& choose = dynamic_cast<CTextToDisplayDlg&>(dialog);
        nSeen = choose.m_pList->currentRow();
        choose.m_pList->setCurrentRow(1);
        choose.OnOK();
        return int(QDialog::Accepted);
    };
    int nChoice = 0;
    ASSERT_TRUE(theApp.m_programHooks.ChooseTextToDisplay(nChoice));
    EXPECT_EQ(nSeen, 0);
    EXPECT_EQ(nChoice, 1);
    // The replaced runner refers to nSeen, a local of this test, so it must not stay installed
    // after the test returns.
    LiveReadDialogRunner() = [](QDialog& dialog) { return dialog.exec(); };
}

} // namespace
