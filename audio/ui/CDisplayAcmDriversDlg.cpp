/*
 * Shows a prepared text as a list, one entry for each line ended by "\r\n". The caller sets
 * m_strList before DoModal, which splits it on each run.
 */
#include "audio/ui/CDisplayAcmDriversDlg.h"

#include "ui/controls/ControlId.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CDisplayAcmDriversDlg::CDisplayAcmDriversDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("ACM Drivers");
    auto* pLayout = new QVBoxLayout(this);
    m_pList = new QListWidget(this);
    // The lines are laid out in columns by blanks.
    m_pList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SetControlId(m_pList, IDC_LIST);
    pLayout->addWidget(m_pList);
    auto* pButtons = new QHBoxLayout;
    auto* pOK = new QPushButton("OK", this);
    pOK->setDefault(true);
    auto* pHelp = new QPushButton("&Help", this);
    SetControlId(pHelp, IDC_HELP);
    pButtons->addWidget(pOK);
    pButtons->addWidget(pHelp);
    pLayout->addLayout(pButtons);
    connect(pOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic("DisplayACMDriversDlg");
    });
}

int CDisplayAcmDriversDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CDisplayAcmDriversDlg::OnInitDialog()
{
    // Without this a second DoModal would add the entries again below the old ones.
    m_pList->clear();
    size_t start = 0;
    // "A\r\nB\r\nC" gives A (0 to 1), then B from 3; the search from 6 finds no end, so C is left
    // out. Two breaks in a row give an empty entry.
    for (size_t end; (end = m_strList.find("\r\n", start)) != std::string::npos; start = end + 2)
        m_pList->addItem(QString::fromStdString(m_strList.substr(start, end - start)));
}
