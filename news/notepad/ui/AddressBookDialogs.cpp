/*
 * Qt dialogs that edit the address book and pick recipients, folders and mail links from it.
 * Reading, checking and writing the book is left to the CAddressBook functions; the dialogs move
 * text between widgets and public members, which a caller reads after an accepted run. List rows
 * are matched to vector entries by index alone, so a widget and its vector have to change
 * together. Warnings and dialogs opened from other dialogs go through ADDRESS_BOOK_HOOKS, while
 * ChooseBookAddress runs its dialog through NOTEPAD_EXPORT_HOOKS.
 */
#include "news/notepad/ui/AddressBookDialogs.h"

#include "shell/app/CQVApp.h"
#include "news/notepad/ui/NotepadExportHooks.h"
#include "ui/controls/BuddyLabel.h"

#include <fmt/printf.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace CAddressBook;

namespace
{

// Reads the bytes as UTF-8, the encoding S() writes, so text survives the trip into a widget and
// back.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

// Cancel is wired here, but OK is not: each caller connects accepted to its own handler, which
// checks or collects the input before it calls accept(). A null helpTopic gives a row without a
// Help button.
QDialogButtonBox* Buttons(QDialog* pDialog, const char* ok, const char* cancel, const char* helpTopic)
{
    auto* pButtons = new QDialogButtonBox(pDialog);
    pButtons->addButton(ok, QDialogButtonBox::AcceptRole);
    pButtons->addButton(cancel, QDialogButtonBox::RejectRole);
    if (helpTopic)
    {
        // The lambda keeps its own string, so it does not depend on how long the caller's pointer
        // lives.
        const std::string topic = helpTopic;
        QObject::connect(pButtons->addButton("&Help", QDialogButtonBox::HelpRole), &QPushButton::clicked, pDialog,
                         [topic] { theApp.ShowHelpTopic(topic); });
    }
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    return pButtons;
}

ADDRESS_BOOK_HOOKS Defaults()
{
    ADDRESS_BOOK_HOOKS hooks;
    hooks.Message = [](const std::string& text, const std::string& caption) {
        QMessageBox::warning(nullptr, Q(caption), Q(text));
    };
    // exec() is virtual, so a CMarketAddDlg passed as QDialog still runs its own override, which
    // fills the fields. A replacement that does not call exec() sees them blank.
    hooks.RunDialog = [](QDialog& dialog) { return dialog.exec(); };
    return hooks;
}

// Returns void so that a handler can report and leave in one statement, "return Tell(...)".
void Tell(const std::string& text, const std::string& caption)
{
    ADDRESS_BOOK_HOOKS::Get().Message(text, caption);
}

} // namespace

// The table is built with the defaults on the first call and shared from then on; assigning to a
// member changes later calls of all these dialogs. Both members are called without a test for
// empty, so a replacement has to be callable.
ADDRESS_BOOK_HOOKS& ADDRESS_BOOK_HOOKS::Get()
{
    static ADDRESS_BOOK_HOOKS hooks = Defaults();
    return hooks;
}

// ---- Add Market ----

CMarketAddDlg::CMarketAddDlg(QWidget* pParent) : QDialog(pParent)
{
    // Only the widgets are built here. The caption and the market are set by the caller after
    // construction, so exec() copies them in.
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel("Alias:", this), 0, 0);
    pLayout->addWidget(m_pAlias = new QLineEdit(this), 0, 1);
    pLayout->addWidget(new QLabel("Email Address:", this), 1, 0);
    pLayout->addWidget(m_pAddress = new QLineEdit(this), 1, 1);
    pLayout->addWidget(
        new QLabel("Folders:\nThis is a comma separated list of folders\n(without spaces).", this), 2, 0);
    pLayout->addWidget(m_pFolders = new QLineEdit(this), 2, 1);
    QDialogButtonBox* pButtons = Buttons(this, "OK", "Cancel", nullptr);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CMarketAddDlg::OnOK);
    pLayout->addWidget(pButtons, 3, 0, 1, 2);
}

// Copies m_strCaption and m_market into the window each time it is run, so both must be set before
// this call. Text left in the fields from an earlier run is overwritten.
int CMarketAddDlg::exec()
{
    setWindowTitle(Q(m_strCaption));
    m_pAlias->setText(Q(m_market.alias));
    m_pAddress->setText(Q(m_market.address));
    m_pFolders->setText(Q(m_market.folders));
    return QDialog::exec();
}

void CMarketAddDlg::OnOK()
{
    // The braces fill MARKET by position: alias, address, folders.
    const MARKET market{S(m_pAlias->text()), S(m_pAddress->text()), S(m_pFolders->text())};
    // An empty string from CheckMarket means the market is accepted. Otherwise the dialog stays
    // open with the typed text, and m_market keeps its old value.
    if (const std::string error = CheckMarket(market); !error.empty())
        return Tell(error, "Error");
    m_market = market;
    accept();
}

// ---- Edit Markets ----

CEditMarketsDlg::CEditMarketsDlg(const std::string& path, QWidget* pParent) : QDialog(pParent), m_strPath(path)
{
    setWindowTitle("Edit Markets");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pList = new QTreeWidget(this));
    // The tree serves as a flat table, so the space for expand arrows is dropped.
    m_pList->setRootIsDecorated(false);
    m_pList->setHeaderLabels({"Market Destination", "Email", "Destination Folders"});
    m_pList->setColumnWidth(0, 140);
    m_pList->setColumnWidth(1, 140);
    m_pList->setColumnWidth(2, 300);
    auto* pRow = new QHBoxLayout;
    // The order of this table is the order of the buttons on screen; the handlers are member
    // pointers, so one loop can create and connect them.
    const std::pair<const char*, void (CEditMarketsDlg::*)()> buttons[] = {{"&Add", &CEditMarketsDlg::OnAdd},
                                                                          {"&Edit", &CEditMarketsDlg::OnEdit},
                                                                          {"&Remove", &CEditMarketsDlg::OnRemove},
                                                                          {"&Save", &CEditMarketsDlg::OnSave}};
    for (const auto& [text, handler] : buttons)
    {
        auto* pButton = new QPushButton(text, this);
        connect(pButton, &QPushButton::clicked, this, handler);
        pRow->addWidget(pButton);
    }
    auto* pCancel = new QPushButton("&Cancel", this);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    pRow->addWidget(pCancel);
    pLayout->addLayout(pRow);
    // Must come after the tree is created, because ShowRows fills m_pList.
    LoadMarkets();
}

// Replaces m_markets with what the file holds, so edits not yet saved are dropped.
void CEditMarketsDlg::LoadMarkets()
{
    m_markets = Load(m_strPath);
    ShowRows();
}

// Rebuilds the rows in vector order, which keeps row n equal to m_markets[n]. The handlers index
// the vector by row, so sorting the tree on its own would make them touch the wrong market.
// Clearing also loses the current row.
void CEditMarketsDlg::ShowRows()
{
    m_pList->clear();
    for (const MARKET& market : m_markets)
        m_pList->addTopLevelItem(new QTreeWidgetItem({Q(market.alias), Q(market.address), Q(market.folders)}));
}

void CEditMarketsDlg::OnAdd()
{
    CMarketAddDlg dialog(this);
    if (ADDRESS_BOOK_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
        return;
    // The new market goes to the end of the list in memory; the file changes only in OnSave.
    m_markets.push_back(dialog.m_market);
    ShowRows();
}

void CEditMarketsDlg::OnEdit()
{
    // Without a current item the row is -1, which leads to the message below instead of an index
    // into the vector.
    const int row = m_pList->currentItem() ? m_pList->indexOfTopLevelItem(m_pList->currentItem()) : -1;
    if (row < 0)
        return Tell("You must select a market first.", "No Selection");
    CMarketAddDlg dialog(this);
    dialog.m_strCaption = "Edit Market";
    // The dialog gets a copy, so Cancel leaves the entry in m_markets untouched.
    dialog.m_market = m_markets[static_cast<size_t>(row)];
    if (ADDRESS_BOOK_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
        return;
    m_markets[static_cast<size_t>(row)] = dialog.m_market;
    ShowRows();
    // ShowRows has cleared the selection; the edited row is made current again so that a further
    // Edit or Remove acts on it.
    m_pList->setCurrentItem(m_pList->topLevelItem(row));
}

void CEditMarketsDlg::OnRemove()
{
    const int row = m_pList->currentItem() ? m_pList->indexOfTopLevelItem(m_pList->currentItem()) : -1;
    if (row < 0)
        return Tell("You must select a market first.", "No Selection");
    // Later entries move up by one: after removing row 1 of 0, 1, 2, the old entry 2 is entry 1.
    // The rows are rebuilt at once so that they follow.
    m_markets.erase(m_markets.begin() + row);
    ShowRows();
}

void CEditMarketsDlg::OnSave()
{
    // The edits stay in the dialog when the book cannot be written, so nothing is lost.
    if (!Save(m_strPath, m_markets))
        return Tell(fmt::sprintf("The address book %s cannot be written. Your changes have not been saved.", m_strPath),
                    "Error");
    // Accepted is the result that makes CNotepadEmailDlg::OnEditMarkets read the book again.
    accept();
}

// ---- Select Email Address ----

EmailAddressDlg::EmailAddressDlg(const std::string& path, QWidget* pParent) : QDialog(pParent), m_strPath(path)
{
    setWindowTitle("Select Email Address");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pCombo = new QComboBox(this));
    m_pCombo->setEditable(true);
    std::vector<std::string> aliases;
    // The two lists are used in parallel: combo row n shows aliases[n], and OnOK takes its address
    // from m_addresses[n].
    LoadAddressChoices(path, aliases, m_addresses);
    for (const std::string& alias : aliases)
        m_pCombo->addItem(Q(alias));
    // The first alias is preselected; with an empty book, -1 leaves no row chosen and the edit
    // field blank.
    m_pCombo->setCurrentIndex(aliases.empty() ? -1 : 0);
    QDialogButtonBox* pButtons = Buttons(this, "OK", "Cancel", "EmailAddressDlg");
    connect(pButtons, &QDialogButtonBox::accepted, this, &EmailAddressDlg::OnOK);
    pLayout->addWidget(pButtons);
}

void EmailAddressDlg::OnOK()
{
    m_strText = S(m_pCombo->currentText());
    // The text is looked up instead of using the current index, since the user may have typed over
    // the chosen alias. Case counts, so "wire" does not find "Wire", and of two equal aliases the
    // first row wins.
    const int index = m_pCombo->findText(m_pCombo->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An editable combo box by default appends typed text as a new row when Enter is pressed, so
    // the index can lie past m_addresses. Such text, like text with no match at -1, sets no
    // address.
    if (index >= 0 && static_cast<size_t>(index) < m_addresses.size())
        m_strAddress = m_addresses[static_cast<size_t>(index)];
    accept();
}

bool ChooseBookAddress(const std::string& bookPath, std::string& addressText)
{
    EmailAddressDlg dialog(bookPath, QApplication::activeWindow());
    const auto& run = NOTEPAD_EXPORT_HOOKS::Get().RunAddressDialog;
    // A hook that is not set counts as Cancel. An accepted dialog without an address also fails,
    // and addressText is written only on success.
    if (!run || !run(dialog) || dialog.m_strAddress.empty())
        return false;
    addressText = dialog.m_strAddress;
    return true;
}

// ---- Select Email Destination Folder ----

EmailFolderDlg::EmailFolderDlg(const std::string& path, const std::string& alias, QWidget* pParent)
    : QDialog(pParent)
{
    setWindowTitle("Select Email Destination Folder");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pList = new QListWidget(this));
    for (const std::string& folder : FoldersOf(path, alias))
        m_pList->addItem(Q(folder));
    // Preselecting the first folder lets a plain OK return it.
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
    QDialogButtonBox* pButtons = Buttons(this, "OK", "Cancel", "EmailFldrDlg");
    connect(pButtons, &QDialogButtonBox::accepted, this, &EmailFolderDlg::OnOK);
    pLayout->addWidget(pButtons);
}

void EmailFolderDlg::OnOK()
{
    // With an empty list there is no current item. The dialog is still accepted and m_strFolder
    // keeps its value, so a caller has to allow for an empty folder.
    if (QListWidgetItem* pItem = m_pList->currentItem())
        m_strFolder = S(pItem->text());
    accept();
}

// ---- Email information ----

CNotepadEmailDlg::CNotepadEmailDlg(const std::string& path, QWidget* pParent) : QDialog(pParent), m_strPath(path)
{
    // Builds the widgets only. The caller sets m_strTo and m_strSubject and then calls
    // OnInitDialog, which fills the lists and the subject.
    setWindowTitle("Email information");
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel("Send Email To:", this), 0, 0, 1, 3);
    // Each field is created before its label, because BuddyLabel is given the field it belongs to.
    pLayout->addWidget(m_pTyped = new QLineEdit(this), 1, 1);
    pLayout->addWidget(BuddyLabel("Enter email address or market man&ually:", m_pTyped), 1, 0);
    auto* pAdd = new QPushButton("&Add", this);
    pLayout->addWidget(pAdd, 1, 2);
    pLayout->addWidget(m_pMarkets = new QListWidget(this), 2, 1);
    pLayout->addWidget(BuddyLabel("Select &Market:\nDouble click the mouse on the market, or select it and press Add "
                                  "Market to add the market.",
                                  m_pMarkets),
                       2, 0);
    auto* pAddMarket = new QPushButton("Add Mar&ket", this);
    auto* pEditMarkets = new QPushButton("&Edit Markets", this);
    pLayout->addWidget(pAddMarket, 2, 2);
    pLayout->addWidget(pEditMarkets, 3, 2);
    pLayout->addWidget(m_pEntries = new QListWidget(this), 4, 1);
    pLayout->addWidget(BuddyLabel("Current Address &List:", m_pEntries), 4, 0);
    auto* pRemove = new QPushButton("&Remove", this);
    pLayout->addWidget(pRemove, 4, 2);
    pLayout->addWidget(m_pSubject = new QLineEdit(this), 5, 1);
    pLayout->addWidget(BuddyLabel("&Subject:", m_pSubject), 5, 0);
    auto* pConfirm = new QCheckBox("Send co&nfirmation message to From address", this);
    pLayout->addWidget(pConfirm, 6, 1);
    QDialogButtonBox* pButtons = Buttons(this, "&OK", "&Cancel", nullptr);
    pLayout->addWidget(pButtons, 7, 0, 1, 3);
    connect(pAdd, &QPushButton::clicked, this, &CNotepadEmailDlg::OnAddTyped);
    connect(pAddMarket, &QPushButton::clicked, this, &CNotepadEmailDlg::OnAddMarket);
    // The signal's item argument is dropped; OnAddMarket uses the current row, which the click has
    // already set.
    connect(m_pMarkets, &QListWidget::itemDoubleClicked, this, &CNotepadEmailDlg::OnAddMarket);
    connect(pEditMarkets, &QPushButton::clicked, this, &CNotepadEmailDlg::OnEditMarkets);
    connect(pRemove, &QPushButton::clicked, this, &CNotepadEmailDlg::OnRemove);
    // The check box has no member of its own, so m_bConfirm follows each toggle. Both start as
    // off.
    connect(pConfirm, &QCheckBox::toggled, this, [this](bool bOn) { m_bConfirm = bOn; });
    connect(pButtons, &QDialogButtonBox::accepted, this, &CNotepadEmailDlg::OnOK);
}

void CNotepadEmailDlg::OnInitDialog()
{
    LoadMarkets();
    // m_entries and m_pEntries hold the same entries in the same order; OnRemove relies on that.
    m_entries = SplitRecipients(m_strTo);
    m_pEntries->clear();
    for (const std::string& entry : m_entries)
        m_pEntries->addItem(Q(entry));
    m_pSubject->setText(Q(m_strSubject));
}

void CNotepadEmailDlg::LoadMarkets()
{
    m_markets = Load(m_strPath);
    m_pMarkets->clear();
    for (const MARKET& market : m_markets)
        m_pMarkets->addItem(Q(market.alias));
}

void CNotepadEmailDlg::OnAddTyped()
{
    const std::string typed = S(m_pTyped->text());
    if (typed.empty())
        return Tell("You must type an address or Alias before you can Add it.", "No Address");
    m_entries.push_back(typed);
    m_pEntries->addItem(Q(typed));
    m_pTyped->clear();
}

void CNotepadEmailDlg::OnAddMarket()
{
    const int row = m_pMarkets->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= m_markets.size())
        return Tell("You must first select a market to Add.", "No Selection");
    // The alias is stored, not its address. Addresses are looked up in OnOK, so an entry added
    // earlier uses the market list as it stands after Edit Markets.
    m_entries.push_back(m_markets[static_cast<size_t>(row)].alias);
    m_pEntries->addItem(Q(m_entries.back()));
}

void CNotepadEmailDlg::OnEditMarkets()
{
    CEditMarketsDlg dialog(m_strPath, this);
    // Only a saved book is read again; after Cancel the file was not written by the dialog, and
    // the list shown stays.
    if (ADDRESS_BOOK_HOOKS::Get().RunDialog(dialog) == QDialog::Accepted)
        LoadMarkets();
}

void CNotepadEmailDlg::OnRemove()
{
    const int row = m_pEntries->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= m_entries.size())
        return Tell("You must first select an address to Remove.", "No Selection");
    m_entries.erase(m_entries.begin() + row);
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    delete m_pEntries->takeItem(row);
}

void CNotepadEmailDlg::OnOK()
{
    // Text typed but not yet added counts as a recipient, as if Add had been pressed.
    if (!m_pTyped->text().isEmpty())
        OnAddTyped();
    std::vector<std::string> unknown;
    // Rewrites m_strTo and m_strAddresses from the entries and collects the aliases that m_markets
    // does not resolve.
    ResolveRecipients(m_entries, m_markets, m_strTo, m_strAddresses, &unknown);
    // Each unknown alias gets its own message, but none of them stops the dialog from being
    // accepted.
    for (const std::string& alias : unknown)
        Tell(fmt::sprintf(kNoMarketText, alias), "Error");
    m_strSubject = S(m_pSubject->text());
    accept();
}

// ---- Enter Email Address Link ----

CEnterEmailAddressLinkDlg::CEnterEmailAddressLinkDlg(const std::string& link, QWidget* pParent)
    : QDialog(pParent), m_strLink(link)
{
    setWindowTitle("Enter Email Address Link");
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel("Email Address:", this), 0, 0);
    pLayout->addWidget(m_pAddress = new QLineEdit(this), 0, 1);
    pLayout->addWidget(new QLabel("Display Address as:", this), 1, 0);
    pLayout->addWidget(m_pDisplay = new QLineEdit(this), 1, 1);
    pLayout->addWidget(new QLabel("(if left blank we will display the email address you typed above.)", this), 2, 1);
    QDialogButtonBox* pButtons = Buttons(this, "&OK", "&Cancel", "EnterEmailAddressLinkDlg");
    connect(pButtons, &QDialogButtonBox::accepted, this, &CEnterEmailAddressLinkDlg::OnOK);
    pLayout->addWidget(pButtons, 3, 0, 1, 2);
    std::string address;
    std::string display;
    // The constructor splits the link into the two fields, and OnOK joins them again; after Cancel
    // m_strLink still holds the link passed in.
    ParseMailLink(link, address, display);
    m_pAddress->setText(Q(address));
    m_pDisplay->setText(Q(display));
}

void CEnterEmailAddressLinkDlg::OnOK()
{
    // A blank display field is passed on as an empty string.
    m_strLink = BuildMailLink(S(m_pAddress->text()), S(m_pDisplay->text()));
    accept();
}
