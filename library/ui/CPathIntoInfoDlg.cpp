/*
 * Lets the user choose a header field for each of three path parts. The constructor fills three
 * combo boxes from the same field list, so a box's index is itself the field code. Codes travel
 * from the constructor's argument through m_codes into the boxes, and back into m_codes on OK;
 * after Cancel m_codes still holds what was passed in.
 */
#include "library/ui/CPathIntoInfoDlg.h"

#include "library/BulkMetadata.h"
#include "ui/controls/ControlId.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

CPathIntoInfoDlg::CPathIntoInfoDlg(const std::array<int, 3>& codes, QWidget* pParent) : QDialog(pParent), m_codes(codes)
{
    setWindowTitle("Path To Info");
    auto* pLayout = new QVBoxLayout(this);
    auto* pPrompt = new QLabel("For a file \"W:\\Path3\\Path2\\Path1.wav\", Path1 is the file's title, Path2 the "
                               "folder it is in and Path3 the folder above that. Each goes into the field chosen "
                               "below when that field is empty.",
                               this);
    pPrompt->setWordWrap(true);
    pLayout->addWidget(pPrompt);
    auto* pForm = new QFormLayout;
    const char* const kLabels[] = {"Path1:", "Path2:", "Path3:"};
    for (size_t i = 0; i < m_lists.size(); ++i)
    {
        m_lists[i] = new QComboBox(this);
        SetControlId(m_lists[i], 2693 + static_cast<int>(i));
        FillFieldList(m_lists[i]);
        const int nCode = m_codes[i];
        // A code outside the field list falls back to entry 0: a stored -1 shows the first field,
        // and OK then returns 0 in its place.
        m_lists[i]->setCurrentIndex(nCode >= 0 && nCode < BulkMetadata::kInfoFieldCount ? nCode : 0);
        pForm->addRow(kLabels[i], m_lists[i]);
    }
    pLayout->addLayout(pForm);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CPathIntoInfoDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Adds the names in code order from 0 with no gaps. Sorting the list or inserting an entry would
// break the use of the index as the code.
void CPathIntoInfoDlg::FillFieldList(QComboBox* pList)
{
    for (int nCode = 0; nCode < BulkMetadata::kInfoFieldCount; ++nCode)
        pList->addItem(BulkMetadata::InfoFieldName(nCode));
}

void CPathIntoInfoDlg::OnOK()
{
    for (size_t i = 0; i < m_lists.size(); ++i)
        m_codes[i] = m_lists[i]->currentIndex();
    accept();
}
