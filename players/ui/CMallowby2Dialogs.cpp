/*
 * Runs two dialogs, one that picks a preset group and one that edits a user's settings. The first
 * keeps a group number, a list row and a number box in step: a change in one control updates the
 * other with its signals blocked, so the update does not echo back. The control that last had the
 * focus decides what OK returns. The second works on the caller's setup object, which must outlive
 * it; values go to the controls and back in one piece, and are read back before anything else uses
 * the object.
 */
#include "players/ui/CMallowby2Dialogs.h"

#include "players/CMallowby2UserSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The list and number are left unfilled until the first show, so the caller can still set m_nGroup
// after construction.
CPresetGroupSelectionDlg::CPresetGroupSelectionDlg(std::function<std::string(int nGroup)> nameOf, QWidget* pParent)
    : QDialog(pParent), m_nameOf(std::move(nameOf))
{
    setWindowTitle("Preset Group Selection");
    auto* pLayout = new QVBoxLayout(this);
    auto* pListLabel = new QLabel("Select A Defined &Group:");
    pLayout->addWidget(pListLabel);
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QString::number(IDC_LIST));
    pListLabel->setBuddy(m_pList);
    pLayout->addWidget(m_pList);
    auto* pNumberLabel = new QLabel("Or Select A Group &Number to ADD or jump to:");
    pLayout->addWidget(pNumberLabel);
    m_pNumber = new QSpinBox(this);
    pNumberLabel->setBuddy(m_pNumber);
    m_pNumber->setObjectName(QString::number(IDC_NUMBER));
    // A group outside this range is shown as the nearest limit: 1200 appears as 999, and that is
    // what accept() takes if the number decides.
    m_pNumber->setRange(0, 999);
    pLayout->addWidget(m_pNumber);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pNumber, &QSpinBox::valueChanged, this, [this] { OnNumberChange(); });
    connect(m_pList, &QListWidget::currentRowChanged, this, [this] { OnListSelChange(); });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    m_pList->installEventFilter(this);
    m_pNumber->installEventFilter(this);
}

// Filling happens once, so hiding and showing the dialog again keeps the choice.
void CPresetGroupSelectionDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
        OnInitDialog();
    QDialog::showEvent(pEvent);
}

void CPresetGroupSelectionDlg::OnInitDialog()
{
    m_bInitialised = true;
    m_entries = PresetGroupEntries(m_nameOf);
    // Clearing and filling can move the current row. Unblocked, that would run OnListSelChange and
    // overwrite the caller's m_nGroup before it is used below.
    const QSignalBlocker blockList(m_pList);
    m_pList->clear();
    for (const PRESET_GROUP_ENTRY& entry : m_entries)
        m_pList->addItem(QString::fromStdString(entry.strText));
    const QSignalBlocker blockNumber(m_pNumber);
    m_pNumber->setValue(m_nGroup);
    SelectGroupInList();
    // A group counts as defined when it has a name. The flag is set by hand because the FocusIn
    // event may come only when the window becomes active.
    const bool bDefined = m_nameOf && !m_nameOf(m_nGroup).empty();
    m_bNumberActive = !bDefined;
    (bDefined ? static_cast<QWidget*>(m_pList) : m_pNumber)->setFocus();
}

void CPresetGroupSelectionDlg::SelectGroupInList()
{
    // Without this block, typing a number would run OnListSelChange while the number is active,
    // which sets the group and the box to 0. Blockers restore the earlier state, so the list stays
    // blocked when OnInitDialog calls this.
    const QSignalBlocker block(m_pList);
    const int nRow = FindPresetGroupEntry(m_entries, m_nGroup);
    m_pList->setCurrentRow(nRow);
    if (nRow < 0)
        m_pList->clearSelection();
}

void CPresetGroupSelectionDlg::OnNumberChange()
{
    m_nGroup = m_pNumber->value();
    SelectGroupInList();
}

void CPresetGroupSelectionDlg::OnListSelChange()
{
    const int nRow = m_pList->currentRow();
    // Rows and m_entries share one order, so the row is the index. No row, or a row change while
    // the number box is active, gives group 0.
    m_nGroup = nRow < 0 || m_bNumberActive ? 0 : m_entries[static_cast<size_t>(nRow)].nGroup;
    const QSignalBlocker block(m_pNumber);
    m_pNumber->setValue(m_nGroup);
}

// Only the list and the number box are watched. Moving to the OK button therefore leaves the flag
// as it was, and accept() can still tell which of them was used last.
bool CPresetGroupSelectionDlg::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::FocusIn)
        m_bNumberActive = pObject == m_pNumber;
    return QDialog::eventFilter(pObject, pEvent);
}

// Also reached by a double click in the list. With the list active but no row chosen, the number
// is taken.
void CPresetGroupSelectionDlg::accept()
{
    const int nRow = m_pList->currentRow();
    if (!m_bNumberActive && nRow >= 0)
        m_nGroup = m_entries[static_cast<size_t>(nRow)].nGroup;
    else
        m_nGroup = m_pNumber->value();
    QDialog::accept();
}

CMallowby2UserSetupDlg::CMallowby2UserSetupDlg(CMallowby2UserSetup& setup, QWidget* pParent)
    : QDialog(pParent), m_setup(setup)
{
    setWindowTitle("User Setup");
    auto* pLayout = new QVBoxLayout(this);
    auto* pCopyRow = new QFormLayout;
    m_pCopyUser = new QLineEdit(QString::fromStdString(setup.m_strUser), this);
    m_pCopyUser->setMaxLength(8);
    pCopyRow->addRow("Copy Info From &User:", m_pCopyUser);
    pLayout->addLayout(pCopyRow);
    m_pCopyAudio = new QCheckBox("Also copy audio file selections", this);
    pLayout->addWidget(m_pCopyAudio);
    auto* pCopy = new QPushButton("Cop&y", this);
    pLayout->addWidget(pCopy);
    auto* pPaths = new QGroupBox("Paths", this);
    auto* pPathForm = new QFormLayout(pPaths);
    const char* const pathLabels[] = {"Songs:", "Spots:", "News:"};
    for (size_t i = 0; i < m_pPaths.size(); ++i)
    {
        m_pPaths[i] = new QLineEdit(this);
        auto* pRow = new QHBoxLayout;
        pRow->addWidget(m_pPaths[i]);
        auto* pBrowse = new QPushButton("Browse...", this);
        pRow->addWidget(pBrowse);
        connect(pBrowse, &QPushButton::clicked, this, [this, i] { OnBrowse(i); });
        pPathForm->addRow(pathLabels[i], pRow);
    }
    pLayout->addWidget(pPaths);
    auto* pShows = new QGroupBox("Show Button Names", this);
    auto* pShowForm = new QFormLayout(pShows);
    for (size_t k = 0; k < m_pShowNames.size(); ++k)
    {
        m_pShowNames[k] = new QLineEdit(this);
        // The first field reads "Show&1 name:", so Alt+1 jumps to it.
        pShowForm->addRow(QString("Show&%1 name:").arg(k + 1), m_pShowNames[k]);
    }
    pLayout->addWidget(pShows);
    auto* pGroupRow = new QFormLayout;
    m_pDefaultGroup = new QSpinBox(this);
    m_pDefaultGroup->setRange(0, 999);
    pGroupRow->addRow("&Default Preset Group:", m_pDefaultGroup);
    pLayout->addLayout(pGroupRow);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pButtons, &QDialogButtonBox::helpRequested, this, [this] {
        if (ShowHelp)
            ShowHelp();
    });
    connect(pCopy, &QPushButton::clicked, this, [this] { OnCopy(); });
    ShowMembers();
}

// The order Songs, Spots, News must match the labels in the constructor, ReadControls and the
// index given to OnBrowse.
void CMallowby2UserSetupDlg::ShowMembers()
{
    m_pCopyAudio->setChecked(m_setup.m_bCopyAudio);
    const std::string* const paths[] = {&m_setup.m_strSongsPath, &m_setup.m_strSpotsPath, &m_setup.m_strNewsPath};
    for (size_t i = 0; i < m_pPaths.size(); ++i)
        m_pPaths[i]->setText(QString::fromStdString(*paths[i]));
    for (size_t k = 0; k < m_pShowNames.size(); ++k)
        m_pShowNames[k]->setText(QString::fromStdString(m_setup.m_strShowName[k]));
    m_pDefaultGroup->setValue(m_setup.m_nDefaultPresetGroup);
}

// Copy and Browse call this too, so the caller's object can hold edited values even after Cancel.
void CMallowby2UserSetupDlg::ReadControls()
{
    m_setup.m_bCopyAudio = m_pCopyAudio->isChecked();
    std::string* const paths[] = {&m_setup.m_strSongsPath, &m_setup.m_strSpotsPath, &m_setup.m_strNewsPath};
    for (size_t i = 0; i < m_pPaths.size(); ++i)
        *paths[i] = m_pPaths[i]->text().toStdString();
    for (size_t k = 0; k < m_pShowNames.size(); ++k)
        m_setup.m_strShowName[k] = m_pShowNames[k]->text().toStdString();
    m_setup.m_nDefaultPresetGroup = m_pDefaultGroup->value();
}

void CMallowby2UserSetupDlg::OnCopy()
{
    // CopyFrom must see the current tick box, and edits it does not replace must survive
    // ShowMembers. After a failure the controls stay as they are.
    ReadControls();
    // Only another existing user's file is read; nothing is written before OK.
    if (!m_setup.CopyFrom(m_pCopyUser->text().toStdString()))
    {
        QApplication::beep();
        return;
    }
    ShowMembers();
}

void CMallowby2UserSetupDlg::OnBrowse(size_t nPath)
{
    ReadControls();
    std::string folder = m_pPaths[nPath]->text().toStdString();
    if (!BrowseFolder || !BrowseFolder(folder))
        return;
    // "D:/Songs" becomes "D:/Songs/"; a folder already ending in either slash, or an empty one, is
    // left alone. The result reaches the setup object at the next ReadControls.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    m_pPaths[nPath]->setText(QString::fromStdString(folder));
}

void CMallowby2UserSetupDlg::accept()
{
    ReadControls();
    QDialog::accept();
}
