/*
 * Drives the wave log window through its commands, keys, mouse events and timer, then checks the
 * list rows, status panes, stored settings, clipboard, and the messages and files the fixture
 * captures. Open shows a folder of nine files sorted by description, so row numbers are fixed: 0
 * is notes.rtf, 1 a1.wav, 3 b1.wav, 5 c2.wav, 7 b2.wav, 8 long.wav. A refresh runs on a worker
 * thread, and tests that start one wait with WaitForRefresh before they read the rows. Deferred
 * work is pushed along by calling OnTimer by hand. Settings go through the shared theApp, so a
 * test sets them before it opens the window that reads them.
 */
#include "LibraryTestFiles.h"
#include "WaveLogWindowTestSupport.h"

#include "audio/AudioDialogTestSupport.h"
#include "audio/CAudioFileHeaderCache.h"
#include "core/records/TaggedRecord.h"
#include "library/WaveLogClipboard.h"
#include "library/WaveLogReports.h"
#include "library/ui/CMediaLogSetupDlg.h"
#include "library/ui/CWaveLogDoc.h"
#include "library/ui/CWaveLogFrame.h"
#include "library/ui/CWaveLogList.h"
#include "library/ui/CWaveLogPrintOptionDlg.h"
#include "ui/controls/CXButtonCallback.h"
#include "ui/controls/CutCellText.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>

// Pins the state a fresh window starts from: one document, the first settings section, 24 columns,
// and the row order that the other tests address by number.
TEST_F(WaveLogWindowTest, OpensFromTheProgramCommandWithItsColumnsPanesAndTotal)
{
    CWaveLogView& view = Open();
    CWaveLogFrame* pFrame = view.GetFrame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(theApp.m_pMediaLogTemplate->GetDocumentCount(), 1);
    EXPECT_EQ(pFrame->windowTitle(), "MediaLog/AudioLog - Fennimar");
    EXPECT_EQ(pFrame->GetIniSection(), "Medialog0");

    QAbstractItemModel& model = *view.GetList()->model();
    ASSERT_EQ(model.columnCount(), 24);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Filename");
    EXPECT_EQ(model.headerData(23, Qt::Horizontal).toString(), "ISRC");
    ASSERT_EQ(model.rowCount(), 9);
    EXPECT_EQ(Names(view), (std::vector<std::string>{"notes.rtf", "a1.wav", "c1.wav", "b1.wav", "a2.wav", "c2.wav",
                                                      "a3.wav", "b2.wav", "long.wav"}));

    EXPECT_EQ(pFrame->GetPaneText(CWaveLogFrame::ID_INDICATOR_FOLDER), cuts);
    EXPECT_EQ(pFrame->GetPaneText(CWaveLogFrame::ID_INDICATOR_SORT), "Current Sort: Description<Ascending>");
    // Seven one-second cuts and one of 30 hours: the hours do not wrap at a day.
    EXPECT_EQ(pFrame->GetPaneText(CWaveLogFrame::ID_INDICATOR_TOTAL), "30:00:07");
    EXPECT_THAT(pFrame->GetPaneText(CWaveLogFrame::ID_INDICATOR_FREE), ::testing::MatchesRegex("[0-9]+mb Free"));
    // No hundredths: the length column shows whole seconds.
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "00:00:01");

    // The done run must leave nothing behind in the worker: the window takes the result out when
    // it shows the list, so a second take finds null.
    const auto pResult = view.GetRefreshWorker().TakeResult();
    EXPECT_EQ(pResult, nullptr) << "the window took the worker's result";
}

// A name wider than its column is drawn cut with "...", 2 pixels in, in the row's colours: the
// selected first row in the highlight colours, the next one in the plain ones.
TEST_F(WaveLogWindowTest, CellTextThatDoesNotFitIsDrawnCut)
{
    CWaveLogView& view = Open();
    CWaveLogList& list = *view.GetList();
    // At 30 pixels the names of both rows checked are too wide, which the ASSERT_NE on the cut
    // text confirms for the font in use.
    list.horizontalHeader()->resizeSection(0, 30);
    ASSERT_EQ(list.SelectedRows(), std::vector<int>{0});
    const QFontMetrics metrics(list.font());
    QPalette palette = list.palette();
    // The highlight colours can differ between an active and an inactive window, so the palette
    // has to use the same group as the list was painted with.
    palette.setCurrentColorGroup(list.isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    // The grab and the painted pictures share one pixel format, so comparing the images compares
    // only their pixels.
    const QImage shown = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const int nRow : {0, 1})
    {
        SCOPED_TRACE(nRow);
        const QModelIndex index = list.model()->index(nRow, 0);
        const QString text = index.data().toString();
        const QRect rcCell = list.visualRect(index);
        const QString cut = CutCellText(text, rcCell.width(), [&](const QString& s) { return metrics.horizontalAdvance(s); });
        ASSERT_NE(cut, text);
        // Repaints the cell on its own from the expected rules. Any difference in font, colour,
        // alignment or the 2 pixel inset makes the image comparison fail.
        auto paintCell = [&](const QString& str) {
            QImage image(rcCell.size(), QImage::Format_RGB32);
            image.fill(nRow == 0 ? palette.highlight().color() : palette.base().color());
            QPainter painter(&image);
            painter.setFont(list.font());
            painter.setPen(nRow == 0 ? palette.highlightedText().color() : palette.text().color());
            painter.drawText(QRect(QPoint(0, 0), rcCell.size()).adjusted(2, 0, 0, 0),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, str);
            return image;
        };
        const QImage drawn = shown.copy(rcCell);
        EXPECT_EQ(drawn, paintCell(cut));
        // Without this check a cell that ignored the cut could still pass if both texts painted
        // alike; the full text must give a different picture.
        EXPECT_NE(drawn, paintCell(text));
    }
}

// A cell shows at most 255 characters of its text however wide its column, and a character outside
// the basic plane at the cap is kept whole or not at all.
TEST_F(WaveLogWindowTest, ACellShowsAtMost255CharactersOfItsText)
{
    // This note takes two UTF-16 units in a QString, but the cap counts it as one character. The
    // second text has 250 + 10 = 260 characters and shows 255: 250 letters and 5 notes, which is
    // 260 units. Counting units would leave room for only 2 whole notes.
    const QString note = QString::fromUcs4(U"\U0001F3B5");
    const struct
    {
        const char* name;
        QString description;
        QString shown;
    } cases[] = {
        {"wide.wav", QString(300, 'w'), QString(255, 'w')},
        {"notes.wav", QString(250, 'y') + note.repeated(10), QString(250, 'y') + note.repeated(5)},
    };
    for (const auto& c : cases)
        folder.Wave("cuts/" + std::string(c.name), "Music", c.description.toStdString());
    CWaveLogView& view = Open();
    CWaveLogList& list = *view.GetList();
    // The two added files shift the rows of the usual nine, so their rows are looked up by name
    // instead of written as numbers.
    const std::vector<std::string> names = Names(view);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int nRow = static_cast<int>(std::find(names.begin(), names.end(), c.name) - names.begin());
        ASSERT_LT(nRow, static_cast<int>(names.size()));
        const QModelIndex index = list.model()->index(nRow, 1);
        // The model still returns the whole description; the cap belongs to the painting alone.
        ASSERT_EQ(index.data().toString(), c.description);
        // The delegate is called directly with a hand-made option. A cell 100000 pixels wide rules
        // out cutting by width, so what is missing from the picture is due to the cap.
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.widget = &list;
        // Clearing the selected state makes the delegate use the plain colours that the expected
        // picture is painted with.
        option.state &= ~QStyle::State_Selected;
        option.rect = QRect(0, 0, 100000, list.rowHeight(nRow));
        auto paint = [&](const std::function<void(QPainter&)>& draw) {
            // A new QImage holds undefined pixels, so each callback has to cover the whole
            // rectangle. The expected picture does this with fillRect before it draws the text.
            QImage image(option.rect.size(), QImage::Format_RGB32);
            QPainter painter(&image);
            draw(painter);
            return image;
        };
        const QImage drawn = paint([&](QPainter& painter) { list.itemDelegate()->paint(&painter, option, index); });
        const QImage expected = paint([&](QPainter& painter) {
            painter.fillRect(option.rect, option.palette.base());
            painter.setFont(option.font);
            painter.setPen(option.palette.text().color());
            painter.drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, c.shown);
        });
        EXPECT_EQ(drawn, expected);
    }
}

// Rows are 2 pixels higher than the list's font, in the font the window opens with and in each
// one chosen later, however tall the style would make a header section of that font.
TEST_F(WaveLogWindowTest, RowsAreTwoPixelsHigherThanTheFont)
{
    CWaveLogView& view = Open();
    CWaveLogList& list = *view.GetList();
    auto& document = static_cast<CWaveLogDoc&>(*view.GetDocument());
    // Zero stands for the font the window opens with; 6 and 20 are point sizes set through the
    // document, one small and one large.
    for (const int nPoints : {0, 6, 20})
    {
        SCOPED_TRACE(nPoints);
        if (nPoints)
        {
            QFont font = list.font();
            font.setPointSize(nPoints);
            document.SetWindowFont(font);
        }
        const int nHeight = QFontMetrics(list.font()).height() + 2;
        // Rows 0 and 8 are the first and last of the nine, so a height applied to only part of the
        // list would show up.
        for (const int nRow : {0, 8})
            EXPECT_EQ(list.rowHeight(nRow), nHeight);
        // The second row has to start exactly one row height down, which leaves no room for a gap
        // or grid line between rows.
        EXPECT_EQ(list.visualRect(list.model()->index(1, 0)).top(), nHeight);
    }
}

// A window reads the setting from the system file while it opens. The two outcomes differ in the
// text of a one-second cut, and "UseDefault" gives the same result as "no".
TEST_F(WaveLogWindowTest, TheHundredthsSettingIsPublishedToTheProgramAndShapesTheLengthColumn)
{
    const struct
    {
        const char* value;
        bool bShown;
        const char* length;
    } kCases[] = {{"Yes", true, "00:00:01.00"}, {"no", false, "00:00:01"}, {"UseDefault", false, "00:00:01"}};
    for (const auto& c : kCases)
    {
        theApp.m_iniCache.PutStringFromFile("AudioLog", "DisplayHundredths", c.value,
                                            theApp.m_iniCache.m_strSystemFile);
        // The flag starts out opposite to the expected value, so it can only match afterwards if
        // opening the window wrote it.
        theApp.m_bShowHundredths = !c.bShown;
        CWaveLogView& view = Open();
        EXPECT_EQ(theApp.m_bShowHundredths, c.bShown) << c.value;
        const QAbstractItemModel& model = *view.GetList()->model();
        EXPECT_EQ(model.data(model.index(1, 2)).toString().toStdString(), c.length) << c.value;
        // Deleting the frame closes the window, so the next case opens a new one and reads the
        // changed setting.
        delete view.GetFrame();
    }
}

TEST_F(WaveLogWindowTest, TheScanRunsOffTheWindowsThread)
{
    std::thread::id scanThread;
    // The callback gets the view early enough for the hook to see the scan of the opening refresh.
    // The hook runs on whichever thread does the step, and that thread's id is what the test
    // needs.
    Open([&](CWaveLogView& view) {
        view.GetRefreshWorker().SetStepHook([&](int nStep) {
            if (nStep == CWaveLogRefresh::kStepScan)
                scanThread = std::this_thread::get_id();
        });
    });
    // A default thread id belongs to no thread, so this proves the hook ran at all; without it the
    // next check would pass even if no scan had happened.
    EXPECT_NE(scanThread, std::thread::id());
    EXPECT_NE(scanThread, std::this_thread::get_id());
}

// Follows the sort through a filtered list and then a full one. A click on a new column sorts
// ascending and a second click on the same column turns the order round; both choices are written
// to the settings.
TEST_F(WaveLogWindowTest, HeaderClickSortsAndAfterItTheTotalCoversEveryRecord)
{
    CWaveLogView& view = Open();
    view.SetNameFilter("b1.wav");
    ASSERT_TRUE(WaitForRefresh(view));
    ASSERT_EQ(Names(view), std::vector<std::string>{"b1.wav"});
    EXPECT_EQ(Pane(view, CWaveLogFrame::ID_INDICATOR_TOTAL), "00:00:01") << "a refresh sums the listed rows";

    // The filter stays; the total of a sort covers the records it hides too.
    ClickHeader(view, 2);
    ASSERT_TRUE(WaitForRefresh(view));
    EXPECT_EQ(Names(view), std::vector<std::string>{"b1.wav"});
    EXPECT_EQ(Pane(view, CWaveLogFrame::ID_INDICATOR_TOTAL), "30:00:07");
    EXPECT_EQ(Pane(view, CWaveLogFrame::ID_INDICATOR_SORT), "Current Sort: Length<Ascending>");
    EXPECT_EQ(theApp.m_iniCache.GetInt("CommonWaveLog", "SortColumn", 0, false), CWaveLogIdxData::kSortLength);

    // Clearing the filter brings all rows back, so the first row shows the sort direction: a1.wav
    // is lowest by name and notes.rtf highest.
    view.SetNameFilter("");
    ASSERT_TRUE(WaitForRefresh(view));
    ClickHeader(view, 0);
    ASSERT_TRUE(WaitForRefresh(view));
    EXPECT_EQ(Names(view).front(), "a1.wav");
    // The same header again, so the order flips to descending instead of being sorted afresh.
    ClickHeader(view, 0);
    ASSERT_TRUE(WaitForRefresh(view));
    EXPECT_EQ(Names(view).front(), "notes.rtf");
    EXPECT_EQ(Pane(view, CWaveLogFrame::ID_INDICATOR_SORT), "Current Sort: Filename<Descending>");
    EXPECT_EQ(theApp.m_iniCache.GetString("CommonWaveLog", "SortAscending", "", false), "No");
    // After the re-sort the selection is on the first row of the new order.
    EXPECT_EQ(view.GetList()->SelectedRows(), std::vector<int>{0});
}

TEST_F(WaveLogWindowTest, RefreshDropsTheProgramsCachedHeaders)
{
    CWaveLogView& view = Open();
    CAudioFileHeaderCache& cache = theApp.AudioFileHeaderCache();
    ASSERT_NE(cache.GetHeader(cuts + "a1.wav", 99999999), nullptr);
    // FindCached only looks an entry up and does not load it. That makes it fit to prove that the
    // header is there now and gone after the command.
    ASSERT_NE(cache.FindCached(cuts + "a1.wav"), nullptr);
    view.OnCommand(CWaveLogView::ID_REFRESH);
    // Checked before the wait, so the entry has to be dropped by the time the command returns and
    // not at some later point of the refresh.
    EXPECT_EQ(cache.FindCached(cuts + "a1.wav"), nullptr);
    ASSERT_TRUE(WaitForRefresh(view));
}

// The search starts after the selected row. From row 5 the next name with b is b2.wav at row 7;
// from row 7 no later name fits, so it passes the end and finds b1.wav at row 3.
TEST_F(WaveLogWindowTest, TypeAheadGoesToTheNextRowWithTheLetterAndWrapsAround)
{
    CWaveLogView& view = Open();
    // Clearing first leaves row 5 as the only selected row, which fixes where the search begins.
    view.GetList()->DeselectAll();
    view.GetList()->SelectRow(5, true);
    PressKey(view, Qt::Key_B, "b");
    EXPECT_EQ(view.GetList()->SelectedRows(), std::vector<int>{7});
    PressKey(view, Qt::Key_B, "b");
    EXPECT_EQ(view.GetList()->SelectedRows(), std::vector<int>{3});
}

// With quick search allowed, a typed letter is handed to the search, which the fixture records.
// The search then comes back through SelectMatchingItems, and a timer tick follows each request
// before the selection is read.
TEST_F(WaveLogWindowTest, QuickSearchTakesTheTypedLetterAndJumpsToTheMatch)
{
    CWaveLogView& view = Open();
    theApp.m_bAllowMediaLogQuickSearch = true;
    PressKey(view, Qt::Key_C, "c");
    EXPECT_EQ(quickSearches, std::vector<std::string>{"c"});

    // The text is in capitals while the file is b2.wav, so the match ignores case.
    view.SelectMatchingItems("B2", IQuickSearchOwner::kFileName);
    view.OnTimer();
    EXPECT_EQ(view.GetList()->SelectedRows(), std::vector<int>{7});
    EXPECT_EQ(view.GetCurrentFileName(), "b2.wav");
    // No match: the file name search keeps the row, the others go to the first row.
    view.SelectMatchingItems("zz", IQuickSearchOwner::kFileName);
    view.OnTimer();
    EXPECT_EQ(view.GetList()->SelectedRows(), std::vector<int>{7});
    view.SelectMatchingItems("zz", IQuickSearchOwner::kDescription);
    view.OnTimer();
    EXPECT_EQ(view.GetList()->SelectedRows(), std::vector<int>{0});
    // This text finds c2.wav through its description; the file name does not contain it.
    view.SelectMatchingItems("05", IQuickSearchOwner::kDescription);
    view.OnTimer();
    EXPECT_EQ(view.GetCurrentFileName(), "c2.wav");
}

// Copying builds one binary block for the selected audio files. The test reads the start of the
// block field by field and then compares the whole with what BuildBlock makes from the two paths.
TEST_F(WaveLogWindowTest, CtrlCPutsPlayWaveRecordsOfTheSelectedCutsOnTheClipboard)
{
    CWaveLogView& view = Open();
    // The test folder's paths are too long for the old playlist format.
    theApp.m_bUseNewPlaylistFileFormat = true;
    QClipboard& clipboard = *QGuiApplication::clipboard();
    clipboard.setText("before");

    // Row 0 is notes.rtf. With no record to build, the copy leaves the clipboard as it was and
    // does not clear it.
    Select(view, {0});
    PressKey(view, Qt::Key_C, "", Qt::ControlModifier);
    EXPECT_EQ(clipboard.text(), "before") << "a file that is not audio gives no record";

    Select(view, {1, 3});
    PressKey(view, Qt::Key_C, "", Qt::ControlModifier);
    const QMimeData* pData = clipboard.mimeData();
    ASSERT_NE(pData, nullptr);
    ASSERT_TRUE(pData->hasFormat(WaveLogClipboard::kMimeType)) << pData->formats().join(",").toStdString();
    const QByteArray bytes = pData->data(WaveLogClipboard::kMimeType);
    const std::vector<uint8_t> block(bytes.begin(), bytes.end());
    // Each read moves the position forward, so the calls must keep the order of the block: two
    // integers, then the type word.
    int position = 0;
    EXPECT_EQ(ReadBufferInt(block, position), 0);
    EXPECT_EQ(ReadBufferInt(block, position), 1);
    EXPECT_EQ(ReadBufferWord(block, position), WaveLogClipboard::kTypePlayWave);
    // Rows 1 and 3 are a1.wav and b1.wav, and the paths have to appear in row order.
    EXPECT_EQ(block, WaveLogClipboard::BuildBlock({cuts + "a1.wav", cuts + "b1.wav"}, false, true));
}

// A press copies the pressed row in both cases, but the drag mark is set only while the decks
// accept drops. The release clears the mark and records the screen position and the keys held.
TEST_F(WaveLogWindowTest, ALeftPressCopiesAndMarksADragForTheDecksAndTheReleaseKeepsWhereItEnded)
{
    CWaveLogView& view = Open();
    theApp.m_bUseNewPlaylistFileFormat = true;
    CWaveLogList& list = *view.GetList();
    QWidget* pViewport = list.viewport();
    // The event goes to the viewport, since a Qt item view gets its mouse input there. The local
    // point picks the row and the global point is its place on the screen.
    auto press = [&](int nRow) {
        const QPoint at = list.visualRect(list.model()->index(nRow, 0)).center();
        QMouseEvent event(QEvent::MouseButtonPress, at, pViewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(pViewport, &event);
    };
    // A release event reports no button as still down. The returned screen position is what the
    // program is expected to store as the drop point.
    auto release = [&](const QPoint& at, Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(QEvent::MouseButtonRelease, at, pViewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                          modifiers);
        QApplication::sendEvent(pViewport, &event);
        return pViewport->mapToGlobal(at);
    };
    auto clipboardBlock = [] {
        const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(WaveLogClipboard::kMimeType);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };

    // Switching drops off must suppress only the drag mark; the copy to the clipboard still takes
    // place.
    theApp.m_bAllowDragDropToAutomationDecks = false;
    press(2);
    EXPECT_FALSE(theApp.m_bMediaLogDragInProgress) << "the decks take no drops";
    EXPECT_EQ(clipboardBlock(), WaveLogClipboard::BuildBlock({cuts + Names(view)[2]}, false, true));
    // Ends the first press, so the second one starts with the button up.
    release(QPoint(3, 4), Qt::NoModifier);

    theApp.m_bAllowDragDropToAutomationDecks = true;
    press(1);
    EXPECT_TRUE(theApp.m_bMediaLogDragInProgress);
    EXPECT_EQ(clipboardBlock(), WaveLogClipboard::BuildBlock({cuts + Names(view)[1]}, false, true));
    // Released with Ctrl held, far below the list (over another window).
    const QPoint dropped = release(QPoint(40, 2000), Qt::ControlModifier);
    EXPECT_FALSE(theApp.m_bMediaLogDragInProgress);
    EXPECT_EQ(theApp.m_nMediaLogDropFlags, unsigned(MK_CONTROL));
    // The drop point is kept in screen coordinates, which stay meaningful outside the list, here
    // at 2000 pixels down.
    EXPECT_EQ(QPoint(theApp.m_nMediaLogDropX, theApp.m_nMediaLogDropY), dropped);
}

TEST_F(WaveLogWindowTest, TheRightButtonMenuOffersCopyAndTest)
{
    CWaveLogView& view = Open();
    theApp.m_bUseNewPlaylistFileFormat = true;
    std::vector<std::string> items;
    QPoint shownAt;
    // The hook takes the place of showing the menu, which would wait for a user. It notes the
    // texts and enabled states, then triggers the first item itself.
    view.m_hooks.TrackPopupMenu = [&](QMenu& menu, const QPoint& at) {
        shownAt = at;
        for (QAction* pAction : menu.actions())
            items.push_back(pAction->text().toStdString() + (pAction->isEnabled() ? "" : " (disabled)"));
        menu.actions().front()->trigger();
    };
    // Two rows are selected but the click lands on one point. The block below holds both files, so
    // the right click must not reduce the selection to the row under it.
    Select(view, {1, 3});
    QWidget* pViewport = view.GetList()->viewport();
    const QPoint at(30, 30);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, pViewport->mapToGlobal(at));
    QApplication::sendEvent(pViewport, &event);
    EXPECT_EQ(items, (std::vector<std::string>{"&Copy\tCtrl+C", "Test"}));
    EXPECT_EQ(shownAt, pViewport->mapToGlobal(at));
    const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(WaveLogClipboard::kMimeType);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()),
              WaveLogClipboard::BuildBlock({cuts + "a1.wav", cuts + "b1.wav"}, false, true));
}

// Starts with no folder, where both commands are disabled, and then selects one. The item states
// are brought up to date by OnTimer, so a tick comes before each look.
TEST_F(WaveLogWindowTest, RefreshNeedsAFolderAndPreviewASelectedCut)
{
    theApp.m_iniCache.PutString("CommonAudioLog", "CurrentDir", "nOnE");
    CWaveLogView& view = Open();
    // "on"/"off" of every item of the command, and its texts.
    auto states = [&view](int nId) {
        std::set<std::string> found;
        for (QAction* pAction : view.findChildren<QAction*>())
            if (pAction->data().toInt() == nId)
                found.insert(pAction->text().toStdString() + (pAction->isEnabled() ? " on" : " off"));
        // A set merges items that share text and state. Two entries for the refresh command
        // therefore mean two different texts, and an item whose state lagged behind would add a
        // third.
        return found;
    };
    view.OnTimer();
    EXPECT_EQ(states(CWaveLogView::ID_REFRESH), (std::set<std::string>{"&Refresh\tCtrl+R off", "Refresh off"}));
    EXPECT_EQ(states(CWaveLogView::ID_PREVIEW), std::set<std::string>{"Preview off"});

    // No row is selected by hand here; the loaded list alone is enough to enable Preview.
    view.SelectFolder(cuts);
    ASSERT_TRUE(WaitForRefresh(view));
    view.OnTimer();
    EXPECT_EQ(states(CWaveLogView::ID_REFRESH), (std::set<std::string>{"&Refresh\tCtrl+R on", "Refresh on"}));
    EXPECT_EQ(states(CWaveLogView::ID_PREVIEW), std::set<std::string>{"Preview on"});
}

// The one command works as a switch: it starts playing when idle and stops when playing. The null
// device's records show that an output was really opened and closed again.
TEST_F(WaveLogWindowTest, PreviewStartsThenStopsTheAuditionOnTheNullDevice)
{
    CWaveLogView& view = Open();
    Select(view, {1});
    // The records may already hold outputs opened earlier, so the test counts from the number
    // found here.
    const size_t nOpenedBefore = NullDevices().GetOutputRecords().size();
    ASSERT_TRUE(view.OnCommand(CWaveLogView::ID_PREVIEW));
    ASSERT_NE(view.GetPreviewPlayer(), nullptr);
    EXPECT_TRUE(view.GetPreviewPlayer()->IsPlaying());
    EXPECT_EQ(NullDevices().GetOutputRecords().size(), nOpenedBefore + 1);
    EXPECT_EQ(NullDevices().GetOpenOutputCount(), 1);

    view.OnCommand(CWaveLogView::ID_PREVIEW);
    EXPECT_FALSE(view.GetPreviewPlayer()->IsPlaying());
    EXPECT_EQ(NullDevices().GetOpenOutputCount(), 0);
    EXPECT_TRUE(shellOpened.empty());
}

// The same command that plays audio hands other files to the shell, unless they can be run. The
// refusal has to give a message and open nothing.
TEST_F(WaveLogWindowTest, OpeningARunnableFileIsRefusedAndAPlainOneGoesToTheShell)
{
    folder.File("cuts/run.sh", "#!/bin/sh\n");
    CWaveLogView& view = Open();
    const std::vector<std::string> names = Names(view);
    // Gives the number of rows when the name is not listed. The extra file moves the rows, so
    // fixed numbers cannot be used.
    auto rowOf = [&names](const char* name) {
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    Select(view, {rowOf("notes.rtf")});
    view.OnCommand(CWaveLogView::ID_PREVIEW);
    EXPECT_EQ(shellOpened, std::vector<std::string>{cuts + "notes.rtf"});

    Select(view, {rowOf("run.sh")});
    view.OnCommand(CWaveLogView::ID_PREVIEW);
    // The one entry is notes.rtf from before, so run.sh was not passed on.
    EXPECT_EQ(shellOpened.size(), 1u);
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_NE(messages[0].find("is a program or a script"), std::string::npos);
}

// Runs the same case through both ways of opening, the command and the double click. Each round
// uses up one file, so there are two.
TEST_F(WaveLogWindowTest, OpeningAFileDeletedSinceTheListWasReadSaysSoAndRefreshes)
{
    folder.File("cuts/gone1.rtf", "gone");
    folder.File("cuts/gone2.rtf", "gone");
    CWaveLogView& view = Open();
    const std::function<void()> kOpeners[] = {[&view] { view.OnCommand(CWaveLogView::ID_PREVIEW); },
                                              [&view] { view.OnDoubleClick(); }};
    const char* const kFiles[] = {"gone1.rtf", "gone2.rtf"};
    for (int n = 0; n < 2; ++n)
    {
        // Read again in each round, because the refresh of the round before has removed a row and
        // the later ones have moved up.
        const std::vector<std::string> names = Names(view);
        const auto row = std::find(names.begin(), names.end(), kFiles[n]);
        ASSERT_NE(row, names.end());
        Select(view, {static_cast<int>(row - names.begin())});
        // The file goes after its row was selected and before it is opened, so the window still
        // lists it and has to notice the loss by itself.
        std::filesystem::remove(cuts + kFiles[n]);
        messages.clear();
        kOpeners[n]();
        EXPECT_EQ(messages, std::vector<std::string>{"The selected file has been deleted.\nClick OK to refresh the display"});
        EXPECT_TRUE(shellOpened.empty());
        // The test asks for no refresh itself; the window has to start one after the message, and
        // it must drop exactly one row.
        ASSERT_TRUE(WaitForRefresh(view));
        EXPECT_EQ(Names(view).size(), names.size() - 1) << kFiles[n];
    }
}

// The options hold printer or file, the layout, and whether all records are wanted. The first run
// asks for selected records with none selected, the second for all, where the empty selection no
// longer matters.
TEST_F(WaveLogWindowTest, PrintsToAPdfAndAbortsWithNoSelection)
{
    CWaveLogView& view = Open();
    const std::string pdf = folder.Path("log.pdf");
    printOptions = {true, WaveLogReports::kModeSimple, false};
    view.GetList()->DeselectAll();
    view.OnCommand(CWaveLogView::ID_PRINT);
    EXPECT_EQ(messages, std::vector<std::string>{"You must select records to print if you wish to print selected records"});
    EXPECT_EQ(printDialogs, 0) << "no job is started for an empty selection";

    messages.clear();
    printPdf = pdf;
    printOptions = {true, WaveLogReports::kModeCsv, true};
    view.OnCommand(CWaveLogView::ID_PRINT);
    EXPECT_EQ(messages, std::vector<std::string>{"Job sent to printer"});
    EXPECT_EQ(printDialogs, 1);
    // A PDF file begins with these five characters, so this shows that a document was written
    // without fixing its contents.
    EXPECT_EQ(TestFolder::Read(pdf).substr(0, 5), "%PDF-");
}

// Writes the report to a file, first with two rows and then with none. Unlike a printer job, the
// empty selection still produces a file, along with the message about selecting records.
TEST_F(WaveLogWindowTest, PrintsToAFileInEachLayout)
{
    CWaveLogView& view = Open();
    Select(view, {1, 3});
    saveAs = folder.Path("simple.txt");
    printOptions = {false, WaveLogReports::kModeSimple, false};
    view.OnCommand(CWaveLogView::ID_PRINT);
    std::vector<std::string> lines = FileLines(saveAs);
    // Header, blank line and two records make four lines; stopping here keeps the index accesses
    // below in range.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], WaveLogReports::HeaderLine(WaveLogReports::kModeSimple));
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2].substr(0, 6), "a1.wav");
    EXPECT_EQ(lines[3].substr(0, 6), "b1.wav");
    EXPECT_EQ(messages, std::vector<std::string>{"File Saved"});

    // With nothing selected the file holds the header only.
    messages.clear();
    view.GetList()->DeselectAll();
    saveAs = folder.Path("none.txt");
    view.OnCommand(CWaveLogView::ID_PRINT);
    EXPECT_EQ(FileLines(saveAs), (std::vector<std::string>{WaveLogReports::HeaderLine(WaveLogReports::kModeSimple), ""}));
    EXPECT_EQ(messages, std::vector<std::string>{"You must select records to print if you wish to print selected records"});
}

TEST_F(WaveLogWindowTest, ExportsTheFoldersIndexAsCsvWithTheLogTime)
{
    CWaveLogView& view = Open();
    saveAs = folder.Path("export.csv");
    view.OnCommand(CWaveLogView::ID_EXPORT_CSV);
    const std::vector<std::string> lines = FileLines(saveAs);
    // One header and nine records make ten lines.
    ASSERT_GE(lines.size(), 10u);
    // The header constant and the export lines end in a newline that the lines read back do not
    // have, so it is added before comparing.
    EXPECT_EQ(lines[0] + "\n", WaveLogReports::kCsvHeader);
    // The expected text is built from the first line of the folder's own index file, so the export
    // must keep the index's order at least for its first record.
    const std::vector<std::string> index = FileLines(cuts + CWaveLogIdxData::kIndexFileName);
    ASSERT_GE(index.size(), 1u);
    EXPECT_EQ(lines[1] + "\n", WaveLogReports::CsvExportLine(index[0]));
    EXPECT_TRUE(messages.empty());
}

TEST_F(WaveLogWindowTest, DiagnosticTimingShowsTheLastRefreshsBreakdown)
{
    CWaveLogView& view = Open();
    view.OnCommand(CWaveLogView::ID_DIAGNOSTIC_TIMING);
    ASSERT_EQ(captioned.size(), 1u);
    EXPECT_EQ(captioned[0].first, "Time Breakdown Of Last Refresh");
    // MatchesRegex has to fit the whole text. The first part takes in the earlier lines, so only
    // the closing total with one decimal is fixed and the measured times can vary.
    EXPECT_THAT(captioned[0].second, ::testing::MatchesRegex("(.|\n)*[0-9][0-9]\\.[0-9] Total\n?"));
}

// One flag is stored as off and the other is left out, so the dialog shows both how it reads a
// value and how it fills in a missing one. Accepting writes both flags to the settings and to the
// program.
TEST_F(WaveLogWindowTest, SetupDialogReadsAndWritesTheTwoRefreshFlags)
{
    theApp.m_iniCache.PutBool("MediaLog", "Refresh At Select Folder", false);
    CMediaLogSetupDlg dialog(main.centralWidget());
    EXPECT_EQ(dialog.windowTitle(), "MediaLog Setup");
    QCheckBox* pInitial = FindControl<QCheckBox>(dialog, CMediaLogSetupDlg::IDC_REFRESH_AT_INITIAL_DISPLAY);
    QCheckBox* pSelect = FindControl<QCheckBox>(dialog, CMediaLogSetupDlg::IDC_REFRESH_AT_SELECT_FOLDER);
    ASSERT_TRUE(pInitial && pSelect);
    EXPECT_TRUE(pInitial->isChecked()) << "missing: Yes, and created";
    EXPECT_EQ(theApp.m_iniCache.GetString("MediaLog", "Refresh At Initial Display", "", false), "Yes");
    EXPECT_FALSE(pSelect->isChecked());

    pInitial->setChecked(false);
    pSelect->setChecked(true);
    // DoModal blocks until the dialog closes, so the click on the accepting button is queued first
    // and runs once the dialog's event loop has started.
    QTimer::singleShot(0, &dialog, [&] { FindControl<QPushButton>(dialog, 1)->click(); });
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    EXPECT_EQ(theApp.m_iniCache.GetString("MediaLog", "Refresh At Initial Display", "", false), "No");
    EXPECT_EQ(theApp.m_iniCache.GetString("MediaLog", "Refresh At Select Folder", "", false), "Yes");
    // The program's own copies have to change as well, so the new choice counts without reading
    // the settings again.
    EXPECT_FALSE(theApp.m_bMediaLogRefreshAtInitialDisplay);
    EXPECT_TRUE(theApp.m_bMediaLogRefreshAtSelectFolder);
}

// The buttons form three groups: destination, layout and range. Choosing CSV also moves the
// destination to the file, but this link works only at the moment of the click, so the printer can
// be picked afterwards.
TEST_F(WaveLogWindowTest, PrintOptionsStartAtPrinterSimpleSelectedAndCsvSwitchesToAFile)
{
    using Dlg = CWaveLogPrintOptionDlg;
    Dlg dialog(main.centralWidget());
    EXPECT_EQ(dialog.windowTitle(), "Print Options");
    auto button = [&dialog](int nId) { return FindControl<QRadioButton>(dialog, nId); };
    // The ids come out in the order of this loop, not in the order of the clicks, which fixes the
    // order of the expected lists.
    auto checked = [&] {
        std::vector<int> ids;
        for (int nId : {Dlg::IDC_PRINTER, Dlg::IDC_FILE, Dlg::IDC_CSV, Dlg::IDC_DETAILED, Dlg::IDC_SIMPLE,
                        Dlg::IDC_SELECTED_LINES, Dlg::IDC_ENTIRE_BROWSER})
            if (button(nId) && button(nId)->isChecked())
                ids.push_back(nId);
        return ids;
    };
    EXPECT_EQ(checked(), (std::vector<int>{Dlg::IDC_PRINTER, Dlg::IDC_SIMPLE, Dlg::IDC_SELECTED_LINES}));

    button(Dlg::IDC_CSV)->click();
    EXPECT_EQ(checked(), (std::vector<int>{Dlg::IDC_FILE, Dlg::IDC_CSV, Dlg::IDC_SELECTED_LINES}));
    // A second click on a checked choice keeps it checked.
    button(Dlg::IDC_CSV)->click();
    EXPECT_EQ(checked(), (std::vector<int>{Dlg::IDC_FILE, Dlg::IDC_CSV, Dlg::IDC_SELECTED_LINES}));
    // The printer can be chosen again afterwards, the CSV layout stays.
    button(Dlg::IDC_PRINTER)->click();
    button(Dlg::IDC_ENTIRE_BROWSER)->click();
    EXPECT_EQ(checked(), (std::vector<int>{Dlg::IDC_PRINTER, Dlg::IDC_CSV, Dlg::IDC_ENTIRE_BROWSER}));

    // Leaves a final choice of printer, detailed layout and all records, so layout and range both
    // differ from the starting state when the results are read.
    button(Dlg::IDC_DETAILED)->click();
    // Queued ahead of the blocking DoModal call, which then runs the click.
    QTimer::singleShot(0, &dialog, [&] { FindControl<QPushButton>(dialog, 1)->click(); });
    ASSERT_EQ(dialog.DoModal(), QDialog::Accepted);
    EXPECT_TRUE(dialog.m_bPrinter);
    EXPECT_EQ(dialog.m_nMode, WaveLogReports::kModeDetailed);
    EXPECT_TRUE(dialog.m_bAllRecords);
}

TEST_F(WaveLogWindowTest, ACurrentDirOfNoneInAnyCaseCountsAsMissing)
{
    CIniCache& store = theApp.m_iniCache;
    // The frame's own section first, then the common one.
    store.PutString("CommonAudioLog", "CurrentDir", "NONE");
    CWaveLogView& none = Open();
    EXPECT_EQ(none.m_strCurrentFolder, "");
    EXPECT_EQ(none.GetRefreshWorker().GetLastRun(), 0) << "no refresh without a folder";
    EXPECT_EQ(none.GetList()->model()->rowCount(), 0);
    delete none.GetFrame();

    // The frame's own section now has a value, but one that counts as missing, so the folder must
    // come from the common section.
    store.PutString("Medialog0", "CurrentDir", "nOnE");
    store.PutString("CommonAudioLog", "CurrentDir", cuts);
    CWaveLogView& common = Open();
    EXPECT_EQ(common.m_strCurrentFolder, cuts);
    EXPECT_EQ(Names(common).size(), 9u);
}

// The first window finds no stored widths. The second reads a list that is one value short and has
// widths above 1000 on both sides of the point where the limit begins.
TEST_F(WaveLogWindowTest, ColumnWidthsAre100WithoutAStoredValueAndTheLastThreeAreHeldTo1000)
{
    auto widths = [](const CWaveLogView& view) {
        std::vector<int> shown;
        for (int n = 0; n < view.GetList()->model()->columnCount(); ++n)
            shown.push_back(view.GetList()->columnWidth(n));
        return shown;
    };
    CWaveLogView& first = Open();
    EXPECT_EQ(widths(first), std::vector<int>(24, 100));
    delete first.GetFrame();

    // 23 widths: the 21st is used as stored, the 22nd and 23rd are held to 1000, the 24th is missing.
    std::string stored = "1500,90";
    // Adds 18 widths to the first two; the three appended below bring the count to 23.
    for (int n = 2; n < 20; ++n)
        stored += ",100";
    stored += ",1500,1200,1500";
    // The word in the frame's own section counts as no value, so the widths are taken from the
    // common section.
    theApp.m_iniCache.PutString("Medialog0", "Columns", "None");
    theApp.m_iniCache.PutString("CommonAudioLog", "Columns", stored);
    std::vector<int> expected(24, 100);
    // The first column keeps 1500, so the limit does not apply to the whole list. At the end, 1200
    // and 1500 at positions 21 and 22 both become 1000, while position 23 has no stored value and
    // stays at 100.
    expected[0] = 1500;
    expected[1] = 90;
    expected[20] = 1500;
    expected[21] = 1000;
    expected[22] = 1000;
    CWaveLogView& second = Open();
    EXPECT_EQ(widths(second), expected);
}

// The settings choose the columns and name them by column number. With the switch on, labels from
// the editor take over for columns 15 and 2, while column 3 keeps its stored heading.
TEST_F(WaveLogWindowTest, HeadingsComeFromTheSettingsAndTheEditorsLabelsReplaceTheMarkedOnes)
{
    CIniCache& store = theApp.m_iniCache;
    store.PutInt("WaveLog Columns", "Column1", 15);
    store.PutInt("WaveLog Columns", "Column2", 2);
    store.PutInt("WaveLog Columns", "Column3", 3);
    // Zero ends the list of columns: the window shows three, not the usual 24.
    store.PutInt("WaveLog Columns", "Column4", 0);
    store.PutString("WaveLog Columns", "ColumnHeading15", "Performer");
    store.PutString("WaveLog Columns", "ColumnHeading2", "Title");
    store.PutString("WaveLog Columns", "ColumnHeading3", "Duration");
    // The editor fields are shared by the whole program. The destructor puts them back on every
    // way out of the test, including an early return from a failed assertion.
    struct LABELS_BACK
    {
        decltype(theApp.m_waveLogEditorFields) saved = theApp.m_waveLogEditorFields;
        ~LABELS_BACK() { theApp.m_waveLogEditorFields = saved; }
    } labelsBack;
    // The editor's fields in its own order: Description is its fourth, Artist its sixth.
    theApp.m_waveLogEditorFields[3].strLabel = "Spot Title";
    theApp.m_waveLogEditorFields[5].strLabel = "Band";

    const struct
    {
        bool bFromEditor;
        std::vector<std::string> headings;
    } kCases[] = {{false, {"Performer", "Title", "Duration"}}, {true, {"Band", "Spot Title", "Duration"}}};
    for (const auto& c : kCases)
    {
        store.PutBool("WaveLog Columns", "UseColumnHeadingsFromEditor", c.bFromEditor);
        CWaveLogView& view = Open();
        const QAbstractItemModel& model = *view.GetList()->model();
        std::vector<std::string> shown;
        for (int n = 0; n < model.columnCount(); ++n)
            shown.push_back(model.headerData(n, Qt::Horizontal).toString().toStdString());
        EXPECT_EQ(shown, c.headings) << "from the editor: " << c.bFromEditor;
        // Headings are worked out when a window opens, so the old window goes before the next case
        // changes the switch.
        delete view.GetFrame();
    }
}

// The widths are saved by a timer tick while the window is open, and the folder is found in the
// settings after closing. Both land in the common section, from which a later window can start.
TEST_F(WaveLogWindowTest, ClosingKeepsTheFolderAndColumnWidthsForTheNextWindow)
{
    CWaveLogView& view = Open();
    view.GetList()->setColumnWidth(0, 180);
    view.OnTimer();
    const std::string stored = theApp.m_iniCache.GetString("Medialog0", "Columns", "", false);
    EXPECT_EQ(stored.substr(0, 8), "180,100,");
    // The same list is written to the frame's section and to the common one.
    EXPECT_EQ(theApp.m_iniCache.GetString("CommonAudioLog", "Columns", "", false), stored);
    delete view.GetFrame();
    EXPECT_EQ(theApp.m_pMediaLogTemplate->GetDocumentCount(), 0);
    EXPECT_EQ(theApp.m_iniCache.GetString("CommonAudioLog", "CurrentDir", "", false), cuts);

    CWaveLogView& second = Open();
    EXPECT_EQ(second.GetList()->columnWidth(0), 180);
}

// The first run is held inside its scan while a second one is requested. The first must then end
// as stopped, and the second must run in full afterwards, never both at once.
TEST_F(WaveLogWindowTest, ARefreshAskedForDuringARefreshStopsItsScanAndRunsAfterIt)
{
    CWaveLogView& view = Open();
    std::mutex mutex;
    std::condition_variable changed;
    bool bHeld = false;
    bool bOpen = false;
    // These are touched by the hook on the worker thread and by the test, hence the atomics; the
    // two plain flags are guarded by the mutex.
    std::atomic<int> nLoads{0};
    std::atomic<bool> bHold{true};
    // The second run starts once the window has shown the first.
    std::atomic<CWaveLogIdxData::ScanStatus> firstScan{CWaveLogIdxData::ScanStatus::NotRun};
    view.GetRefreshWorker().SetStepHook([&](int nStep) {
        // The load step opens each run, so the second load is the moment to look at what the
        // window kept of the first. The count rises only on load steps, because the left side is
        // tested first.
        if (nStep == CWaveLogRefresh::kStepLoad && ++nLoads == 2)
            firstScan = view.GetLastScanStatus();
        // The exchange is reached only on a scan step, so a load step cannot use up the hold. It
        // is true once, which lets the second run's scan pass freely.
        if (nStep != CWaveLogRefresh::kStepScan || !bHold.exchange(false))
            return;
        std::unique_lock lock(mutex);
        bHeld = true;
        // Waiting gives up the mutex so that the test can see bHeld and set bOpen. The time limit
        // keeps a failed test from hanging the worker.
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return bOpen; });
    });
    view.OnRefresh();
    // The second request must come while the first run is really inside its scan, so the test goes
    // on only when the hook reports that it is waiting.
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard lock(mutex);
        return bHeld;
    }));
    view.OnRefresh();
    view.OnTimer();
    EXPECT_TRUE(view.IsBusy()) << "the running refresh is not cut off";
    {
        // Setting the flag under the mutex means the worker cannot check it, miss the change and
        // then sleep through the notification.
        std::lock_guard lock(mutex);
        bOpen = true;
    }
    changed.notify_all();
    ASSERT_TRUE(WaitForRefresh(view));
    EXPECT_EQ(nLoads.load(), 2) << "the second request ran once the first had ended";
    EXPECT_EQ(firstScan.load(), CWaveLogIdxData::ScanStatus::Stopped) << "the first scan was aborted";
    EXPECT_EQ(view.GetLastScanStatus(), CWaveLogIdxData::ScanStatus::Complete);
    EXPECT_EQ(Names(view).size(), 9u);
}

// Saves an unusual font once and then opens two windows in turn. Each must show it and leave the
// stored text as it was, so that reading and writing back does not change the font step by step.
TEST_F(WaveLogWindowTest, TheListFontComesBackUnchangedInEveryWindowOpenedAfter)
{
    auto storedFont = [] {
        return theApp.m_iniCache.GetString("CommonWaveLog", "FontData", "", false) + "|" +
               theApp.m_iniCache.GetString("CommonWaveLog", "FontName", "", false);
    };
    CWaveLogView& first = Open();
    QFont chosen("DejaVu Sans");
    // The size is given in pixels, and it has to come back as pixels; a font set in points would
    // report -1 here.
    chosen.setPixelSize(17);
    chosen.setBold(true);
    chosen.setItalic(true);
    dynamic_cast<CWaveLogDoc*>(first.GetDocument())->SetWindowFont(chosen);
    const std::string stored = storedFont();
    delete first.GetFrame();

    for (int nWindow = 0; nWindow < 2; ++nWindow)
    {
        CWaveLogView& view = Open();
        const QFont shown = view.GetList()->font();
        EXPECT_EQ(shown.pixelSize(), 17);
        EXPECT_TRUE(shown.bold());
        EXPECT_TRUE(shown.italic());
        EXPECT_EQ(shown.family(), "DejaVu Sans");
        EXPECT_EQ(storedFont(), stored) << "window " << nWindow;
        delete view.GetFrame();
    }
}

// A refresh whose worker has ended but whose done notice the window has not handled yet: the
// test runs no events until it has acted in that gap.
class WaveLogHandOverTest : public WaveLogWindowTest
{
protected:
    // Brings the view into the gap between the two busy states: the worker is finished, but the
    // view stays busy until it handles the done notice. Callers need ASSERT_NO_FATAL_FAILURE,
    // because a failed assertion here only leaves this helper.
    void FinishARefreshUnseen(CWaveLogView& view)
    {
        view.OnRefresh();
        // No events are processed here that could deliver a timer tick, so the tick is made by
        // hand to start the requested run.
        view.OnTimer();
        ASSERT_TRUE(view.IsBusy()) << "the refresh started"; // its worker may be done already
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Plain sleeping is needed for the wait; processing events would deliver the notice and
        // close the gap under test.
        while (view.GetRefreshWorker().IsBusy() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_FALSE(view.GetRefreshWorker().IsBusy());
        ASSERT_TRUE(view.IsBusy()) << "its result is not shown yet";
    }
    // Looks in the view's index and not in the list rows, so the answer does not depend on what
    // the list shows. The name must match exactly, and an empty index gives false.
    static bool HasRecord(const CWaveLogView& view, const std::string& name)
    {
        const CWaveLogIdxData& index = *view.GetIndex();
        for (int n = 0; n < index.GetRecordCount(); ++n)
            if (index.GetRecordAt(n)->strFileName == name)
                return true;
        return false;
    }
};

// The new file is in the worker's finished result but not yet in the index on show. A sort at this
// point would work on the old index, so the click is refused and the description order stays.
TEST_F(WaveLogHandOverTest, AHeaderClickBeforeTheRefreshIsShownWaitsAndTheRescannedIndexIsShown)
{
    CWaveLogView& view = Open();
    folder.Wave("cuts/d1.wav", "Music", "08", 8000, 8000);
    ASSERT_NO_FATAL_FAILURE(FinishARefreshUnseen(view));
    ClickHeader(view, 0);
    ASSERT_EQ(captioned.size(), 1u) << "the click is refused until the list is loaded";
    EXPECT_EQ(captioned[0].first, "Error");
    ASSERT_TRUE(WaitForRefresh(view));
    EXPECT_EQ(Names(view).size(), 10u);
    EXPECT_TRUE(HasRecord(view, "d1.wav"));
    EXPECT_EQ(Pane(view, CWaveLogFrame::ID_INDICATOR_SORT), "Current Sort: Description<Ascending>");
}

// The file is made after the scan has ended, so the worker's result cannot contain it. It can only
// be found if the update outlasts the change to the new index; applied to the old one alone, it
// would vanish.
TEST_F(WaveLogHandOverTest, AFileUpdateBeforeTheRefreshIsShownGoesIntoTheRescannedIndex)
{
    CWaveLogView& view = Open();
    ASSERT_NO_FATAL_FAILURE(FinishARefreshUnseen(view));
    folder.Wave("cuts/e1.wav", "Music", "09", 8000, 8000);
    view.UpdateRecordFromFile(cuts + "e1.wav");
    ASSERT_TRUE(WaitForRefresh(view));
    EXPECT_TRUE(HasRecord(view, "e1.wav")) << "the update is applied to the index the list shows";
}

// Leaves the done notice of one run in the event queue while the window waits for another. The
// window must tell the two apart, or it would end its wait with its own run still loading.
TEST_F(WaveLogHandOverTest, ANoticeOfAnEarlierRunLeavesTheWindowWaitingForItsOwn)
{
    CWaveLogView& view = Open();
    std::atomic<bool> bHold{false};
    std::atomic<bool> bHeld{false};
    std::atomic<bool> bOpen{false};
    view.GetRefreshWorker().SetStepHook([&](int nStep) {
        // The hold is off for the first run, which passes straight through, and is switched on
        // only after that run has ended.
        if (nStep != CWaveLogRefresh::kStepLoad || !bHold)
            return;
        bHeld = true;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!bOpen && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    // The worker's result of a run the window has not started itself.
    WAVE_LOG_REFRESH_REQUEST request;
    request.strFolder = cuts;
    ASSERT_TRUE(view.GetRefreshWorker().Start(request));
    // Waits for the worker without processing events, so the notice of this run stays queued until
    // the window has started its own.
    view.GetRefreshWorker().Wait();
    bHold = true;
    view.OnRefresh();
    view.OnTimer();
    ASSERT_TRUE(WaitUntil([&] { return bHeld.load(); }));
    // Delivers what is still queued while the window's own run is held at its load step, so no
    // notice of that run can be among it.
    QApplication::processEvents();
    EXPECT_TRUE(view.IsRefreshing()) << "the stale notice did not end the wait";
    bOpen = true;
    ASSERT_TRUE(WaitForRefresh(view));
    EXPECT_EQ(Names(view).size(), 9u);
}

// A request to redraw is a flag that the next tick serves and clears. The redraw must bring back
// all selected rows, and the first of them, row 3, remains the current file.
TEST_F(WaveLogWindowTest, ARedrawRequestKeepsTheSelectedRows)
{
    CWaveLogView& view = Open();
    Select(view, {3, 5});
    view.m_bRedrawRequest = true;
    view.OnTimer();
    EXPECT_FALSE(view.m_bRedrawRequest);
    EXPECT_EQ(view.GetList()->SelectedRows(), (std::vector<int>{3, 5}));
    EXPECT_EQ(view.GetCurrentFileName(), Names(view)[3]);
}

// The frame takes its starting folder from the login file, but changes of folder and width must go
// to the user's default file, in the frame's section as well as the common one.
TEST_F(WaveLogWindowTest, TheFolderAndWidthsAreWrittenToTheUserFileWhenTheFrameReadsAnother)
{
    // The secure start-up: the frames read a login file of their own.
    CIniCache& store = theApp.m_iniCache;
    const std::string login = folder.Path("settings/") + "login.ini";
    theApp.m_strSecondIni = login;
    // Access by file index names one exact file, so each check shows where a value was stored and
    // not just what a combined lookup would return.
    const int nLogin = store.GetFileIndex(login);
    const int nUser = store.GetFileIndex(store.m_strDefaultFile);
    // The folder is put only in the login file for this test, so that is where the frame is meant
    // to find it.
    store.PutStringByFileIndex(nLogin, "CommonAudioLog", "CurrentDir", cuts);
    CWaveLogView& view = Open();
    ASSERT_EQ(view.GetFrame()->GetIniFileName(), login);

    folder.File("other/notes.txt", "notes");
    const std::string other = folder.Path("other/");
    // Moves away from the stored folder, so a write to the wrong file would replace the login
    // file's value and be seen below.
    view.SelectFolder(other);
    view.GetList()->setColumnWidth(0, 180);
    view.OnTimer();
    auto value = [&store](int nFile, const char* section, const char* key) {
        return store.GetStringByFileIndex(nFile, section, key, "", false);
    };
    EXPECT_EQ(value(nUser, "CommonAudioLog", "CurrentDir"), other);
    EXPECT_EQ(value(nUser, "CommonAudioLog", "Columns").substr(0, 4), "180,");
    EXPECT_EQ(value(nUser, "Medialog0", "Columns").substr(0, 4), "180,");
    EXPECT_EQ(value(nLogin, "CommonAudioLog", "CurrentDir"), cuts) << "the login file is only read";
    // The empty default comes back when a key is absent, so these checks show that no widths were
    // added to the login file.
    EXPECT_EQ(value(nLogin, "CommonAudioLog", "Columns"), "");
    EXPECT_EQ(value(nLogin, "Medialog0", "Columns"), "");
}
