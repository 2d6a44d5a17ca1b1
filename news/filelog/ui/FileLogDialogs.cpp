/*
 * Provides small dialogs that let the user edit one value each or choose what to do with stories.
 * For the value dialogs the caller sets a member and runs exec, which loads the member into the
 * control; OK runs the dialog's own check, which stores the value and decides whether the window
 * may close. AddButtons supplies that wiring together with Cancel and Help. The method chooser has
 * no OK button: a click on a choice stores its number and closes the dialog.
 */
#include "news/filelog/ui/FileLogDialogs.h"

#include "shell/app/CQVApp.h"
#include "news/filelog/ui/FileLogHooks.h"
#include "ui/controls/CTimeEdit.h"

#include <fmt/printf.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

// OK closes the dialog only if onOk returns true, so a dialog can refuse a value and stay open.
QDialogButtonBox* AddButtons(QDialog& dialog, QVBoxLayout* pLayout, const char* helpTopic,
                             const std::function<bool()>& onOk)
{
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    // Copied into a string, which the handler keeps. A null topic becomes empty, and Help then
    // does nothing.
    const std::string topic = helpTopic ? helpTopic : "";
    QObject::connect(pHelp, &QPushButton::clicked, &dialog, [topic] {
        if (!topic.empty() && theApp.m_uiHooks.ShowHelpTopic)
            theApp.m_uiHooks.ShowHelpTopic(topic);
    });
    // onOk is copied because the caller's function object is gone once the constructor ends. The
    // reference to the dialog holds, as the connection ends with the dialog.
    QObject::connect(pButtons, &QDialogButtonBox::accepted, &dialog, [&dialog, onOk] {
        if (onOk())
            dialog.accept();
    });
    QObject::connect(pButtons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    pLayout->addWidget(pButtons);
    return pButtons;
}

} // namespace

// ---- Slug ----

CSlugEditDlg::CSlugEditDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Slug");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Slug:", this));
    pLayout->addWidget(m_pEdit = new QLineEdit(this));
    AddButtons(*this, pLayout, "SlugEditDlg", [this] { return OnOK(); });
}

std::string CSlugEditDlg::CleanSlug(const std::string& text)
{
    std::string slug = text;
    // Each listed character becomes one underscore, so the length stays the same: "A/B: C?" turns
    // into "A_B_ C_". An empty slug stays empty.
    for (char& c : slug)
        if (std::string_view(":,/\\\"&[]\r\n?*").find(c) != std::string_view::npos)
            c = '_';
    return slug;
}

void CSlugEditDlg::InitDialog()
{
    m_pEdit->setText(QString::fromStdString(m_strSlug));
    if (m_bFocus)
    {
        // The repeated call below is tied to the edit box, so it is dropped if the box is
        // destroyed within the 100 ms.
        m_pEdit->setFocus();
        // The focus is given once more after the window has settled.
        QTimer::singleShot(100, m_pEdit, [this] { m_pEdit->setFocus(); });
    }
}

bool CSlugEditDlg::OnOK()
{
    // The cleaned slug goes back into the box too, so box and member agree. No text is refused
    // here.
    m_strSlug = CleanSlug(m_pEdit->text().toStdString());
    m_pEdit->setText(QString::fromStdString(m_strSlug));
    return true;
}

int CSlugEditDlg::exec()
{
    // Loading on each run means that a dialog used again shows the member's present value and not
    // the text left from last time.
    InitDialog();
    return QDialog::exec();
}

// ---- numbers ----

CNumberDlg::CNumberDlg(const char* caption, const char* prompt, int nMin, int nMax, const char* helpTopic,
                       QWidget* pParent)
    : QDialog(pParent), m_nMin(nMin), m_nMax(nMax)
{
    setWindowTitle(caption);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(prompt, this));
    pLayout->addWidget(m_pEdit = new QLineEdit(this));
    AddButtons(*this, pLayout, helpTopic, [this] { return OnOK(); });
}

void CNumberDlg::InitDialog()
{
    m_pEdit->setText(QString::number(m_nValue));
}

bool CNumberDlg::OnOK()
{
    bool bNumber = false;
    // Blanks around the number are allowed. Empty text, "4x" or a number too large for an int
    // clear bNumber.
    const int value = m_pEdit->text().trimmed().toInt(&bNumber);
    // Both limits are allowed: with 0 to 360, 360 is taken and 361 refused. A refusal leaves
    // m_nValue as it was and puts the user back in the box.
    if (!bNumber || value < m_nMin || value > m_nMax)
    {
        FILELOG_HOOKS::Get().MessageBox(fmt::sprintf("Please enter an integer between %d and %d.", m_nMin, m_nMax));
        m_pEdit->setFocus();
        return false;
    }
    m_nValue = value;
    return true;
}

int CNumberDlg::exec()
{
    InitDialog();
    return QDialog::exec();
}

// The range starts at 0 because that is the value for no automatic update.
CFilelogAutoUpdateDlg::CFilelogAutoUpdateDlg(QWidget* pParent)
    : CNumberDlg("Auto Update", "Automatically update (refresh) the list every x seconds:\n(0 = never auto update)",
                 0, 360, "FilelogAutoUpdateDlg", pParent)
{
}

// At least one file log must be allowed, so 0 is refused. No help topic is passed, so the Help
// button has no effect.
CMaxFileLogsDlg::CMaxFileLogsDlg(QWidget* pParent)
    : CNumberDlg("Maximum Number Of FileLogs", "Maximum number of FileLogs:", 1, 100, nullptr, pParent)
{
}

// ---- grid lines ----

CFilelogGridLinesDlg::CFilelogGridLinesDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Filelog Grid Lines");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pCheck = new QCheckBox("&Filelog Grid Lines Present", this));
    pLayout->addWidget(new QLabel("NOTE: Changing this value will require that QV be closed down and restarted, in "
                                  "order for it to take effect.",
                                  this));
    AddButtons(*this, pLayout, "FilelogGridLinesDlg", [this] { return OnOK(); });
}

void CFilelogGridLinesDlg::InitDialog()
{
    m_pCheck->setChecked(m_bGridLines);
}

bool CFilelogGridLinesDlg::OnOK()
{
    // Only the member changes here; saving it is up to the caller.
    m_bGridLines = m_pCheck->isChecked();
    return true;
}

int CFilelogGridLinesDlg::exec()
{
    InitDialog();
    return QDialog::exec();
}

// ---- show time ----

CFolderSetShowTimeDlg::CFolderSetShowTimeDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Set Show Time");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Show Time:", this));
    pLayout->addWidget(m_pTime = new CTimeEdit(this));
    AddButtons(*this, pLayout, nullptr, [this] { return OnOK(); });
}

// Lengths under a second, such as 400 ms, count as zero too. The member itself is raised to 1000,
// before the user has pressed anything.
void CFolderSetShowTimeDlg::InitDialog()
{
    // A zero length shows one second past midnight.
    if (m_nTimeMs / 1000 == 0)
        m_nTimeMs = 1000;
    // Fractions of a second are cut off: 90500 ms is shown as 90 seconds.
    m_pTime->SetTimeMs(m_nTimeMs / 1000 * 1000, 8);
}

bool CFolderSetShowTimeDlg::OnOK()
{
    // The result is in whole seconds, given in milliseconds: 1:02:03 is 3723 seconds, so 3723000.
    m_nTimeMs = (m_pTime->GetHours() * 3600 + m_pTime->GetMinutes() * 60 + m_pTime->GetSeconds()) * 1000;
    return true;
}

int CFolderSetShowTimeDlg::exec()
{
    InitDialog();
    return QDialog::exec();
}

// ---- choose method ----

CDupChoiceDlg::CDupChoiceDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Choose method");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGroup = new QGroupBox("Please select the desired operation", this);
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    pGroupLayout->addWidget(m_pCopy = new QRadioButton("C&opy to another folder", pGroup));
    pGroupLayout->addWidget(m_pMove = new QRadioButton("&Move to another folder", pGroup));
    pGroupLayout->addWidget(m_pFtp = new QRadioButton("&FTP", pGroup));
    pGroupLayout->addWidget(m_pArchive = new QRadioButton("&Archive", pGroup));
    // The button exists but is hidden, so the user sees three choices.
    m_pArchive->hide();
    pLayout->addWidget(pGroup);
    // There is no OK button because a click on one of the choices already accepts the dialog.
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    pButtons->button(QDialogButtonBox::Cancel)->setText("&Cancel");
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pHelp, &QPushButton::clicked, this, [] {
        if (theApp.m_uiHooks.ShowHelpTopic)
            theApp.m_uiHooks.ShowHelpTopic("DupChoiceDlg");
    });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
    // The clicked signal comes from the user's click and not from setChecked, so code that
    // preselects a button doesn't close the dialog. The number is stored before accept, as the
    // caller reads it once exec returns.
    connect(m_pCopy, &QRadioButton::clicked, this, [this] {
        m_nChoice = 0;
        accept();
    });
    connect(m_pMove, &QRadioButton::clicked, this, [this] {
        m_nChoice = 1;
        accept();
    });
}
