/*
 * Builds the Qt windows for four command editors: file transfer, its FTP path picker, the list of
 * synchronize aliases and the editor of one alias. The factory at the end picks a window by dialog
 * id and hands other ids on to the message editors. A window keeps a reference to its dialog
 * object, fills its controls from it, writes them back, and closes with OK only when that object's
 * own OnOK returns true. Nested windows and file choosers go through two helpers that consult one
 * shared set of hooks first, so a caller can answer them without a modal loop. The list window
 * also shares its selected row with its dialog object in both directions, which makes the order of
 * steps around a model reset matter.
 */
#include "commands/ui/TransferCommandEditorWindows.h"

#include "commands/CCommandFileTransfer.h"
#include "commands/SyncAliasDlgs.h"
#include "commands/ui/MessageCommandEditorWindows.h"
#include "core/AudioFileTypes.h"
#include "library/ui/CFileSelectDlg.h"
#include "ui/controls/BuddyLabel.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <QApplication>
#include <QAbstractTableModel>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

// The result that counts as confirmed when a file chooser returns; on any other result the callers
// return before touching their fields.
constexpr int kIdOk = 1;
// Passed to the button row by the two file transfer windows; the synchronize windows pass an id of
// their own.
constexpr int kHelpId = 1522;

// The hook is looked up on every call, so one set later still takes effect, and an empty one falls
// back to the chooser's own modal run. The result is passed through unchanged for the caller to
// compare with kIdOk.
int RunChooser(CFileSelectDlg& chooser)
{
    const TRANSFER_EDITOR_HOOKS& hooks = TransferEditorHooks();
    return hooks.RunChooser ? hooks.RunChooser(chooser) : chooser.DoModal();
}

// A set hook replaces exec() and must return a QDialog result code, since only QDialog::Accepted
// becomes true.
bool RunDialog(QDialog& dialog)
{
    const TRANSFER_EDITOR_HOOKS& hooks = TransferEditorHooks();
    return (hooks.RunDialog ? hooks.RunDialog(dialog) : dialog.exec()) == QDialog::Accepted;
}

// Reads the text as UTF-8, which is also what toStdString() writes, so text survives the trip into
// a box and back.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The parent widget owns the box, so callers keep a plain pointer that lives as long as the
// window.
QLineEdit* MakeEdit(QWidget* pParent, int nId, const std::string& text)
{
    auto* pEdit = new QLineEdit(Q(text), pParent);
    SetControlId(pEdit, nId);
    return pEdit;
}

QPushButton* MakeButton(QWidget* pParent, int nId, const char* pText)
{
    auto* pButton = new QPushButton(pText, pParent);
    SetControlId(pButton, nId);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of these instead of OK.
    pButton->setAutoDefault(false);
    return pButton;
}

// The folder with one '/' between it and a name.
std::string JoinPath(const std::string& folder, const std::string& name)
{
    // Either kind of slash counts as a separator already present: "/a" and "/a/" with "b" both
    // give "/a/b". An empty folder gives "b" alone, because adding a slash would turn a relative
    // name into one at the root.
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\')
        return folder + name;
    return folder + "/" + name;
}

// Edits one side of a transfer as path, user and password, typed or taken from a list of
// predefined entries. The dialog object is held by reference and must outlive the window.
class CFtpPathDlgWindow : public QDialog
{
public:
    CFtpPathDlgWindow(CCommandFileTransferFTPPathDlg& dialog, QWidget* pParent) : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(Q(m_dialog.m_strCaption));
        auto* pLayout = new QVBoxLayout(this);
        auto* pForm = new QFormLayout;
        m_pPath = MakeEdit(this, CCommandFileTransferFTPPathDlg::IDC_PATH, m_dialog.m_side.strPath);
        m_pUser = MakeEdit(this, CCommandFileTransferFTPPathDlg::IDC_USER, m_dialog.m_side.strUser);
        m_pPassword = MakeEdit(this, CCommandFileTransferFTPPathDlg::IDC_PASSWORD, m_dialog.m_side.strPassword);
        // Affects only what is displayed; text() still returns the characters typed, which OnOK
        // relies on.
        m_pPassword->setEchoMode(QLineEdit::Password);
        pForm->addRow("&Path:", m_pPath);
        pForm->addRow("&Username:", m_pUser);
        pForm->addRow("Pass&word:", m_pPassword);
        pLayout->addLayout(pForm);
        m_pList = new QListWidget(this);
        pLayout->addWidget(BuddyLabel("Select P&redefined Path:", m_pList));
        SetControlId(m_pList, CCommandFileTransferFTPPathDlg::IDC_LIST);
        for (const std::string& path : m_dialog.m_predefined)
            m_pList->addItem(Q(path));
        // A negative index means no predefined entry is chosen. Setting the row from code emits
        // neither itemClicked nor itemActivated, so the boxes keep the values just loaded from
        // m_side.
        if (m_dialog.m_nSelected >= 0)
            m_pList->setCurrentRow(m_dialog.m_nSelected);
        pLayout->addWidget(m_pList);
        AddOkCancelHelpRow(this, pLayout, kHelpId, [this] { OnOK(); }, [] {}, {"&OK", "&Cancel", "&Help"});
        // A choice from the list fills the boxes; typing a path of one's own leaves the list.
        connect(m_pList, &QListWidget::itemClicked, this, [this](QListWidgetItem* pItem) { Select(pItem); });
        connect(m_pList, &QListWidget::itemActivated, this, [this](QListWidgetItem* pItem) { Select(pItem); });
        // textEdited fires for the user's typing but not for setText(), so the fill done by
        // Select() does not undo the selection that caused it. Only the path box is wired this
        // way: changing the user or password keeps the chosen entry.
        connect(m_pPath, &QLineEdit::textEdited, this, [this] {
            m_pList->setCurrentRow(-1);
            m_pList->clearSelection();
            m_dialog.m_nSelected = -1;
        });
    }

private:
    // Lets the dialog object apply the row to its m_side, then reloads the three boxes from there,
    // so that object stays the one source of the values. Clicking and activating the same item may
    // call this twice, with the same row each time.
    void Select(QListWidgetItem* pItem)
    {
        m_dialog.SelectPredefined(m_pList->row(pItem));
        m_pPath->setText(Q(m_dialog.m_side.strPath));
        m_pUser->setText(Q(m_dialog.m_side.strUser));
        m_pPassword->setText(Q(m_dialog.m_side.strPassword));
    }

    // The boxes are copied first because m_dialog.OnOK() has only m_side to go by. If it returns
    // false the window stays open, with m_side already holding the typed values. The braces fill
    // by position: path, user, password.
    void OnOK()
    {
        m_dialog.m_side = {m_pPath->text().toStdString(), m_pUser->text().toStdString(),
                           m_pPassword->text().toStdString()};
        if (m_dialog.OnOK())
            accept();
    }

    CCommandFileTransferFTPPathDlg& m_dialog;
    QLineEdit* m_pPath;
    QLineEdit* m_pUser;
    QLineEdit* m_pPassword;
    QListWidget* m_pList;
};

// Shows the operation and the two sides of a transfer. A confirmed choice of file is written to
// the side in m_dialog at once, while the operation is copied over only at certain moments, so
// both must be current before m_dialog.OnOK() runs.
class CFileTransferDlgWindow : public QDialog
{
public:
    CFileTransferDlgWindow(CCommandFileTransferDlg& dialog, QWidget* pParent) : QDialog(pParent), m_dialog(dialog)
    {
        setWindowTitle(Q(m_dialog.m_strCaption));
        auto* pLayout = new QVBoxLayout(this);
        auto* pOperationRow = new QFormLayout;
        m_pOperation = new QComboBox(this);
        SetControlId(m_pOperation, CCommandFileTransferDlg::IDC_OPERATION);
        // The position in this list is the value of m_nOperation: 0 is Copy, 1 is Move, 2 is
        // Delete. Reordering the entries would change what a stored number means.
        m_pOperation->addItems({"Copy", "Move", "Delete"});
        m_pOperation->setCurrentIndex(m_dialog.m_nOperation);
        pOperationRow->addRow("O&peration:", m_pOperation);
        pLayout->addLayout(pOperationRow);
        m_pSource = AddSide(pLayout, "From:", CCommandFileTransferDlg::IDC_SOURCE, "Select &Local File",
                            CCommandFileTransferDlg::IDC_SOURCE_LOCAL, "Select &FTP file",
                            CCommandFileTransferDlg::IDC_SOURCE_FTP, m_dialog.m_source);
        m_pDestination =
            AddSide(pLayout, "To:", CCommandFileTransferDlg::IDC_DESTINATION, "Select Loc&al File",
                    CCommandFileTransferDlg::IDC_DESTINATION_LOCAL, "Select F&TP file",
                    CCommandFileTransferDlg::IDC_DESTINATION_FTP, m_dialog.m_destination);
        AddOkCancelHelpRow(this, pLayout, kHelpId, [this] { OnOK(); }, [] {}, {"&OK", "&Cancel", "&Help"});
    }

private:
    // Builds the group for one side and returns its path box. The button handlers keep a reference
    // to the side itself, which is a member of m_dialog, so it stays valid after this call returns
    // but not beyond the life of that object.
    QLineEdit* AddSide(QVBoxLayout* pLayout, const char* pTitle, int nPathId, const char* pLocalText, int nLocalId,
                       const char* pFtpText, int nFtpId, FILE_TRANSFER_SIDE& side)
    {
        auto* pGroup = new QGroupBox(pTitle, this);
        auto* pGrid = new QGridLayout(pGroup);
        pGrid->addWidget(new QLabel("Filename:", pGroup), 0, 0);
        // Display only: the path changes through the buttons, which keep the user and password
        // of the side in step with it.
        auto* pPath = MakeEdit(pGroup, nPathId, side.strPath);
        pPath->setReadOnly(true);
        pGrid->addWidget(pPath, 0, 1, 1, 2);
        auto* pLocal = MakeButton(pGroup, nLocalId, pLocalText);
        auto* pFtp = MakeButton(pGroup, nFtpId, pFtpText);
        pGrid->addWidget(pLocal, 1, 1);
        pGrid->addWidget(pFtp, 1, 2);
        pGrid->addWidget(new QLabel("Available Macros:", pGroup), 2, 0);
        pGrid->addWidget(new QLabel(CCommandFileTransferDlg::kMacrosText, pGroup), 2, 1, 1, 2);
        pLayout->addWidget(pGroup);
        connect(pLocal, &QPushButton::clicked, this, [this, &side, pPath] { ChooseLocal(side, pPath); });
        connect(pFtp, &QPushButton::clicked, this, [this, &side, pPath] { ChooseFtp(side, pPath); });
        return pPath;
    }

    void ChooseLocal(FILE_TRANSFER_SIDE& side, QLineEdit* pPath)
    {
        // The combo box has no change handler, so its state is copied here, in ChooseFtp() and in
        // OnOK().
        m_dialog.m_nOperation = m_pOperation->currentIndex();
        // Its own settings section, so that its last folder and name are not another chooser's.
        CFileSelectDlg chooser(this, CCommandFileTransferDlg::kHelpTopic);
        chooser.m_strPrompt = CCommandFileTransferDlg::kChooserPrompt;
        chooser.SetHelpTopic(CCommandFileTransferDlg::kHelpTopic);
        chooser.SetExtensionFilter("");
        chooser.SetMaxNameLength(256);
        // Only a local path can give the chooser a starting point. "/music/a.wav" is split into
        // folder "/music/" and name "a.wav"; a bare "a.wav" sets the name and leaves the chooser's
        // folder as it was. An FTP path or an empty one sets neither.
        if (!CCommandFileTransferDlg::IsFtpPath(side.strPath) && !side.strPath.empty())
        {
            const size_t slash = side.strPath.find_last_of("/\\");
            if (slash != std::string::npos)
                chooser.m_strFolder = side.strPath.substr(0, slash + 1);
            chooser.m_strFileName = slash == std::string::npos ? side.strPath : side.strPath.substr(slash + 1);
        }
        if (RunChooser(chooser) != kIdOk)
            return;
        // The chosen folder may or may not end in a separator, and JoinPath() evens that out
        // before the side is updated. The box is then refreshed from the side, not from the
        // chooser.
        CCommandFileTransferDlg::ChooseLocal(side, JoinPath(chooser.m_strFolder, chooser.m_strFileName));
        pPath->setText(Q(side.strPath));
    }

    void ChooseFtp(FILE_TRANSFER_SIDE& side, QLineEdit* pPath)
    {
        m_dialog.m_nOperation = m_pOperation->currentIndex();
        // The picker object is declared before its window, so the window that refers to it is
        // destroyed first. The side is assigned only after the window is accepted, and then as a
        // whole, so path, user and password change together.
        CCommandFileTransferFTPPathDlg ftp(m_dialog.m_pSettings, side);
        CFtpPathDlgWindow window(ftp, this);
        if (!RunDialog(window))
            return;
        side = ftp.m_side;
        pPath->setText(Q(side.strPath));
    }

    void OnOK()
    {
        // The sides need no collecting here, since the choosers have already written them.
        m_dialog.m_nOperation = m_pOperation->currentIndex();
        if (m_dialog.OnOK())
            accept();
    }

    CCommandFileTransferDlg& m_dialog;
    QComboBox* m_pOperation;
    QLineEdit* m_pSource;
    QLineEdit* m_pDestination;
};

// Edits the fields of one synchronize alias. Browse() works on the values in m_dialog rather than
// on the boxes, so Store() has to run before it reads them.
class CSyncEditDlgWindow : public QDialog
{
public:
    CSyncEditDlgWindow(CSynchronizeEditDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog), m_hooks(hooks)
    {
        setWindowTitle(Q(m_dialog.m_strCaption));
        auto* pLayout = new QVBoxLayout(this);
        auto* pGrid = new QGridLayout;
        m_pAlias = AddRow(pGrid, 0, "&Alias:", CSynchronizeEditDlg::IDC_ALIAS, m_dialog.m_strAlias, 0);
        m_pSource = AddRow(pGrid, 1, "&Source Folder:", CSynchronizeEditDlg::IDC_SOURCE, m_dialog.m_strSource,
                           CSynchronizeEditDlg::IDC_BROWSE_SOURCE);
        m_pDestination = AddRow(pGrid, 2, "&Destination Folder:", CSynchronizeEditDlg::IDC_DESTINATION,
                                m_dialog.m_strDestination, CSynchronizeEditDlg::IDC_BROWSE_DESTINATION);
        m_pPattern = AddRow(pGrid, 3, "&Filename:", CSynchronizeEditDlg::IDC_PATTERN, m_dialog.m_strPattern,
                            CSynchronizeEditDlg::IDC_BROWSE_PATTERN);
        m_pSpeed = AddRow(pGrid, 4, "S&peed (1-100):", CSynchronizeEditDlg::IDC_SPEED, m_dialog.m_strSpeed, 0);
        // Admits digits and the empty text but does not check the range in the label: 500 can be
        // typed and reaches m_dialog.OnOK() as text.
        m_pSpeed->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_pSpeed));
        m_pDescription = AddRow(pGrid, 5, "Aux Description:", CSynchronizeEditDlg::IDC_DESCRIPTION,
                                m_dialog.m_strDescription, 0);
        // The boxes are already filled at this point, and setMaxLength() cuts text that is longer
        // than the limit, so an overlong loaded value is shortened here too.
        m_pAlias->setMaxLength(CSynchronizeEditDlg::kMaxLength);
        m_pDescription->setMaxLength(CSynchronizeEditDlg::kMaxLength);
        pLayout->addLayout(pGrid);
        AddOkCancelHelpRow(
            this, pLayout, CSynchronizeEditDlg::IDC_HELP, [this] { OnOK(); },
            [this] {
                if (m_hooks.ShowHelpTopic)
                    m_hooks.ShowHelpTopic("CustomDlg");
            });
    }

private:
    // Adds a label and a box in one grid row. A browse id of 0 means the row gets no Browse
    // button; any other id becomes the button's control id and tells Browse() which field to fill.
    QLineEdit* AddRow(QGridLayout* pGrid, int nRow, const char* pLabel, int nId, const std::string& text,
                      int nBrowseId)
    {
        pGrid->addWidget(new QLabel(pLabel, this), nRow, 0);
        QLineEdit* pEdit = MakeEdit(this, nId, text);
        pGrid->addWidget(pEdit, nRow, 1);
        if (nBrowseId != 0)
        {
            auto* pBrowse = MakeButton(this, nBrowseId, "Browse");
            pGrid->addWidget(pBrowse, nRow, 2);
            connect(pBrowse, &QPushButton::clicked, this, [this, nBrowseId] { Browse(nBrowseId); });
        }
        return pEdit;
    }

    // Copies all six boxes into m_dialog without checking them; a new field has to be added here
    // as well, or its edits would be lost at OK.
    void Store()
    {
        m_dialog.m_strAlias = m_pAlias->text().toStdString();
        m_dialog.m_strSource = m_pSource->text().toStdString();
        m_dialog.m_strDestination = m_pDestination->text().toStdString();
        m_dialog.m_strPattern = m_pPattern->text().toStdString();
        m_dialog.m_strSpeed = m_pSpeed->text().toStdString();
        m_dialog.m_strDescription = m_pDescription->text().toStdString();
    }

    void Browse(int nId)
    {
        // Typed but unsaved folders must be in m_dialog first, because the chooser's starting
        // folder and name are read from there.
        Store();
        CFileSelectDlg chooser(this, "SynchronizeEditDestDlg");
        chooser.SetMaxNameLength(50);
        chooser.SetHelpTopic("SynchronizeEditDestDlg");
        chooser.SetExtensionFilter(kProgramAudioFileTypes);
        // The source and the filename both start in the source folder; only the destination has
        // its own folder and prompt.
        if (nId == CSynchronizeEditDlg::IDC_BROWSE_DESTINATION)
        {
            chooser.m_strPrompt = "Please select the destination folder:";
            chooser.m_strFolder = m_dialog.m_strDestination;
        }
        else
            chooser.m_strFolder = m_dialog.m_strSource;
        if (nId == CSynchronizeEditDlg::IDC_BROWSE_PATTERN)
        {
            chooser.m_strFileName = m_dialog.m_strPattern;
            chooser.SetButton(4, CFileSelectDlg::kCmdNone, "");
        }
        if (RunChooser(chooser) != kIdOk)
            return;
        // One box changes per choice. The two folder buttons take only the chooser's folder, and
        // the filename button takes only the name, so moving to another folder while picking a
        // name does not alter the source folder.
        if (nId == CSynchronizeEditDlg::IDC_BROWSE_SOURCE)
            m_pSource->setText(Q(chooser.m_strFolder));
        else if (nId == CSynchronizeEditDlg::IDC_BROWSE_DESTINATION)
            m_pDestination->setText(Q(chooser.m_strFolder));
        else
            m_pPattern->setText(Q(chooser.m_strFileName));
        // setText() changed only the box, so the values are copied again to bring m_dialog in
        // step.
        Store();
    }

    void OnOK()
    {
        Store();
        if (m_dialog.OnOK())
            accept();
    }

    CSynchronizeEditDlg& m_dialog;
    CUiHooks m_hooks;
    QLineEdit* m_pAlias;
    QLineEdit* m_pSource;
    QLineEdit* m_pDestination;
    QLineEdit* m_pPattern;
    QLineEdit* m_pSpeed;
    QLineEdit* m_pDescription;
};

// The alias table as rows of six texts, asked for as they are drawn.
class CSyncAliasModel : public QAbstractTableModel
{
public:
    CSyncAliasModel(CSynchronizeDlg& dialog, QObject* pParent) : QAbstractTableModel(pParent), m_dialog(dialog) {}

    int rowCount(const QModelIndex& parent) const override
    {
        // A valid parent is a cell, and cells of a table have no children, so both counts are 0
        // for it.
        return parent.isValid() ? 0 : m_dialog.GetRowCount();
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : CSynchronizeDlg::kColumns;
    }
    QVariant data(const QModelIndex& index, int nRole) const override
    {
        // Only text is supplied. Font, colors and position are settled by CSyncAliasDelegate,
        // which asks for no other role.
        if (nRole != Qt::DisplayRole)
            return {};
        return Q(m_dialog.GetCellText(index.row(), index.column()));
    }
    QVariant headerData(int nSection, Qt::Orientation orientation, int nRole) const override
    {
        if (orientation == Qt::Horizontal && nRole == Qt::DisplayRole)
            return QString(CSynchronizeDlg::ColumnTitle(nSection));
        if (orientation == Qt::Horizontal && nRole == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    // The model keeps no copy of the rows, so a reset is enough to make the view ask again for the
    // counts and texts. It also drops the view's selection, which the list window has to restore.
    void Reload()
    {
        beginResetModel();
        endResetModel();
    }

private:
    CSynchronizeDlg& m_dialog;
};

// Lists the aliases and runs the editor to add or change one. The selected row lives in
// m_dialog.m_nSelected, where -1 means none; the table's selection handler writes it and
// ShowSelection() reads it.
class CSyncListDlgWindow : public QDialog
{
public:
    CSyncListDlgWindow(CSynchronizeDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
        : QDialog(pParent), m_dialog(dialog), m_hooks(hooks)
    {
        // A caption that names nothing gives way to the program's title.
        setWindowTitle(m_dialog.m_strCaption == "Dialog" ? QApplication::applicationDisplayName()
                                                           : Q(m_dialog.m_strCaption));
        auto* pLayout = new QVBoxLayout(this);
        m_pModel = new CSyncAliasModel(m_dialog, this);
        m_pTable = new QTableView(this);
        SetControlId(m_pTable, CSynchronizeDlg::IDC_LIST);
        m_pTable->setModel(m_pModel);
        // A view does not take ownership of its delegate, so the table is given as its parent to
        // have it deleted along with it.
        m_pTable->setItemDelegate(new CSyncAliasDelegate(m_pTable));
        m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
        m_pTable->setShowGrid(true);
        m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_pTable->verticalHeader()->hide();
        // Widths can be set only for columns the header knows, so this has to follow setModel().
        for (int nColumn = 0; nColumn < CSynchronizeDlg::kColumns; ++nColumn)
            m_pTable->setColumnWidth(nColumn, CSynchronizeDlg::ColumnWidth(nColumn));
        pLayout->addWidget(m_pTable);
        auto* pRow = new QHBoxLayout;
        auto* pEdit = MakeButton(this, CSynchronizeDlg::IDC_EDIT, "Edit");
        auto* pAdd = MakeButton(this, CSynchronizeDlg::IDC_ADD, "Add");
        auto* pDelete = MakeButton(this, CSynchronizeDlg::IDC_DELETE, "Delete");
        pRow->addWidget(pEdit);
        pRow->addWidget(pAdd);
        pRow->addWidget(pDelete);
        pLayout->addLayout(pRow);
        AddOkCancelHelpRow(this, pLayout, CSynchronizeDlg::IDC_HELP, [this] { OnOK(); }, [this] {
            if (m_hooks.ShowHelpTopic)
                m_hooks.ShowHelpTopic("SynchronizeDlg");
        });
        connect(pEdit, &QPushButton::clicked, this, [this] { OnEdit(); });
        connect(pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
        connect(pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
        // A double click on a row confirms the whole dialog like OK; it does not open the editor.
        connect(m_pTable, &QTableView::doubleClicked, this, [this] { OnOK(); });
        // The selection model is created by setModel(), so connecting earlier would miss it, and
        // setting another model later would need a new connection.
        connect(m_pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            const QModelIndexList rows = m_pTable->selectionModel()->selectedRows();
            m_dialog.m_nSelected = rows.isEmpty() ? -1 : rows.first().row();
        });
        // Comes last, once the table and its selection handler are in place, to show the row the
        // dialog object starts with.
        ShowSelection();
    }

private:
    // Clearing the selection can trigger the handler that writes -1 to m_nSelected, so the row is
    // copied first and written back at the end. A row outside the table selects nothing, but its
    // number is kept.
    void ShowSelection()
    {
        const int nRow = m_dialog.m_nSelected;
        m_pTable->clearSelection();
        if (nRow >= 0 && nRow < m_dialog.GetRowCount())
        {
            m_pTable->selectRow(nRow);
            m_pTable->setCurrentIndex(m_pModel->index(nRow, 0));
        }
        m_dialog.m_nSelected = nRow;
    }

    // The editor takes over the list's MessageBox, so messages from both go the same way. Returns
    // true only when the editor was accepted.
    bool RunEditor(CSynchronizeEditDlg& editor)
    {
        editor.MessageBox = m_dialog.MessageBox;
        CSyncEditDlgWindow window(editor, m_hooks, this);
        return RunDialog(window);
    }

    // The new alias is collected in a separate editor object and reaches the table only after OK;
    // cancelling also skips the reload.
    void OnAdd()
    {
        CSynchronizeEditDlg editor = CSynchronizeDlg::MakeAddDialog();
        if (!RunEditor(editor))
            return;
        m_dialog.AddAlias(editor);
        Reload();
    }

    // As with adding, the changes are made in an editor object of their own, and EditAlias() is
    // called only once it is accepted.
    void OnEdit()
    {
        CSynchronizeEditDlg editor = m_dialog.MakeEditDialog();
        if (!RunEditor(editor))
            return;
        m_dialog.EditAlias(editor);
        Reload();
    }

    void OnDelete()
    {
        // The table is reset only if DeleteAlias() reports true; otherwise the rows and the
        // selection stay untouched.
        if (m_dialog.DeleteAlias())
            Reload();
    }

    // The reset loses the view's selection, so the row number set by the preceding change is held
    // across it and then shown again.
    void Reload()
    {
        const int nRow = m_dialog.m_nSelected;
        m_pModel->Reload();
        m_dialog.m_nSelected = nRow;
        ShowSelection();
    }

    void OnOK()
    {
        if (m_dialog.OnOK())
            accept();
    }

    CSynchronizeDlg& m_dialog;
    CUiHooks m_hooks;
    CSyncAliasModel* m_pModel;
    QTableView* m_pTable;
};

} // namespace

// One set for the whole program, created on the first call. The reference can be written to, so a
// hook put in place stays in force for every later window until it is replaced.
TRANSFER_EDITOR_HOOKS& TransferEditorHooks()
{
    static TRANSFER_EDITOR_HOOKS hooks;
    return hooks;
}

// Text must be narrower than the cell less 4 pixels. With characters and dots all 10 wide and a
// cell of 64, the limit is 60: "ABCDE" at 50 is returned whole, while "ABCDEF" at 60 is cut until
// "AB..." at 50 fits, as "ABC..." is still 60. At least one character of a longer text is kept, so
// the result can exceed a very narrow cell.
QString ElideSyncCellText(const QString& text, const QFontMetrics& metrics, int nWidth)
{
    if (metrics.horizontalAdvance(text) < nWidth - 4)
        return text;
    QString shown = text;
    while (shown.size() > 1 && metrics.horizontalAdvance(shown + "...") >= nWidth - 4)
        shown.chop(1);
    return shown + "...";
}

// Draws the whole cell itself without calling the base class, so background, text and focus frame
// all have to be handled here.
void CSyncAliasDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool bSelected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    pPainter->save();
    pPainter->fillRect(option.rect, bSelected ? palette.highlight() : palette.base());
    QFont font = option.font;
    // Sets a lower bound, not a fixed weight: the first column gets at least 600 and the others at
    // least 400, while a view font of 700 stays 700 everywhere.
    font.setWeight(static_cast<QFont::Weight>(std::max(static_cast<int>(font.weight()), index.column() == 0 ? 600 : 400)));
    pPainter->setFont(font);
    pPainter->setPen(bSelected ? palette.highlightedText().color() : palette.text().color());
    const QRect cell = option.rect.adjusted(2, 1, 0, 0);
    // Measured with the adjusted font, because the heavier first column is wider than the view's
    // own font would suggest.
    const QString text =
        ElideSyncCellText(index.data(Qt::DisplayRole).toString(), QFontMetrics(font), option.rect.width());
    // The shortened text may still be wider than a very narrow cell, and without the clip it would
    // run into the next one.
    pPainter->setClipRect(option.rect);
    pPainter->drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    // Restored before the focus frame, so that the clip, font and pen set above do not carry over
    // to the style's drawing.
    pPainter->restore();
    if (option.state & QStyle::State_HasFocus)
    {
        QStyleOptionFocusRect focus;
        focus.rect = option.rect;
        focus.state = option.state;
        focus.backgroundColor = bSelected ? palette.highlight().color() : palette.base().color();
        // The style comes from the widget, so without one no focus frame is drawn.
        if (const QWidget* pWidget = option.widget)
            pWidget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, pPainter, pWidget);
    }
}

// The casts are unchecked and rely on m_nIDD matching the object's real class. The window returned
// refers to the dialog, which must outlive it. It also has pParent as its Qt parent, so the
// pointer must be released before the parent is destroyed, or the window would be deleted twice.
std::unique_ptr<QDialog> MakeTransferCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks,
                                                         QWidget* pParent)
{
    switch (dialog.m_nIDD)
    {
    case CCommandFileTransferDlg::IDD:
        return std::make_unique<CFileTransferDlgWindow>(static_cast<CCommandFileTransferDlg&>(dialog), pParent);
    case CCommandFileTransferFTPPathDlg::IDD:
        return std::make_unique<CFtpPathDlgWindow>(static_cast<CCommandFileTransferFTPPathDlg&>(dialog), pParent);
    case CSynchronizeDlg::IDD:
        return std::make_unique<CSyncListDlgWindow>(static_cast<CSynchronizeDlg&>(dialog), hooks, pParent);
    case CSynchronizeEditDlg::IDD:
        return std::make_unique<CSyncEditDlgWindow>(static_cast<CSynchronizeEditDlg&>(dialog), hooks, pParent);
    default:
        return MakeMessageCommandEditorWindow(dialog, hooks, pParent);
    }
}
