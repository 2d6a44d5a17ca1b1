/*
 * Shows the current channels in a table and lets the user force an input high or low, or release
 * it. The table model stores no values: for each visible cell it calls back into the dialog's
 * CellText, which reads the channel object at that moment. A button goes through OnForce, which
 * changes the channel's mapping and then calls Refresh, and that makes the view ask for its cells
 * again. Changes made elsewhere show reliably only after a call of Refresh.
 */
#include "stationio/ui/CChannelDisplayDlg.h"

#include "core/settings/CIniCache.h"
#include "stationio/CChannel.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <fmt/printf.h>

namespace
{

// A table column: its heading, and the settings key and default for its width in pixels.
struct COLUMN
{
    const char* heading;
    const char* widthKey;
    int nDefaultWidth;
};

// The position in this table is the column number that CellText switches on, so both must be
// changed together, along with kColumns.
constexpr COLUMN kColumnInfo[CChannelDisplayDlg::kColumns] = {
    {"Channel", "Width_1", 40},      {"Name", "Width_2", 160},        {"Real Channel", "Width_3", 40},
    {"Real Name", "Width_4", 160},   {"State", "Width_5", 40},        {"Time Went Hi", "Width_6", 80},
    {"Time Went Lo", "Width_7", 80},
};

std::string ClockText(const CTime& time)
{
    return fmt::sprintf("%02d:%02d:%02d", time.GetHour(), time.GetMinute(), time.GetSecond());
}

} // namespace

// The list's rows, each cell asked of the dialog when shown.
class CChannelTableModel : public QAbstractTableModel
{
public:
    // The row count is fixed here; a later change in the number of listed channels does not reach
    // an open dialog. The model is a child of the dialog it refers to, so it does not outlive it.
    CChannelTableModel(const CChannelDisplayDlg& dialog, int nRows, QObject* pParent)
        : QAbstractTableModel(pParent), m_dialog(dialog), m_nRows(nRows)
    {
    }
    // A valid parent is a cell, and cells in a flat table have no children.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_nRows; }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : CChannelDisplayDlg::kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Qt also asks for fonts, colours, alignment and more; an empty value leaves those at
        // their defaults.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return QString::fromStdString(m_dialog.CellText(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= CChannelDisplayDlg::kColumns)
            return {};
        return QString(kColumnInfo[section].heading);
    }
    void Refresh()
    {
        // With no rows there is no valid last index to report, hence the test.
        if (m_nRows > 0)
            emit dataChanged(index(0, 0), index(m_nRows - 1, CChannelDisplayDlg::kColumns - 1));
    }

private:
    const CChannelDisplayDlg& m_dialog;
    int m_nRows;
};

namespace
{

// A group of one combo box of every input and its button.
QGroupBox* ForceGroup(const char* title, QComboBox*& pCombo, QPushButton*& pButton, const CChannel& channel,
                      QWidget* pParent)
{
    auto* pGroup = new QGroupBox(title, pParent);
    auto* pLayout = new QHBoxLayout(pGroup);
    pCombo = new QComboBox(pGroup);
    // These flags must match those in OnForce, which turns the combo position back into a channel.
    // The table uses another set, so its rows and the combo positions are not interchangeable.
    const int nCount = channel.GetListCount(false, false, true);
    for (int p = 0; p < nCount; ++p)
        pCombo->addItem(QString::fromStdString(channel.GetInputDisplayName(p, false, false, true)));
    pCombo->setCurrentIndex(0);
    pButton = new QPushButton(title, pGroup);
    pLayout->addWidget(pCombo, 1);
    pLayout->addWidget(pButton);
    return pGroup;
}

} // namespace

CChannelDisplayDlg::CChannelDisplayDlg(CChannel& channel, CIniCache& store, QWidget* pParent)
    : QDialog(pParent), m_channel(channel)
{
    setWindowTitle("Current Channel Values");
    auto* pLayout = new QVBoxLayout(this);
    m_pList = new QTableView(this);
    m_pModel = new CChannelTableModel(*this, channel.GetListCount(false, false, false), this);
    m_pList->setModel(m_pModel);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setShowGrid(true);
    m_pList->verticalHeader()->hide();
    // Widths can be set only after setModel: until then the header has no columns, and the calls
    // would have no effect.
    for (int nColumn = 0; nColumn < kColumns; ++nColumn)
        m_pList->setColumnWidth(nColumn, store.GetInt("Channel Display", kColumnInfo[nColumn].widthKey,
                                                      kColumnInfo[nColumn].nDefaultWidth, true));
    pLayout->addWidget(m_pList, 1);
    auto* pGroups = new QHBoxLayout;
    pGroups->addWidget(ForceGroup("Force Channel Hi", m_pForceHiCombo, m_pForceHi, channel, this));
    pGroups->addWidget(ForceGroup("Force Channel Lo", m_pForceLoCombo, m_pForceLo, channel, this));
    pGroups->addWidget(ForceGroup("Reset Channel", m_pResetCombo, m_pReset, channel, this));
    pLayout->addLayout(pGroups);
    auto* pNote = new QLabel("The above button are operation buttons that perform the operation when they are pressed. "
                             "They are not status boxes showing the states.",
                             this);
    pNote->setWordWrap(true);
    pLayout->addWidget(pNote);

    connect(m_pForceHi, &QPushButton::clicked, this, [this] { OnForce(IDC_FORCE_HI_COMBO, CChannel::kHiIndex); });
    connect(m_pForceLo, &QPushButton::clicked, this, [this] { OnForce(IDC_FORCE_LO_COMBO, CChannel::kLoIndex); });
    // -1 is no channel; OnForce takes it as the request to map the input back to itself.
    connect(m_pReset, &QPushButton::clicked, this, [this] { OnForce(IDC_RESET_COMBO, -1); });
    resize(720, 480);
}

CChannelDisplayDlg::~CChannelDisplayDlg() = default;

QComboBox* CChannelDisplayDlg::GetCombo(int nId) const
{
    switch (nId)
    {
    case IDC_FORCE_HI_COMBO: return m_pForceHiCombo;
    case IDC_FORCE_LO_COMBO: return m_pForceLoCombo;
    case IDC_RESET_COMBO: return m_pResetCombo;
    default: return nullptr;
    }
}

QPushButton* CChannelDisplayDlg::GetButton(int nId) const
{
    switch (nId)
    {
    case IDC_FORCE_HI: return m_pForceHi;
    case IDC_FORCE_LO: return m_pForceLo;
    case IDC_RESET: return m_pReset;
    default: return nullptr;
    }
}

// Here c is the channel of the row and m the channel it is mapped to, which differ while the input
// is forced. The state shown is that of m.
std::string CChannelDisplayDlg::CellText(int nRow, int nColumn) const
{
    const int c = m_channel.ListIndexToChannel(nRow, false, false, false);
    const int m = m_channel.GetMappedChannel(c);
    const tagCHANNEL_RECORD record = m_channel.GetChannelRecord(m);
    // For a mapping at kLoIndex or above, the times come from the row's own channel instead of the
    // mapped one.
    const tagCHANNEL_RECORD& times = m >= CChannel::kLoIndex ? m_channel.GetChannelRecord(c) : record;
    switch (nColumn)
    {
    case 0: return fmt::sprintf("%d", c);
    case 1: return m_channel.GetInputDisplayName(nRow, false, false, false);
    case 2: return fmt::sprintf("%d", m);
    // Here m is a channel index and not a row, so the name is looked up with the flags of the full
    // list, where position and channel index agree.
    case 3: return m_channel.GetInputDisplayName(m, false, false, true);
    case 4: return record.bState ? "Hi" : "Lo";
    case 5: return ClockText(times.timeWentHi);
    case 6: return ClockText(times.timeWentLo);
    default: return {};
    }
}

void CChannelDisplayDlg::OnForce(int nComboId, int nSourceIndex)
{
    // Combo position p is channel index p.
    const int c = m_channel.ListIndexToChannel(GetCombo(nComboId)->currentIndex(), false, false, true);
    // Forcing maps the input to the fixed high or low channel; mapping it to itself releases it.
    // The combo id must be one of the three that GetCombo knows, as its result is used without a
    // null test.
    m_channel.ForceInputChannel(c, nSourceIndex < 0 ? c : nSourceIndex);
    Refresh();
}

void CChannelDisplayDlg::Refresh()
{
    m_pModel->Refresh();
    m_pList->viewport()->update();
}
