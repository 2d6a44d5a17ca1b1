/*
 * Picks a folder from a tree, a list of custom folders or a typed path. All three meet in the path
 * field: selecting in the tree or the list writes it, the "->" button opens the tree at it, and
 * OnOK takes its text as the result. The prompt and initial path are read on the first show, so
 * they must be set before then.
 */
#include "ui/dialogs/CShellBrowserDlg.h"

#include "core/PathText.h"
#include "ui/controls/CListWidgetFolderSink.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

CShellBrowserDlg::CShellBrowserDlg(const std::string& initialPath, QWidget* pParent, FolderListSource source)
    : QDialog(pParent),
      m_tree(this),
      m_pPathEdit(new QLineEdit(this)),
      m_pCustomList(new QListWidget(this)),
      m_pPrompt(new QLabel(this)),
      m_strInitialPath(initialPath),
      m_source(std::move(source))
{
    setWindowTitle("Select Folder");
    SetControlId(&m_tree, IDC_BROWSE_TREE);
    SetControlId(m_pPathEdit, IDC_BROWSE_PATH);
    SetControlId(m_pCustomList, IDC_BROWSE_CUSTOM_LIST);
    SetControlId(m_pPrompt, IDC_BROWSE_PROMPT);
    auto* pGo = new QPushButton("->", this);
    SetControlId(pGo, IDC_BROWSE_GO);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pPrompt, 0, 0, 1, 3);
    pLayout->addWidget(&m_tree, 1, 0, 1, 2);
    pLayout->addWidget(m_pCustomList, 1, 2);
    pLayout->addWidget(m_pPathEdit, 2, 0);
    pLayout->addWidget(pGo, 2, 1);
    pLayout->addWidget(pButtons, 3, 0, 1, 3);

    connect(pGo, &QPushButton::clicked, this, &CShellBrowserDlg::OnGo);
    connect(m_pCustomList, &QListWidget::itemSelectionChanged, this, &CShellBrowserDlg::OnCustomFolderSelected);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CShellBrowserDlg::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(&m_tree, &CShellTree::folderSelected, this, [this](const QString& path) { m_pPathEdit->setText(path); });
}

int CShellBrowserDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CShellBrowserDlg::SetUiHooks(const CUiHooks& hooks)
{
    // The hooks go on to the tree.
    m_tree.SetUiHooks(hooks);
}

void CShellBrowserDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(pEvent);
}

void CShellBrowserDlg::OnInitDialog()
{
    m_pPrompt->setText(QString::fromStdString(m_strPrompt));
    // The tree needs its top level loaded before OpenToPath can be asked to open a folder in it.
    m_tree.LoadDesktop();
    CListWidgetFolderSink sink(m_pCustomList);
    // Fills the visible list and m_customPaths in one call; OnCustomFolderSelected uses the list
    // row as an index into the paths.
    FillFolderList(&sink, m_customPaths, false, m_source);
    if (!m_strInitialPath.empty())
        m_tree.OpenToPath(m_strInitialPath);
}

void CShellBrowserDlg::OnGo()
{
    m_tree.OpenToPath(m_pPathEdit->text().toStdString());
}

void CShellBrowserDlg::OnCustomFolderSelected()
{
    const int row = m_pCustomList->currentRow();
    // Covers no selection (-1) and a row without a path: with four paths, row 4 is turned away.
    if (row < 0 || row >= static_cast<int>(m_customPaths.size()))
        return;
    const std::string& path = m_customPaths[static_cast<size_t>(row)];
    m_tree.OpenToPath(path);
    // Written after the tree has moved, so the custom folder's own path stands even if the tree
    // has put its text there.
    m_pPathEdit->setText(QString::fromStdString(path));
}

void CShellBrowserDlg::OnOK()
{
    const std::string typed = m_pPathEdit->text().toStdString();
    // Text typed without pressing "->" counts too. An empty field gives an empty result, with no
    // separator added.
    m_strResultPath = typed.empty() ? typed : AppendBackslash(typed);
    accept();
}
