/*
 * Shows the 100 segments of a file header in a list and keeps the header, the list's texts and the
 * edits under the list together. DoModal runs OnInitDialog, which fills the rows from the header
 * and marks the selected one; ShowSelected then carries the marked row to the edits. Typing goes
 * the other way, into the row and, for the two times, at once into the header as well. OnOK writes
 * the rows of an editable list back to the header and hands the mark out in m_nSelected.
 * m_bFilling is up while the code itself moves the mark or fills edits, so that the handlers
 * ignore it.
 */
#include "video/ui/CSegmentDlg.h"

#include "audio/CAudioFileHeader.h"
#include "core/settings/CIniCache.h"
#include "core/DateText.h"
#include "ui/controls/BuddyLabel.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <cstdlib>

namespace
{

// The values are column numbers of the list, so their order must match the header labels and the
// places in m_nColumnWidth and kDefaultWidths.
enum
{
    kColIndex,
    kColName,
    kColStart,
    kColEnd,
    kColFirst,
    kColLast,
};

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

} // namespace

CSegmentDlg::CSegmentDlg(QWidget* pParent, CIniCache* pSettings) : QDialog(pParent), m_pSettings(pSettings)
{
    setWindowTitle("Segment");
    auto* pLayout = new QVBoxLayout(this);
    m_pHeadingLabel = new QLabel(this);
    pLayout->addWidget(m_pHeadingLabel);
    m_pList = new QTreeWidget(this);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setHeaderLabels({"#", "Name", "Start", "End", "First Frame", "Last Frame"});
    pLayout->addWidget(m_pList);

    auto* pSelected = new QGroupBox("Selected Segment", this);
    auto* pSelectedGrid = new QGridLayout(pSelected);
    m_pName = new QLineEdit(pSelected);
    m_pStart = new QLineEdit(pSelected);
    m_pEnd = new QLineEdit(pSelected);
    pSelectedGrid->addWidget(BuddyLabel("&Name:", m_pName), 0, 0);
    pSelectedGrid->addWidget(m_pName, 0, 1);
    pSelectedGrid->addWidget(BuddyLabel("&Start:", m_pStart), 1, 0);
    pSelectedGrid->addWidget(m_pStart, 1, 1);
    pSelectedGrid->addWidget(BuddyLabel("&End:", m_pEnd), 2, 0);
    pSelectedGrid->addWidget(m_pEnd, 2, 1);
    pLayout->addWidget(pSelected);

    auto* pClip = new QGroupBox("Clipboard Segment", this);
    auto* pClipGrid = new QGridLayout(pClip);
    m_pClipName = new QLineEdit(pClip);
    m_pClipStart = new QLineEdit(pClip);
    m_pClipEnd = new QLineEdit(pClip);
    // These edits only display the m_strClip strings. OnPaste reads the strings, so a change made
    // to the edits alone would not be pasted.
    for (QLineEdit* pEdit : {m_pClipName, m_pClipStart, m_pClipEnd})
        pEdit->setReadOnly(true);
    m_pCopy = new QPushButton("Cop&y", pClip);
    m_pPaste = new QPushButton("&Paste", pClip);
    // M, T and D are the access keys here because the upper group already uses N, S and E in the
    // same window.
    pClipGrid->addWidget(BuddyLabel("Na&me:", m_pClipName), 0, 0);
    pClipGrid->addWidget(m_pClipName, 0, 1);
    pClipGrid->addWidget(BuddyLabel("S&tart:", m_pClipStart), 1, 0);
    pClipGrid->addWidget(m_pClipStart, 1, 1);
    pClipGrid->addWidget(BuddyLabel("En&d:", m_pClipEnd), 2, 0);
    pClipGrid->addWidget(m_pClipEnd, 2, 1);
    pClipGrid->addWidget(m_pCopy, 3, 0);
    pClipGrid->addWidget(m_pPaste, 3, 1);
    pLayout->addWidget(pClip);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CSegmentDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The mark follows the current row, whether the mouse or the arrow keys moved it.
    connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* pItem) {
        // Clearing the list and the moves made by OnClickRow emit this signal too; m_bFilling
        // keeps them out. The item is null when the list is left without a current row.
        if (!m_bFilling && pItem)
            OnClickRow(m_pList->indexOfTopLevelItem(pItem));
    });
    // Qt emits textEdited for typing but not for setText, so filling the edits in ShowSelected
    // does not come back as an edit.
    connect(m_pName, &QLineEdit::textEdited, this, &CSegmentDlg::OnNameChanged);
    connect(m_pStart, &QLineEdit::textEdited, this, &CSegmentDlg::OnStartChanged);
    connect(m_pEnd, &QLineEdit::textEdited, this, &CSegmentDlg::OnEndChanged);
    connect(m_pCopy, &QPushButton::clicked, this, &CSegmentDlg::OnCopy);
    connect(m_pPaste, &QPushButton::clicked, this, &CSegmentDlg::OnPaste);
}

// The fill runs here and not in the constructor, because the caller sets the header, heading, flag
// and index between the two.
int CSegmentDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

// The frame rate times 1000, as the time conversions take it. Without a header, or with a rate of
// 0 or less in it, 29970 stands in, which is 29.97 frames a second.
int CSegmentDlg::Rate() const
{
    return m_pHeader && m_pHeader->FrameRateX1000 > 0 ? m_pHeader->FrameRateX1000 : 29970;
}

std::string CSegmentDlg::FullTime(int64_t ms) const
{
    // The time edits always hold frames, also on a whole second.
    std::string text = FormatDuration(ms, true, 0, true, Rate());
    // A text that comes back without a frame part gets one: 00:01:05 becomes 00:01:05;00.
    if (text.find(';') == std::string::npos)
        text += ";00";
    return text;
}

// Copies one header segment into its row, which must already be in the list. A time of 0 is shown
// as an empty text, and RowIsEmpty and OnOK read an empty text as "no time" or 0 in turn.
void CSegmentDlg::FillRow(int nRow)
{
    const AUDIO_SEGMENT& segment = m_pHeader->Segments[static_cast<size_t>(nRow)];
    QTreeWidgetItem* pItem = m_pList->topLevelItem(nRow);
    const auto shortTime = [this](int64_t ms) {
        return ms == 0 ? std::string() : FormatDuration(ms, false, 0, true, Rate());
    };
    pItem->setText(kColIndex, Q(fmt::sprintf("%d", nRow)));
    pItem->setText(kColName, Q(segment.SegmentName));
    pItem->setText(kColStart, Q(shortTime(segment.SegmentStartInMS)));
    pItem->setText(kColEnd, Q(shortTime(segment.SegmentEndInMS)));
    pItem->setText(kColFirst, Q(fmt::sprintf("%d", segment.SegmentFirstFrame)));
    pItem->setText(kColLast, Q(fmt::sprintf("%d", segment.SegmentLastFrame)));
}

void CSegmentDlg::OnInitDialog()
{
    if (m_nSelected < 0 || m_nSelected >= kRows)
        m_nSelected = 0;
    m_pHeadingLabel->setText(Q(m_strHeading));
    m_pClipName->setText(Q(m_strClipName));
    m_pClipStart->setText(Q(m_strClipStart));
    m_pClipEnd->setText(Q(m_strClipEnd));
    if (m_pSettings)
        for (size_t k = 0; k < m_nColumnWidth.size(); ++k)
            m_nColumnWidth[k] =
                m_pSettings->GetInt(kWidthSection, fmt::sprintf("Width_%d", static_cast<int>(k) + 1), kDefaultWidths[k], true);
    if (!m_pHeader)
        return;
    // Row 0 is rewritten at each opening, whatever the header held: for a LengthInMS of 60000 it
    // runs from 0 to 60000.
    AUDIO_SEGMENT& whole = m_pHeader->Segments[0];
    whole.SegmentName = "Entire File";
    whole.SegmentStartInMS = 0;
    whole.SegmentEndInMS = m_pHeader->LengthInMS;
    m_bFilling = true;
    m_pList->clear();
    for (size_t k = 0; k < m_nColumnWidth.size(); ++k)
    {
        // A width of 0 hides the column. The defaults hide both frame columns, but their texts
        // must still be filled, since ShowSelected and OnOK read the frame numbers from them.
        m_pList->setColumnWidth(static_cast<int>(k), m_nColumnWidth[k]);
        m_pList->setColumnHidden(static_cast<int>(k), m_nColumnWidth[k] == 0);
    }
    for (int n = 0; n < kRows; ++n)
    {
        m_pList->addTopLevelItem(new QTreeWidgetItem());
        FillRow(n);
    }
    for (QLineEdit* pEdit : {m_pStart, m_pEnd})
        pEdit->setPlaceholderText("00:00:00;00");
    if (DropFromCache)
        DropFromCache(m_pHeader->Path);
    m_nMark = m_nSelected;
    m_pList->setCurrentItem(m_pList->topLevelItem(m_nMark));
    m_bFilling = false;
    // The mark was set with m_bFilling up, so the list's signal did nothing and the edits have to
    // be filled by this call.
    ShowSelected();
}

// Looks at the texts, not the header, so a segment without a name whose two times are 0 counts as
// empty. Row 0 always has its name and never does.
bool CSegmentDlg::RowIsEmpty(int nRow) const
{
    const QTreeWidgetItem* pItem = m_pList->topLevelItem(nRow);
    return pItem->text(kColName).isEmpty() && pItem->text(kColStart).isEmpty() && pItem->text(kColEnd).isEmpty();
}

// Fills the edits from the marked row. The times are worked out from the frame columns, not from
// the shorter time texts, so that the edits show the frames too. An empty frame text counts as
// frame 0.
void CSegmentDlg::ShowSelected()
{
    const QTreeWidgetItem* pItem = m_pList->topLevelItem(m_nMark);
    if (!pItem)
        return;
    m_bFilling = true;
    m_pName->setText(pItem->text(kColName));
    const auto frameOf = [pItem](int column) {
        const QString text = pItem->text(column);
        return text.isEmpty() ? 0 : std::atoi(S(text).c_str());
    };
    m_nFirstFrame = frameOf(kColFirst);
    m_nLastFrame = frameOf(kColLast);
    m_pStart->setText(Q(FullTime(FramesToMs(m_nFirstFrame, Rate()))));
    m_pEnd->setText(Q(FullTime(FramesToMs(m_nLastFrame, Rate()))));
    // Row 0 stays locked even in an editor; the handlers repeat this test, because they can also
    // be called directly.
    const bool bWritable = m_nMark != 0 && m_bEditable;
    for (QLineEdit* pEdit : {m_pName, m_pStart, m_pEnd})
        pEdit->setReadOnly(!bWritable);
    m_pPaste->setEnabled(bWritable);
    m_bFilling = false;
}

void CSegmentDlg::OnClickRow(int nRow)
{
    if (nRow < 0 || nRow >= kRows)
        return;
    // Puts back the value m_bFilling had before, rather than false, so that a call made during a
    // fill does not end the fill's protection early.
    const auto markRow = [this](int n) {
        const bool bFilling = m_bFilling;
        m_bFilling = true;
        m_pList->setCurrentItem(m_pList->topLevelItem(n));
        m_bFilling = bFilling;
    };
    // A picker refuses an empty segment: the current row has already moved by then, so it is sent
    // back to the old mark. An editor accepts empty rows, as that is where new segments are typed.
    if (!m_bEditable && RowIsEmpty(nRow))
    {
        markRow(m_nMark);
        return;
    }
    m_nMark = nRow;
    markRow(m_nMark);
    ShowSelected();
}

// Only the row's text changes here; the header gets the name in OnOK, or at once in OnPaste.
void CSegmentDlg::OnNameChanged()
{
    if (m_bFilling || m_nMark == 0 || !m_bEditable)
        return;
    m_pList->topLevelItem(m_nMark)->setText(kColName, m_pName->text());
}

// Runs on each keystroke, so half-typed times are parsed as well. The header takes the parsed time
// and its frame number, while the row keeps the text exactly as typed for OnOK to parse again.
void CSegmentDlg::OnStartChanged()
{
    if (m_bFilling || m_nMark == 0 || !m_bEditable || !m_pHeader)
        return;
    AUDIO_SEGMENT& segment = m_pHeader->Segments[static_cast<size_t>(m_nMark)];
    segment.SegmentStartInMS = ParseDurationMs(S(m_pStart->text()), Rate());
    segment.SegmentFirstFrame = static_cast<int32_t>(MsToFrames(segment.SegmentStartInMS, Rate()));
    QTreeWidgetItem* pItem = m_pList->topLevelItem(m_nMark);
    pItem->setText(kColStart, m_pStart->text());
    pItem->setText(kColFirst, Q(fmt::sprintf("%d", segment.SegmentFirstFrame)));
}

void CSegmentDlg::OnEndChanged()
{
    if (m_bFilling || m_nMark == 0 || !m_bEditable || !m_pHeader)
        return;
    AUDIO_SEGMENT& segment = m_pHeader->Segments[static_cast<size_t>(m_nMark)];
    segment.SegmentEndInMS = ParseDurationMs(S(m_pEnd->text()), Rate());
    segment.SegmentLastFrame = static_cast<int32_t>(MsToFrames(segment.SegmentEndInMS, Rate()));
    QTreeWidgetItem* pItem = m_pList->topLevelItem(m_nMark);
    pItem->setText(kColEnd, m_pEnd->text());
    pItem->setText(kColLast, Q(fmt::sprintf("%d", segment.SegmentLastFrame)));
}

void CSegmentDlg::OnCopy()
{
    if (!m_pHeader)
        return;
    const AUDIO_SEGMENT& segment = m_pHeader->Segments[static_cast<size_t>(m_nMark)];
    // The name comes from the row because OnNameChanged does not write it to the header. The times
    // can come from the header, which follows each keystroke.
    m_strClipName = S(m_pList->topLevelItem(m_nMark)->text(kColName));
    m_strClipStart = segment.SegmentStartInMS == 0 ? std::string() : FullTime(segment.SegmentStartInMS);
    m_strClipEnd = segment.SegmentEndInMS == 0 ? std::string() : FullTime(segment.SegmentEndInMS);
    m_pClipName->setText(Q(m_strClipName));
    m_pClipStart->setText(Q(m_strClipStart));
    m_pClipEnd->setText(Q(m_strClipEnd));
}

// Writes the clipboard strings to the marked segment, an empty time as 0, and works out the frames
// from the times. FillRow then redraws the row from the header, so the header must be complete
// before it.
void CSegmentDlg::OnPaste()
{
    if (!m_pHeader || m_nMark == 0 || !m_bEditable)
        return;
    AUDIO_SEGMENT& segment = m_pHeader->Segments[static_cast<size_t>(m_nMark)];
    segment.SegmentName = m_strClipName;
    segment.SegmentStartInMS = m_strClipStart.empty() ? 0 : ParseDurationMs(m_strClipStart, Rate());
    segment.SegmentEndInMS = m_strClipEnd.empty() ? 0 : ParseDurationMs(m_strClipEnd, Rate());
    segment.SegmentFirstFrame = static_cast<int32_t>(MsToFrames(segment.SegmentStartInMS, Rate()));
    segment.SegmentLastFrame = static_cast<int32_t>(MsToFrames(segment.SegmentEndInMS, Rate()));
    m_bFilling = true;
    m_pName->setText(Q(m_strClipName));
    m_pStart->setText(Q(m_strClipStart));
    m_pEnd->setText(Q(m_strClipEnd));
    m_bFilling = false;
    FillRow(m_nMark);
}

// Reads all rows back into the header, which brings in the typed names. A picker skips this and
// only reports the mark.
void CSegmentDlg::OnOK()
{
    if (m_bEditable && m_pHeader)
        for (int n = 0; n < kRows; ++n)
        {
            const QTreeWidgetItem* pItem = m_pList->topLevelItem(n);
            AUDIO_SEGMENT& segment = m_pHeader->Segments[static_cast<size_t>(n)];
            const auto parsed = [this, pItem](int column) {
                const std::string text = S(pItem->text(column));
                return text.empty() ? int64_t{0} : ParseDurationMs(text, Rate());
            };
            segment.SegmentName = S(pItem->text(kColName));
            segment.SegmentStartInMS = parsed(kColStart);
            segment.SegmentEndInMS = parsed(kColEnd);
            segment.SegmentFirstFrame = std::atoi(S(pItem->text(kColFirst)).c_str());
            segment.SegmentLastFrame = std::atoi(S(pItem->text(kColLast)).c_str());
        }
    m_nSelected = m_nMark;
    accept();
}
