/*
 * Lets the user walk a list that shows either the custom folder aliases or the subfolders of one
 * folder. m_strListingBase tells the two apart: empty means the alias list, otherwise it is the
 * folder whose subfolders are shown. m_strCurrentPath follows the selected row through
 * OnSelectionChanged and is the result. Filling the list blocks its signals, so the methods that
 * refill it set the base first and then call OnSelectionChanged themselves.
 */
#include "ui/dialogs/CSelectFolderDlg.h"

#include "core/CSubfolderList.h"
#include "core/PathText.h"
#include "ui/dialogs/CCreateCustomFolderDlg.h"
#include "ui/dialogs/CCreateSubFolderDlg.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>

namespace
{
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    // For " ab " first is 1 and the last match is 2, so 2 - 1 + 1 = 2 characters are kept.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The text before the last separator: the parent of "a/b", and "a/b" itself for "a/b/".
std::string ParentOf(const std::string& path)
{
    const size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? std::string() : path.substr(0, last);
}
} // namespace

// m_folders is built from m_context, since the context parameter has already been moved from;
// m_context must therefore stay declared before m_folders. A path of one character, such as "/",
// keeps its separator.
CSelectFolderDlg::CSelectFolderDlg(const std::string& initialPath, int nListKind, bool bAskFileName,
                                   QWidget* pParent, bool bIngest, FOLDER_DIALOG_CONTEXT context)
    : QDialog(pParent), m_pList(new QListWidget(this)), m_pPathText(new QLabel(this)),
      m_pFileName(new QLineEdit(this)), m_pPrompt(new QLabel(this)), m_context(std::move(context)),
      m_bIngest(bIngest), m_folders(nListKind, bIngest, m_context.source, m_context.strHomeFolder),
      m_bAskFileName(bAskFileName),
      m_strCurrentPath(initialPath.size() > 1 ? RemoveTrailingBackslash(initialPath) : initialPath)
{
    SetControlId(m_pList, IDC_FOLDER_LIST);
    SetControlId(m_pPathText, IDC_PATH_TEXT);
    SetControlId(m_pFileName, IDC_FILE_NAME);
    SetControlId(m_pPrompt, IDC_PROMPT);
    m_pFileName->setMaxLength(40);
    m_pList->installEventFilter(this);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pPathText, 0, 0, 1, 2);
    pLayout->addWidget(m_pList, 1, 0, 8, 1);
    pLayout->addWidget(m_pPrompt, 9, 0, 1, 2);
    pLayout->addWidget(m_pFileName, 10, 0, 1, 2);
    const struct
    {
        const char* text;
        int nId;
        void (CSelectFolderDlg::*handler)();
    } buttons[] = {
        {"&OK/Select", IDOK, &CSelectFolderDlg::OnOK},
        {"&Cancel", IDCANCEL, &QDialog::reject},
        {"Ho&me", IDC_HOME, &CSelectFolderDlg::OnHome},
        {"&Personal", IDC_PERSONAL, &CSelectFolderDlg::OnPersonal},
        {"Create Custom &Folder", IDC_CREATE_CUSTOM, &CSelectFolderDlg::OnCreateCustomFolder},
        {"Create &Subfolder", IDC_CREATE_SUBFOLDER, &CSelectFolderDlg::OnCreateSubfolder},
        {"Nav Down (Ctrl + Right)", ID_NAV_DOWN, nullptr},
        {"Nav Up (Ctrl + Left)", ID_NAV_UP, &CSelectFolderDlg::OnNavUp},
        {"&Help", IDC_HELP, nullptr},
    };
    int row = 1;
    for (const auto& b : buttons)
    {
        auto* pButton = new QPushButton(b.text, this);
        SetControlId(pButton, b.nId);
        pLayout->addWidget(pButton, row++, 1);
        // Nav Down and Help have no handler in the table and are connected below: OnNavDown
        // returns bool and does not fit the pointer type, and Help needs a lambda.
        if (b.handler)
            connect(pButton, &QPushButton::clicked, this, b.handler);
        // Turning autoDefault off elsewhere keeps OK the button that Enter presses, even when
        // another button has the focus.
        if (b.nId == IDOK)
            pButton->setDefault(true);
        else
            pButton->setAutoDefault(false);
        if (b.nId == ID_NAV_DOWN)
            connect(pButton, &QPushButton::clicked, this, [this] { OnNavDown(); });
        if (b.nId == IDC_HELP)
            connect(pButton, &QPushButton::clicked, this, [this] {
                if (m_hooks.ShowHelpTopic)
                    m_hooks.ShowHelpTopic("SelectCustomFolder");
            });
    }
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right), this), &QShortcut::activated, this,
            [this] { OnNavDown(); });
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left), this), &QShortcut::activated, this,
            &CSelectFolderDlg::OnNavUp);
    connect(m_pList, &QListWidget::currentRowChanged, this, &CSelectFolderDlg::OnSelectionChanged);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CSelectFolderDlg::OnOK);
}

int CSelectFolderDlg::DoModal()
{
    // The list is filled before exec, because the reject in FillList cannot end a modal loop that
    // has not started yet.
    if (!OnInitDialog())
        return IDCANCEL;
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CSelectFolderDlg::OnInitDialog()
{
    m_bNavigated = false;
    if (m_bAskFileName)
        m_pPrompt->setText("Enter File Name, if left blank, we'll automatically name it for you.");
    else
        m_pFileName->hide();
    setWindowTitle(QString::fromStdString(m_strTitle));
    return FillList();
}

std::string CSelectFolderDlg::GetSelectedPath() const { return AppendBackslash(m_strCurrentPath); }

std::string CSelectFolderDlg::CleanFileName(const std::string& name)
{
    // " a:b/c " becomes "a-b-c"; a name of blanks becomes empty.
    std::string clean = Trim(name);
    std::replace_if(clean.begin(), clean.end(), [](char c) { return std::string(":,/\\\"").find(c) != std::string::npos; },
                    '-');
    return clean;
}

std::vector<std::string> CSelectFolderDlg::ListSubfolders(const std::string& folder) const
{
    CSubfolderList list;
    list.SetExclusions(&m_folders.GetIgnoreEntries(), false);
    list.Build(folder);
    return list.GetNames();
}

void CSelectFolderDlg::ShowEntries(const std::vector<std::string>& entries, int nSelect)
{
    // Without the blocker, clearing and filling would run OnSelectionChanged while
    // m_strListingBase still belongs to the previous list, giving a wrong path.
    const QSignalBlocker blocker(m_pList);
    m_pList->clear();
    for (const std::string& entry : entries)
        m_pList->addItem(QString::fromStdString(entry));
    // Three entries and nSelect 5 select row 2. The empty case is split off because clamp needs an
    // upper bound not below the lower one.
    m_pList->setCurrentRow(entries.empty() ? -1 : std::clamp(nSelect, 0, static_cast<int>(entries.size()) - 1));
}

void CSelectFolderDlg::ShowAliases(int nSelect)
{
    ShowEntries(m_folders.GetAliases(), nSelect);
    // The empty base is what makes AtAliasLevel true.
    m_strListingBase.clear();
}

bool CSelectFolderDlg::FillList()
{
    // The alias list stands in "C" for an empty list; the list as read says whether there is one.
    if (!m_context.source || m_context.source(m_bIngest).empty())
    {
        if (m_hooks.MessageBox)
            m_hooks.MessageBox("You must set up Custom Folders.\nPlease contact your system administrator.");
        reject();
        return false;
    }
    // A path that is unknown or is itself a custom folder opens the alias list. A path below a
    // custom folder opens the list of its siblings, with its own row selected.
    const int found = m_folders.FindFolderIndex(m_strCurrentPath);
    if (found < 0 || m_folders.IsListedFolder(m_strCurrentPath))
        ShowAliases(std::max(found, 0));
    else
    {
        const std::string current = RemoveTrailingBackslash(m_strCurrentPath);
        // For "/x/news/today" the base is "/x/news", and "today" is looked up among its subfolders
        // without regard to case.
        const std::string base = ParentOf(current);
        const std::vector<std::string> entries = ListSubfolders(base);
        const std::string name = GetFileNameFromPath(current);
        const auto it = std::find_if(entries.begin(), entries.end(),
                                     [&](const std::string& e) { return CompareNoCase(e, name) == 0; });
        // A folder that is gone or excluded from the listing falls back to the first alias.
        if (entries.empty() || it == entries.end())
            ShowAliases(0);
        else
        {
            ShowEntries(entries, static_cast<int>(it - entries.begin()));
            m_strListingBase = base;
        }
    }
    OnSelectionChanged();
    return true;
}

void CSelectFolderDlg::OnSelectionChanged()
{
    const int row = m_pList->currentRow();
    // With no row selected, the previous path stays in force.
    if (row < 0)
        return;
    const std::string name = m_pList->item(row)->text().toStdString();
    // Alias rows and GetPaths share one order, so the row number is the index.
    if (AtAliasLevel())
        m_strCurrentPath = m_folders.GetPaths().at(static_cast<size_t>(row));
    else if (name == CSubfolderList::kCurrentFolder)
        m_strCurrentPath = m_strListingBase;
    else
        m_strCurrentPath = AppendBackslash(m_strListingBase) + name;
    // The label is set before the separator is added to the path.
    m_pPathText->setText(QString::fromStdString(m_folders.PathToAliasForm(m_strCurrentPath)));
    m_strCurrentPath = AppendBackslash(m_strCurrentPath);
}

// Returns true only when there was a deeper level to enter. On false, m_strCurrentPath still names
// the folder selected before the call, which OnOK and OnCreateSubfolder rely on.
bool CSelectFolderDlg::OnNavDown()
{
    const int row = m_pList->currentRow();
    if (row < 0)
        return false;
    const std::string name = m_pList->item(row)->text().toStdString();
    if (name == CSubfolderList::kCurrentFolder)
        return false;
    const std::string folder =
        AtAliasLevel() ? m_folders.GetPaths().at(static_cast<size_t>(row)) : AppendBackslash(m_strListingBase) + name;
    const std::vector<std::string> entries = ListSubfolders(folder);
    // A listing that holds nothing but the entry for the folder itself does not count as a level.
    const bool bStepped = entries.size() > 1 || (entries.size() == 1 && entries[0] != CSubfolderList::kCurrentFolder);
    ShowEntries(entries, 0);
    m_strListingBase = folder;
    m_pList->setFocus();
    if (bStepped)
    {
        m_bNavigated = true;
        OnSelectionChanged();
    }
    return bStepped;
}

void CSelectFolderDlg::OnNavUp()
{
    if (AtAliasLevel())
        return;
    const std::string parent = ParentOf(m_strListingBase);
    // An empty parent or one that is a custom folder leads to the alias list, on that folder's row
    // if it has one; any other parent has its subfolders listed from the first row.
    if (parent.empty() || m_folders.IsListedFolder(parent))
        ShowAliases(std::max(m_folders.FindFolderIndex(parent), 0));
    else
    {
        ShowEntries(ListSubfolders(parent), 0);
        m_strListingBase = parent;
        m_pList->setFocus();
    }
    OnSelectionChanged();
}

void CSelectFolderDlg::OnOK()
{
    // OK and a double click first step into a folder that has subfolders; the dialog is accepted
    // only when no deeper level is left.
    if (OnNavDown())
        return;
    m_strFileName = CleanFileName(m_pFileName->text().toStdString());
    accept();
}

void CSelectFolderDlg::OnHome()
{
    ShowAliases(0);
    m_pList->setFocus();
    OnSelectionChanged();
}

void CSelectFolderDlg::OnPersonal()
{
    // Ends the dialog at once, whatever is selected; GetSelectedPath adds the separator.
    m_strCurrentPath = m_context.strPersonalFolder;
    accept();
}

void CSelectFolderDlg::OnCreateCustomFolder()
{
    CCreateCustomFolderDlg dlg(this);
    dlg.SetUiHooks(m_hooks);
    dlg.m_strListFile = m_context.strCustomDirFile;
    if (dlg.DoModal() != IDOK)
        return;
    // The aliases must be read again before FillList, which shows them from m_folders.
    m_folders.Load();
    FillList();
}

void CSelectFolderDlg::OnCreateSubfolder()
{
    // While the selection has subfolders, the button only steps down into them; the dialog for a
    // new folder opens once nothing deeper is left.
    if (OnNavDown())
        return;
    CCreateSubFolderDlg dlg(this);
    dlg.SetUiHooks(m_hooks);
    // OnSelectionChanged has kept this path in step with the selected row.
    dlg.m_strParentFolder = m_strCurrentPath;
    if (dlg.DoModal() == IDOK)
        FillList();
}

// The arrow keys step down and up in the list.
bool CSelectFolderDlg::eventFilter(QObject* pObject, QEvent* pEvent)
{
    if (pObject == m_pList && pEvent->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(pEvent)->key();
        if (key == Qt::Key_Right)
        {
            OnNavDown();
            // Returning true keeps the list widget from handling the arrow key as well.
            return true;
        }
        if (key == Qt::Key_Left)
        {
            OnNavUp();
            return true;
        }
    }
    return QDialog::eventFilter(pObject, pEvent);
}
