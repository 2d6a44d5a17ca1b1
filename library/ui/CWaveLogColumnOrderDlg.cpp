/*
 * Lets a person choose the field each display column shows, with one editable combo box per
 * column. The choices travel through m_nColumns: the caller fills it, DoModal loads the boxes from
 * it, and OnOK reads the boxes back into it before closing. Nothing is written before OnOK, so a
 * cancelled dialog leaves the caller's values as they were.
 */
#include "library/ui/CWaveLogColumnOrderDlg.h"

#include "library/WaveLogFields.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <fmt/format.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

CWaveLogColumnOrderDlg::CWaveLogColumnOrderDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("WaveLog Column Order");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    for (int n = 0; n < kColumns; ++n)
    {
        // Editable, so that a person can empty a box: an empty box stops the columns there.
        auto* pBox = new QComboBox(this);
        pBox->setEditable(true);
        pBox->setInsertPolicy(QComboBox::NoInsert);
        // Fields count from 1 but combo items from 0, so m_nColumns holds field numbers less one:
        // field 1 is index 0.
        for (int nField = 1; nField <= WaveLogFields::kFieldCount; ++nField)
            pBox->addItem(QString::fromStdString(WaveLogFields::ColumnOrderName(nField)));
        SetControlId(pBox, IDC_FIRST_COLUMN + n);
        m_pColumns[static_cast<size_t>(n)] = pBox;
        // Columns 1 to 16 on the left, 17 to 24 on the right.
        const int nRow = n < 16 ? n : n - 16;
        // Column 17 has n = 16, so it takes row 0 and grid columns 2 and 3, beside Column 1.
        const int nPair = n < 16 ? 0 : 2;
        pGrid->addWidget(new QLabel(QString::fromStdString(fmt::format("Column {:2d}:", n + 1)), this), nRow, nPair);
        pGrid->addWidget(pBox, nRow, nPair + 1);
    }
    pLayout->addLayout(pGrid);
    pLayout->addWidget(new QLabel("The columns will stop with the first column set to NONE.", this));
    pLayout->addWidget(new QLabel("The application must be restarted for any changes to take effect.", this));
    AddOkCancelHelpRow(this, pLayout, IDC_HELP, [this] { OnOK(); }, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("WaveLogColumnOrderDlg");
    });
}

int CWaveLogColumnOrderDlg::DoModal()
{
    // An index past the field list becomes -1, which clears the box.
    for (int n = 0; n < kColumns; ++n)
        m_pColumns[static_cast<size_t>(n)]->setCurrentIndex(
            m_nColumns[static_cast<size_t>(n)] < WaveLogFields::kFieldCount ? m_nColumns[static_cast<size_t>(n)] : -1);
    return exec();
}

void CWaveLogColumnOrderDlg::OnOK()
{
    // The box's text decides, as typed text is not a selection until it matches a name.
    for (int n = 0; n < kColumns; ++n)
    {
        const QComboBox* pBox = m_pColumns[static_cast<size_t>(n)];
        const QString text = pBox->currentText().trimmed();
        // MatchFixedString ignores case, and a text that names no field gives -1, the same value
        // as an empty box.
        m_nColumns[static_cast<size_t>(n)] = text.isEmpty() ? -1 : pBox->findText(text, Qt::MatchFixedString);
    }
    accept();
}
