/*
 * Runs three small modal dialogs that edit the clip recorder's names, lengths, saving options and
 * window title. The public members carry the data: the caller sets them, DoModal copies them into
 * the controls, and the OK handler copies the controls back, so a cancel leaves them as they were.
 * Lengths are held in milliseconds but shown in whole seconds. The clip and master dialogs look up
 * their help callback when Help is pressed, so it may be set after construction.
 */
#include "recording/ui/SnipwellConfigDialogs.h"

#include "ui/controls/CTimeEdit.h"
#include "ui/controls/WithControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
constexpr int kTimeFormatWithSeconds = 8;

// OK, Cancel and, where the dialog has one, Help.
QDialogButtonBox* AddButtons(QDialog* pDialog, QVBoxLayout* pLayout, std::function<void()> onHelp)
{
    // Cancel is wired here because it is the same everywhere. OK is left to the caller, which has
    // its own fields to read back; until it connects accepted, OK does nothing.
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDialog);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    // An empty function leaves the Help button out. A function that does nothing still counts as
    // set, so the button is shown.
    if (onHelp)
    {
        QPushButton* pHelp = WithControlId(pButtons->addButton("&Help", QDialogButtonBox::HelpRole), 1522);
        // With the dialog as context, the connection ends when the dialog is destroyed, so a
        // handler that captured it is not called afterwards.
        QObject::connect(pHelp, &QPushButton::clicked, pDialog, std::move(onHelp));
    }
    pLayout->addWidget(pButtons);
    return pButtons;
}

std::string Text(const QLineEdit* pEdit)
{
    return pEdit->text().toStdString();
}
} // namespace

void ShowLengthMs(CTimeEdit& edit, int64_t nLengthMs)
{
    // The limits are 0 and 359999 seconds, which is 99:59:59. Negative lengths show as zero and
    // longer ones as the upper limit, and the parts below always fit an int.
    const int64_t nSeconds = std::clamp<int64_t>(nLengthMs / 1000, 0, 99 * 3600 + 59 * 60 + 59);
    // For 3725900 ms the division above leaves 3725 seconds: 3725 / 3600 is 1 hour, 62 % 60 is 2
    // minutes and 3725 % 60 is 5 seconds. The last 900 ms are not shown.
    edit.SetTime(static_cast<int>(nSeconds / 3600), static_cast<int>(nSeconds / 60 % 60), static_cast<int>(nSeconds % 60),
                 0, kTimeFormatWithSeconds);
}

CSnipwellClipConfigDlg::CSnipwellClipConfigDlg(QWidget* pParent)
    : QDialog(pParent), m_pName(WithControlId(new QLineEdit(this), IDC_NAME)), m_pLength(WithControlId(new CTimeEdit(this), IDC_LENGTH))
{
    setWindowTitle("Configure Clip Button");
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    // The form layout ties each label to its field, so the marked letter, here Alt+N, moves the
    // focus to the field.
    pForm->addRow("Clip &Name:", m_pName);
    pForm->addRow("Clip &Length:", m_pLength);
    pLayout->addLayout(pForm);
    QDialogButtonBox* pButtons = AddButtons(this, pLayout, [this] {
        if (m_showHelp)
            m_showHelp("SnipwellClipConfigDlg");
    });
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        // The members are filled before accept(), so anything that reacts to the accepted signal
        // finds the new values. The name is taken as typed, and an empty one is passed on.
        m_strName = Text(m_pName);
        m_nLengthMs = m_pLength->GetTimeMs();
        accept();
    });
}

int CSnipwellClipConfigDlg::DoModal()
{
    // The controls are filled on every call, so text left over from a cancelled run does not come
    // back when the same object is shown again.
    m_pName->setText(QString::fromStdString(m_strName));
    ShowLengthMs(*m_pLength, m_nLengthMs);
    // Escape and the close box end up as IDCANCEL too, since only Accepted gives IDOK.
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The marked letters of the fields and boxes all differ, which is why the second Write box uses R.
// With a shared letter the key would only move the focus between the two.
CSnipwellMasterConfigDlg::CSnipwellMasterConfigDlg(QWidget* pParent)
    : QDialog(pParent), m_pName(WithControlId(new QLineEdit(this), IDC_NAME)), m_pLength(WithControlId(new CTimeEdit(this), IDC_LENGTH)),
      m_pWriteRecordPath(WithControlId(new QCheckBox("&Write Record Save Path To Ini", this), IDC_WRITE_RECORD_PATH)),
      m_pWriteClipPaths(WithControlId(new QCheckBox("W&rite Snipwell Save Paths To Ini", this), IDC_WRITE_CLIP_PATHS)),
      m_pAutoLoad(WithControlId(new QCheckBox("&AutoLoad Snipwell Files", this), IDC_AUTO_LOAD))
{
    setWindowTitle(QApplication::applicationDisplayName());
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    pForm->addRow("Master File &Name:", m_pName);
    pForm->addRow("Master &Length:", m_pLength);
    pLayout->addLayout(pForm);
    pLayout->addWidget(m_pWriteRecordPath);
    pLayout->addWidget(m_pWriteClipPaths);
    pLayout->addWidget(m_pAutoLoad);
    QDialogButtonBox* pButtons = AddButtons(this, pLayout, [this] {
        if (m_showHelp)
            m_showHelp("SnipwellMasterConfigDlg");
    });
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        // All five values are taken together on OK, so ticking a box and then cancelling changes
        // nothing.
        m_strMasterFile = Text(m_pName);
        m_nLengthMs = m_pLength->GetTimeMs();
        m_bWriteRecordPath = m_pWriteRecordPath->isChecked();
        m_bWriteClipPaths = m_pWriteClipPaths->isChecked();
        m_bAutoLoad = m_pAutoLoad->isChecked();
        accept();
    });
}

int CSnipwellMasterConfigDlg::DoModal()
{
    m_pName->setText(QString::fromStdString(m_strMasterFile));
    // A stored length above the field's range appears as 99:59:59.
    ShowLengthMs(*m_pLength, m_nLengthMs);
    m_pWriteRecordPath->setChecked(m_bWriteRecordPath);
    m_pWriteClipPaths->setChecked(m_bWriteClipPaths);
    m_pAutoLoad->setChecked(m_bAutoLoad);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

CSnipwellWindowTitleDialog::CSnipwellWindowTitleDialog(QWidget* pParent)
    : QDialog(pParent), m_pTitle(WithControlId(new QLineEdit(this), IDC_TITLE))
{
    setWindowTitle("Snipwell Change Title Bar Name");
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    pForm->addRow("Window Title:", m_pTitle);
    pLayout->addLayout(pForm);
    // Its Help button does nothing.
    QDialogButtonBox* pButtons = AddButtons(this, pLayout, [] {});
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        // The new title is only left in m_strTitle; putting it on a window is up to the caller.
        m_strTitle = Text(m_pTitle);
        accept();
    });
}

int CSnipwellWindowTitleDialog::DoModal()
{
    m_pTitle->setText(QString::fromStdString(m_strTitle));
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
