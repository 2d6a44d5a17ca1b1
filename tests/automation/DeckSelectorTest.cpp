/*
 * Tests the table of automation decks and the dialog that shows it, from play-state files on disk
 * to painted pixels. Each test starts with a fresh folder of files and a CAutomateSelector that
 * reads closed decks from there and asks a callback about open ones. The dialog works on that
 * selector by reference, so the tests click or resize the dialog and then check the selector, the
 * ini entries or the calls recorded by lambdas. Those lambdas and the ini cache are locals
 * declared before the dialog, so they outlive it.
 */
#include "automation/deck/CAutomateSelector.h"
#include "automation/ui/CAutomateSelectorDlg.h"
#include "core/settings/CIniCache.h"
#include "support/QApplicationEnvironment.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QImage>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTableWidget>

#include <algorithm>
#include <fstream>

namespace
{
// GoogleTest takes ownership of the environment, so nothing here deletes it. Registering it in a
// static initialiser puts it in place before the tests run, and their widgets need a QApplication.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

class DeckSelectorTest : public ::testing::Test
{
protected:
    DeckSelectorTest()
    {
        // The playlist name is the text before the first comma of the first line; the second line
        // must not reach the row.
        Write(0, "Morning Drive,12,1,1,0\r\nmore\r\n");
        Write(1, "");
        // The name is longer than the 61 characters a row shows, so this deck covers the cut.
        Write(3, std::string(70, 'x') + ",4,1,1,0\r\n");
        // Deck 2 has no play-state file; deck 4 is open and runs.
    }
    // Replaces the whole file of the zero-based deck, so a test can write the same deck
    // repeatedly.
    void Write(int nDeck, const std::string& text)
    {
        // Binary mode keeps "\r\n" as given on each platform. The temporary stream closes at the
        // end of the statement, so the text is on disk before a selector looks for it.
        std::ofstream(folder.Path("WinPlayState" + std::to_string(nDeck) + ".DAT"), std::ios::binary) << text;
    }
    CAutomateSelector Selector(int nMaxAutomates = 8, int nRemembered = 0)
    {
        // The callback captures nothing, so the returned selector does not depend on this call's
        // locals. For decks other than 4 it returns a default SELECTOR_DECK, which sends the row
        // to the play-state file.
        return CAutomateSelector(folder.Path(""), nMaxAutomates, nRemembered, [](int nDeck) {
            SELECTOR_DECK deck;
            if (nDeck == 4)
            {
                deck.bOpen = deck.bRunning = true;
                deck.strPlaylist = "Evening";
                deck.audioCards = {0, 2, 0};
                deck.nLine = 12;
                deck.strCommand = "Label";
                deck.strStatus = "Waiting";
                deck.nRunningSeconds = 3909; // 1 h 5 min 9 s
            }
            return deck;
        });
    }

    // GoogleTest builds a new fixture for each test, so files written by one test do not show up
    // in another. As a member it exists before the constructor body writes into it.
    TestFolder folder;
};
} // namespace

TEST_F(DeckSelectorTest, RowsShowPlayStateNamesOfClosedDecksAndTheStateOfOpenOnes)
{
    const CAutomateSelector selector = Selector();
    ASSERT_EQ(selector.RowCount(), 8);
    using Row = std::array<std::string, 8>;
    // A closed deck gets only its name from the file; cards, line and command show "?", and the
    // running time stays empty.
    EXPECT_EQ(selector.RowTexts(0, "1st Automation Deck"), (Row{"1st Automation Deck", "Morning Drive", "?", "Idle", "?",
                                                                "?", "Playlist not loaded yet.", ""}));
    EXPECT_EQ(selector.RowTexts(1, "")[1], "New Playlist") << "an empty file";
    EXPECT_EQ(selector.RowTexts(2, "")[1], "New Playlist") << "no file";
    EXPECT_EQ(selector.RowTexts(3, "")[1], std::string(61, 'x'));
    // Names come back as the deck wrote them; an encoded comma counts as one character of 61.
    const struct
    {
        std::string stored;
        std::string shown;
    } names[] = {{"News%2C Sports 100%25,3,1,1,0\r\n", "News, Sports 100%"},
                 {std::string(60, 'y') + "%2Cz,3,1,1,0\r\n", std::string(60, 'y') + ","}};
    // The second name shows that decoding comes before the cut: 60 y's, a comma and "z" make 62
    // characters, and the first 61 end in the comma. Cutting the stored text first would leave a
    // bare "%" at the end.
    for (const auto& name : names)
    {
        Write(5, name.stored);
        EXPECT_EQ(Selector().RowTexts(5, "")[1], name.shown) << name.stored;
    }
    // Cards are stored from zero and shown from one, so {0, 2, 0} becomes "1/3/1". The time reads
    // days:hours:minutes:seconds: 3909 = 3600 + 5 * 60 + 9 gives "0:01:05:09".
    EXPECT_EQ(selector.RowTexts(4, "5th Automation Deck"),
              (Row{"5th Automation Deck", "Evening", "1/3/1", "Active", "12", "Label", "Waiting", "0:01:05:09"}));
    EXPECT_EQ(selector.RowTexts(4, "", true)[2], "") << "no audio cards in video mode";
    EXPECT_EQ(Selector(70).RowCount(), 50) << "never more rows than decks";
    EXPECT_EQ(CAutomateSelector::Caption(false), "Automate - Mallowby - Deck Selector");
    EXPECT_EQ(CAutomateSelector::Caption(true), "Sorrendo Master Control - Deck Selector");
}

TEST_F(DeckSelectorTest, EditTakesTheSelectedDeckAndRefusesNoSelection)
{
    CAutomateSelector selector = Selector(8, 3);
    std::vector<std::string> messages;
    CUiHooks hooks;
    hooks.MessageBoxCaptioned = [&](const std::string& text, const std::string& caption) {
        messages.push_back(caption + ": " + text);
    };
    CAutomateSelectorDlg dialog(selector, [](int nDeck) { return "Deck " + std::to_string(nDeck + 1); }, false, hooks);
    EXPECT_EQ(dialog.List()->currentRow(), 3) << "the deck chosen last is offered first";
    EXPECT_EQ(dialog.List()->item(4, 3)->text(), "Active");

    // Clearing the selection leaves row 3 as the current row, so the refusal shows that the button
    // goes by the selection and not by the current row.
    dialog.List()->clearSelection();
    dialog.EditButton()->click();
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0], "Invalid Selection: The playlist that you have selected is not valid.\nPlease select a "
                           "different playlist.");
    // A new QDialog already has this result, so the check means only that the click did not accept
    // the dialog.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.List()->selectRow(6);
    dialog.EditButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(selector.RememberedDeck(), 6);
}

TEST_F(DeckSelectorTest, ColumnWidthsAreCreatedWithDefaultsAndStartStopActOnTheChosenDeck)
{
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    CAutomateSelector selector = Selector();
    std::vector<std::pair<int, bool>> runs;
    std::vector<std::string> messages;
    CUiHooks hooks;
    hooks.MessageBoxCaptioned = [&](const std::string& text, const std::string&) { messages.push_back(text); };
    CAutomateSelectorDlg dialog(selector, {}, false, hooks, &ini);
    dialog.SetStartStop([&runs](int nDeck, bool bStart) { runs.emplace_back(nDeck, bStart); });
    const int defaults[] = {135, 100, 55, 55, 55, 150, 250, 100};
    for (int n = 0; n < 8; ++n)
    {
        // Keys count from one and columns from zero, so column 0 is "Width 1". The -1 would come
        // back if opening the dialog had not created the entry.
        EXPECT_EQ(ini.GetInt("Automation Selector", "Width " + std::to_string(n + 1), -1, false), defaults[n]);
        // No column narrower than its heading.
        EXPECT_EQ(dialog.List()->columnWidth(n),
                  std::max(defaults[n], dialog.List()->horizontalHeader()->sectionSizeHint(n)));
    }
    EXPECT_EQ(dialog.List()->item(0, 6)->text(), "Playlist not loaded yet.");

    dialog.List()->selectRow(4);
    dialog.StartButton()->click();
    dialog.StopButton()->click();
    // Each click passes on the selected row with true for start and false for stop, in click
    // order.
    EXPECT_EQ(runs, (std::vector<std::pair<int, bool>>{{4, true}, {4, false}}));
    EXPECT_EQ(selector.RememberedDeck(), 4);
    dialog.List()->clearSelection();
    // With nothing selected the click gives one message and no third call, so the size stays 2.
    dialog.StartButton()->click();
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_EQ(messages.size(), 1u);

    // A width the operator changed is kept when the deck is chosen.
    dialog.List()->setColumnWidth(5, 210);
    dialog.List()->selectRow(1);
    dialog.EditButton()->click();
    // "Width 6" belongs to column 5, the one widened above.
    EXPECT_EQ(ini.GetInt("Automation Selector", "Width 6", -1, false), 210);
}

TEST_F(DeckSelectorTest, AResizedSelectorKeepsItsLayoutForTheNextOpening)
{
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    CAutomateSelector selector = Selector();
    QRect startButton;
    QRect list;
    QRect dialogRect;
    {
        // The inner block destroys this dialog before the second one opens, so the layout can pass
        // between them only through the ini cache and the selector.
        CAutomateSelectorDlg dialog(selector, {}, false, CUiHooks{}, &ini);
        // Qt holds back resize events for hidden widgets, so the dialog must be visible for the
        // resize below to take effect at once.
        dialog.show();
        EXPECT_EQ(ini.GetString("Automation Selector", "Dialog Rect", "none", false), "none")
            << "opening stores nothing";
        startButton = dialog.StartButton()->geometry();
        list = dialog.List()->geometry();
        dialog.resize(dialog.width() + 40, dialog.height());
        EXPECT_EQ(dialog.StartButton()->geometry(), startButton.translated(40, 0));
        EXPECT_EQ(dialog.List()->width(), list.width() + 40);
        dialogRect = dialog.geometry();
        // Read while the dialog is still open, so the layout is stored by the resize itself and
        // not on closing.
        const RECT stored = ini.GetRect("Automation Selector", "Start Rect", 0, 0, 0, 0, false);
        EXPECT_EQ(stored.left, startButton.left() + 40);
        const RECT storedList = ini.GetRect("Automation Selector", "ListCtrl Rect", 0, 0, 0, 0, false);
        // The stored right edge is exclusive: right - left is the full width, whereas
        // QRect::right() is one less than left + width.
        EXPECT_EQ(storedList.right - storedList.left, list.width() + 40);
    }
    CAutomateSelectorDlg reopened(selector, {}, false, CUiHooks{}, &ini);
    // Compared before show(), so the constructor has already restored the geometry.
    EXPECT_EQ(reopened.geometry(), dialogRect);
    reopened.show();
    EXPECT_EQ(reopened.StartButton()->geometry(), startButton.translated(40, 0));
}

TEST_F(DeckSelectorTest, AStoredLayoutPlacesTheButtonsAndSizesTheListWhereItFits)
{
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    CAutomateSelector selector = Selector();
    QRect defaultStop;
    QRect defaultList;
    QSize helpSize;
    {
        CAutomateSelectorDlg dialog(selector, {}, false, CUiHooks{}, &ini);
        dialog.show();
        // Same size as the dialog rectangle stored below, so the default positions taken here can
        // be compared with those of the second dialog.
        dialog.resize(1000, 400);
        defaultStop = dialog.StopButton()->geometry();
        defaultList = dialog.List()->geometry();
        helpSize = dialog.HelpButton()->size();
    }
    // These entries must follow the first dialog, because its resize stores a layout of its own
    // that would overwrite them. The numbers are left, top, right, bottom: 1100 - 100 and 480 - 80
    // give the 1000 by 400 expected below.
    ini.PutRect("Automation Selector", "Dialog Rect", 100, 80, 1100, 480);
    // Only the corner (20, 300) counts; the 5 by 5 size is ignored.
    ini.PutRect("Automation Selector", "Help Rect", 20, 300, 25, 305);
    // The reverse of the button: the size 491 by 191 is used and the corner (0, 0) is ignored.
    ini.PutRect("Automation Selector", "ListCtrl Rect", 0, 0, 491, 191);
    // Placed for a wider screen: outside this dialog, so the button stays where the size puts it.
    ini.PutRect("Automation Selector", "Stop Rect", 5000, 10, 5080, 40);
    CAutomateSelectorDlg dialog(selector, {}, false, CUiHooks{}, &ini);
    EXPECT_EQ(dialog.geometry(), QRect(100, 80, 1000, 400));
    EXPECT_EQ(dialog.HelpButton()->pos(), QPoint(20, 300));
    EXPECT_EQ(dialog.HelpButton()->size(), helpSize) << "a button keeps its own size";
    EXPECT_EQ(dialog.List()->size(), QSize(491, 191));
    EXPECT_EQ(dialog.List()->pos(), defaultList.topLeft());
    EXPECT_EQ(dialog.StopButton()->geometry(), defaultStop);

    // From the restored arrangement the buttons follow the right edge and the list grows.
    dialog.show();
    dialog.resize(1040, 420);
    // The dialog grew by 40 and 20. The button moves right only, 20 + 40 = 60, while the list
    // takes both: 491 + 40 = 531 and 191 + 20 = 211.
    EXPECT_EQ(dialog.HelpButton()->pos(), QPoint(60, 300));
    EXPECT_EQ(dialog.List()->size(), QSize(531, 211));
}

TEST_F(DeckSelectorTest, HelpAndLoadFromFileSelectActOnTheChosenDeck)
{
    CAutomateSelector selector = Selector();
    std::vector<std::string> topics;
    std::vector<std::string> messages;
    CUiHooks hooks;
    hooks.ShowHelpTopic = [&topics](const std::string& topic) { topics.push_back(topic); };
    hooks.MessageBoxCaptioned = [&messages](const std::string&, const std::string& caption) {
        messages.push_back(caption);
    };
    CAutomateSelectorDlg dialog(selector, {}, false, hooks);
    dialog.HelpButton()->click();
    EXPECT_EQ(topics, std::vector<std::string>{"AutomateSelector"});

    std::vector<int> loads;
    // The returned text replaces the name in the row; an empty optional leaves the row as it was.
    dialog.SetLoadFromFile([&loads](int nDeck) -> std::optional<std::string> {
        loads.push_back(nDeck);
        // Deck 2 is closed: the application opens it and nothing is loaded.
        return nDeck == 2 ? std::nullopt : std::optional<std::string>("Loaded Here");
    });
    // The action is looked up by its object name, so renaming it in the dialog breaks this test.
    QAction* pLoad = dialog.findChild<QAction*>("1489");
    ASSERT_NE(pLoad, nullptr);
    EXPECT_EQ(pLoad->shortcut(), QKeySequence(Qt::Key_F8));
    dialog.List()->selectRow(2);
    pLoad->trigger();
    EXPECT_EQ(dialog.List()->item(2, 1)->text(), "New Playlist");
    dialog.List()->selectRow(0);
    pLoad->trigger();
    EXPECT_EQ(dialog.List()->item(0, 1)->text(), "Loaded Here");
    EXPECT_EQ(loads, (std::vector<int>{2, 0}));
    EXPECT_EQ(selector.RememberedDeck(), 0);
    dialog.List()->clearSelection();
    pLoad->trigger();
    // Exactly one caption also shows that the empty result for deck 2 raised no message.
    EXPECT_EQ(messages, std::vector<std::string>{"Invalid Selection"});
    EXPECT_EQ(loads.size(), 2u);
}

TEST_F(DeckSelectorTest, AnOverLongCellEndsInThreeDotsAndKeepsAtLeastOneCharacter)
{
    CIniCache ini;
    ini.m_strDefaultFile = folder.Path("user.ini");
    CAutomateSelector selector = Selector();
    CAutomateSelectorDlg dialog(selector, {}, false, {}, &ini);
    QTableWidget& list = *dialog.List();
    // The reference image uses the plain base and text colours, so the cell must not be drawn as
    // selected.
    list.clearSelection();
    const QModelIndex cell = list.model()->index(0, 1); // "Morning Drive"
    const QFontMetrics metrics(list.font());
    // What the list draws into a cell, and the cell as it should look.
    const auto draw = [&](int nWidth, const QString& expected) {
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.rect = QRect(0, 0, nWidth, 20);
        option.font = list.font();
        option.fontMetrics = metrics;
        // A new QImage has undefined contents, so the images match only if the delegate paints the
        // whole cell, background included.
        QImage drawn(nWidth, 20, QImage::Format_ARGB32), wanted(nWidth, 20, QImage::Format_ARGB32);
        QPainter painter(&drawn);
        list.itemDelegate()->paint(&painter, option, cell);
        painter.end();
        QPainter reference(&wanted);
        reference.fillRect(option.rect, option.palette.base());
        reference.setPen(option.palette.text().color());
        reference.setFont(option.font);
        // The 2 is the left margin the delegate has to keep; one pixel of difference fails the
        // comparison.
        reference.drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           expected);
        reference.end();
        return drawn == wanted;
    };
    // Measured from the list's font instead of fixed, as text widths differ between systems. Of
    // the 4 extra pixels, 2 are the left margin.
    const int nMorn = metrics.horizontalAdvance("Morn...") + 4;
    EXPECT_TRUE(draw(nMorn, "Morn..."));
    EXPECT_TRUE(draw(10, "M...")) << "one character stays however narrow the column";
    EXPECT_TRUE(draw(400, "Morning Drive"));
    EXPECT_FALSE(draw(nMorn, metrics.elidedText("Morning Drive", Qt::ElideRight, nMorn))) << "not the one-glyph ellipsis";
}

TEST_F(DeckSelectorTest, TheCurrentRowOfTheFocusedListHasAFocusFrame)
{
    CAutomateSelector selector = Selector();
    CAutomateSelectorDlg dialog(selector, {}, false, {});
    dialog.show();
    dialog.activateWindow();
    QTableWidget& list = *dialog.List();
    // The window manager activates the dialog in its own time.
    for (int n = 0; n < 1000 && !list.hasFocus(); ++n)
    {
        QApplication::processEvents();
        list.setFocus();
    }
    ASSERT_TRUE(list.hasFocus());
    // Making the cell current also selects it. Clearing the selection keeps row 1 current, so its
    // corner shows the frame and not the selection colour.
    list.setCurrentCell(1, 0);
    list.clearSelection();
    // The top left corner of a row's first cell: the frame's first dot, or the plain cell.
    const auto corner = [&list](int nRow) {
        const QModelIndex cell = list.model()->index(nRow, 0);
        QStyleOptionViewItem option;
        option.initFrom(&list);
        // initFrom does not fill in this member, so it is set by hand.
        option.widget = &list;
        option.rect = list.visualRect(cell);
        option.font = list.font();
        option.fontMetrics = QFontMetrics(list.font());
        // visualRect gives viewport coordinates, so the image has the viewport's size and the row
        // is painted at its real place.
        QImage drawn(list.viewport()->size(), QImage::Format_ARGB32);
        QPainter painter(&drawn);
        list.itemDelegate()->paint(&painter, option, cell);
        painter.end();
        return QColor(drawn.pixel(option.rect.topLeft()));
    };
    EXPECT_EQ(corner(1), list.palette().text().color());
    EXPECT_EQ(corner(0), list.palette().base().color());
}
