/*
 * Checks a list of audio files through its texts, its selection and the pixels it paints. The
 * fixture gives the list a palette of known colours and three columns; AddRow appends a row with a
 * found flag, and RowColour grabs the viewport to see the background that this flag and the
 * selection lead to. Drops are sent to the viewport as events, and the rows they add have to keep
 * the flags in step with the row numbers. The last test compares a painted cell with a picture of
 * the same text drawn by hand.
 */
#include "ui/controls/CQVListView.h"
#include "ui/controls/CWaveListCtrl.h"
#include "ui/controls/CutCellText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <climits>

namespace
{
// Both colours differ from each other and from the red of a flagged row, so one pixel tells the
// state of a row.
const QColor kHighlight(0, 0, 160);
const QColor kBase(250, 250, 250);

class WaveListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QPalette pal = m_list.palette();
        pal.setColor(QPalette::Highlight, kHighlight);
        pal.setColor(QPalette::HighlightedText, Qt::white);
        pal.setColor(QPalette::Base, kBase);
        pal.setColor(QPalette::Text, Qt::black);
        m_list.setPalette(pal);
        m_list.resize(400, 200);
        m_list.InsertColumn(0, "File", 200);
        m_list.InsertColumn(1, "Title", 100);
        m_list.InsertColumn(4, "Number", 60); // held to the end: column 2
    }

    int AddRow(const QString& strText, unsigned char nFlag)
    {
        LVITEM item;
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = m_list.GetItemCount();
        item.strText = strText;
        // Starts at 100, so an inserted row can be told from a dropped one, whose value is 0.
        item.lParam = 100 + item.iItem;
        return m_list.InsertItem(item, nFlag);
    }

    QColor RowColour(int nRow)
    {
        // The list is not shown, so its layout has to be brought up to date before a row's
        // rectangle is asked for.
        m_list.doItemsLayout();
        const QRect rc = m_list.visualItemRect(m_list.topLevelItem(nRow));
        // x = 190 is near the right end of the 200 pixel first column, clear of a short file name,
        // so the pixel is background.
        return m_list.viewport()->grab().toImage().pixelColor(190, rc.center().y());
    }

    CWaveListCtrl m_list;
};
} // namespace

TEST_F(WaveListTest, RowsWithFlagZeroAreRedUnlessSelected)
{
    AddRow("found.wav", 1);
    AddRow("missing.wav", 0);
    EXPECT_EQ(RowColour(0), kBase);
    EXPECT_EQ(RowColour(1), QColor(255, 0, 0));

    m_list.SelectItem(1);
    EXPECT_EQ(RowColour(1), kHighlight);
    m_list.clearSelection();
    EXPECT_EQ(RowColour(1), QColor(255, 0, 0));
}

TEST_F(WaveListTest, DroppedFilesKeepTheirWholePathAndCountAsFound)
{
    AddRow("first.wav", 0);
    const QString longPath = "/audio/" + QString(90, 'x') + "/Morning Drive.wav";
    m_list.setAcceptDrops(true); // the owner's choice
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(longPath), QUrl::fromLocalFile("/audio/b.mp3")});
    // A drag enters a widget before it drops there, so the drop is sent second.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_list.viewport(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_list.viewport(), &drop);
    ASSERT_EQ(m_list.GetItemCount(), 3);
    EXPECT_EQ(m_list.GetColumn0Text(1), longPath);
    EXPECT_EQ(m_list.GetColumn0Text(2), "/audio/b.mp3");
    LVITEM info;
    ASSERT_TRUE(m_list.GetItemInfo(1, info));
    EXPECT_EQ(info.lParam, 0);

    // If the dropped rows had no flags of their own, this 0 could belong to one of them and the
    // wrong row would turn red.
    AddRow("last.wav", 0); // its flag goes to index 3
    EXPECT_EQ(RowColour(1), kBase);
    EXPECT_EQ(RowColour(2), kBase);
    EXPECT_EQ(RowColour(3), QColor(255, 0, 0));
}

TEST_F(WaveListTest, ColumnTextsItemInfoAndNumbers)
{
    AddRow("a.wav", 1);
    // The list has columns 0 to 2 so far; these two calls add 3 and 4. GetItemNumber below finds
    // its 42 in column 4, past the leading blanks.
    m_list.InsertColumn(3, "Length", 40);
    m_list.InsertColumn(4, "Cut", 40);
    m_list.SetItemText(0, 1, "Title");
    m_list.SetItemText(0, 4, "  42 cuts");
    EXPECT_EQ(m_list.GetColumn0Text(0), "a.wav");
    EXPECT_EQ(m_list.GetColumn1Text(0), "Title");
    EXPECT_EQ(m_list.GetItemNumber(0), 42);

    m_list.SelectItem(0);
    LVITEM info;
    ASSERT_TRUE(m_list.GetItemInfo(0, info));
    EXPECT_EQ(info.strText, "a.wav");
    EXPECT_EQ(info.lParam, 100);
    EXPECT_EQ(info.state, unsigned(LVIS_SELECTED | LVIS_FOCUSED));

    struct Case
    {
        const char* text;
        int n;
    };
    // Reading stops at the first character that is no digit, and no digits give 0. Numbers beyond
    // an int end at the limit of their sign; the last one is too large even for a signed 64-bit
    // integer.
    const Case cases[] = {{"17", 17}, {"-7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0},
                          {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
                          {"12345678901234567890", INT_MAX}};
    for (const Case& c : cases)
        EXPECT_EQ(LeadingInteger(c.text), c.n) << c.text;
}

TEST_F(WaveListTest, SelectedAndFocusedRows)
{
    for (const char* name : {"a", "b", "c"})
        AddRow(name, 1);
    // NoUpdate moves the current row without selecting it, so the focused and the selected row can
    // be told apart.
    m_list.selectionModel()->setCurrentIndex(m_list.model()->index(1, 0), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(m_list.GetSelectedItem(false), -1);
    EXPECT_EQ(m_list.GetSelectedItem(true), 1);

    m_list.SelectItem(2);
    EXPECT_EQ(m_list.GetSelectedItem(false), 2);
    // With three rows, -1 and 3 are out of range; both calls must leave selection and current row
    // alone.
    m_list.SelectItem(-1);
    m_list.SelectItem(3);
    EXPECT_EQ(m_list.GetSelectedItem(false), 2);
    EXPECT_EQ(m_list.currentIndex().row(), 2);
    m_list.SelectItem(0); // others keep their state
    // Rows 0 and 2 are both selected now, and the lower one is returned.
    EXPECT_EQ(m_list.GetSelectedItem(false), 0);
    EXPECT_TRUE(m_list.topLevelItem(2)->isSelected());

    CQVListView view;
    view.GetListCtrl().InsertColumn(0, "Name", 100);
    LVITEM item;
    item.mask = LVIF_TEXT;
    item.strText = "one";
    view.GetListCtrl().InsertItem(item);
    EXPECT_EQ(view.GetFirstSelectedItem(), -1);
    view.GetListCtrl().SelectItem(0);
    EXPECT_EQ(view.GetFirstSelectedItem(), 0);
}

TEST_F(WaveListTest, CellTextThatDoesNotFitIsDrawnCut)
{
    const QString text = "A running order item with a title far too long for its cell";
    AddRow("x", 1);
    m_list.SetItemText(0, 1, text);
    m_list.doItemsLayout();
    const QRect rcRow = m_list.visualItemRect(m_list.topLevelItem(0));
    // The second column starts where the 200 pixel first one ends and is 100 wide.
    const QRect rcCell(200, rcRow.top(), 100, rcRow.height());

    const QFontMetrics metrics(m_list.font());
    const QString cut = CutCellText(text, 100, [&](const QString& s) { return metrics.horizontalAdvance(s); });
    // If the text fitted, the cut and the full text would be equal and the comparisons below would
    // prove nothing.
    ASSERT_NE(cut, text);

    // The same text painted by hand where the list paints it.
    auto paintCell = [&](const QString& shown) {
        QImage image(rcCell.size(), QImage::Format_RGB32);
        image.fill(kBase);
        QPainter painter(&image);
        painter.setFont(m_list.font());
        painter.setPen(Qt::black);
        // The list leaves 2 pixels free to the left of the text.
        painter.drawText(QRect(QPoint(0, 0), rcCell.size()).adjusted(2, 0, 0, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        return image;
    };
    // Both pictures need the same pixel format to compare equal.
    const QImage drawn = m_list.viewport()->grab().toImage().copy(rcCell).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(drawn, paintCell(cut));
    EXPECT_NE(drawn, paintCell(text));
}
