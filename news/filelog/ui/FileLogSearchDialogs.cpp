/*
 * Lets the user search the file log, either through a plain form of text, category and date range
 * or through a list of stored searches with a builder to edit them. The plain form copies its
 * widgets back into its members on OK. The list and the builder work on one CFileLogSearch passed
 * by reference, which is left holding the chosen criteria when the list is accepted. Stored
 * searches are added, changed and removed under a lock file shared with other users. InitDialog
 * has to run before the widgets are used, and exec sees to that.
 */
#include "news/filelog/ui/FileLogSearchDialogs.h"

#include "shell/app/CQVApp.h"
#include "news/browser/ui/SearchDialogs.h"
#include "news/filelog/CFileLogSearch.h"
#include "news/filelog/ui/FileLogHooks.h"
#include "ui/dialogs/CPromptInputDlg.h"

#include <fmt/printf.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/CScorecard.h"

#include <cstring>
#include <sys/stat.h>

namespace
{

// Reads two decimal digits at a position and returns -1 if the text ends too soon or either
// character is not a digit. The callers' range tests reject -1 along with real values out of
// range: 07/04/1999 gives 7 at position 0 and 4 at position 3, while a7/04/1999 gives -1 and
// counts as a bad month.
int Number(const std::string& text, size_t at)
{
    if (text.size() < at + 2 || !std::isdigit(static_cast<unsigned char>(text[at])) ||
        !std::isdigit(static_cast<unsigned char>(text[at + 1])))
        return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Looks at the slash positions and not at the digits between them. 7/4/1999 fails, because its
// character at position 2 is the 4.
bool HasSlashes(const std::string& text)
{
    return text.size() > 5 && text[2] == '/' && text[5] == '/';
}

std::string Upper(std::string text)
{
    // Changes ASCII letters only, so the bytes of other UTF-8 characters pass through unaltered.
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

// ---- plain search ----

CFilelogSearchDlg::CFilelogSearchDlg(QWidget* pParent, std::time_t start, std::time_t end, const std::string& text,
                                     const std::string& category, bool bDateRange, bool bEntireContents,
                                     bool bCategory, bool bRefresh)
    : QDialog(pParent), m_strText(text), m_strStart(DateText(start, "01/01/1980")),
      m_strEnd(DateText(end, "12/30/2036")), m_strCategory(category), m_bDateRange(bDateRange),
      m_bEntireContents(bEntireContents), m_bCategory(bCategory), m_bRefresh(bRefresh)
{
    // The constructor only lays out the widgets; the values passed in wait in the members until
    // InitDialog copies them over.
    setWindowTitle(QApplication::applicationDisplayName());
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel("Text Match:", this), 0, 0);
    pLayout->addWidget(m_pText = new QLineEdit(this), 0, 1, 1, 3);
    pLayout->addWidget(m_pEntire = new QCheckBox("Search &entire contents of files ", this), 1, 0, 1, 2);
    pLayout->addWidget(m_pRefresh = new QCheckBox("&Refresh prior to search", this), 1, 2, 1, 2);
    pLayout->addWidget(m_pDateRange = new QCheckBox("Search Date Range", this), 2, 0, 1, 4);
    pLayout->addWidget(new QLabel("Start Range", this), 3, 0);
    pLayout->addWidget(m_pStart = new QLineEdit(this), 3, 1);
    pLayout->addWidget(new QLabel("End Range", this), 3, 2);
    pLayout->addWidget(m_pEnd = new QLineEdit(this), 3, 3);
    pLayout->addWidget(new QLabel("Enter Year as 4 digits (2000 or 1999)", this), 4, 0, 1, 4);
    pLayout->addWidget(m_pCategoryFilter = new QCheckBox("Filter for Category", this), 5, 0, 1, 2);
    pLayout->addWidget(m_pCategory = new QComboBox(this), 5, 2, 1, 2);
    m_pStart->setMaxLength(10);
    m_pEnd->setMaxLength(10);
    m_pCategory->setEditable(true);
    auto* pButtons = new QDialogButtonBox(this);
    pButtons->addButton("&Search", QDialogButtonBox::AcceptRole);
    pButtons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    pLayout->addWidget(pButtons, 6, 0, 1, 4);
    connect(pHelp, &QPushButton::clicked, this, [] {
        if (theApp.m_uiHooks.ShowHelpTopic)
            theApp.m_uiHooks.ShowHelpTopic("FileLogSearchDlg");
    });
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        if (OnOK())
            accept();
    });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Unlike toggled, clicked is not sent by setChecked, so the handlers can set the box
    // themselves without being called again.
    connect(m_pDateRange, &QCheckBox::clicked, this, [this] { OnSearchDateRange(); });
    connect(m_pCategoryFilter, &QCheckBox::clicked, this, [this] { OnFilterCategory(); });
    // editingFinished comes on Return as well as on loss of focus, so both lead to the date check.
    connect(m_pStart, &QLineEdit::editingFinished, this, [this] { OnKillFocusStartRange(); });
    connect(m_pEnd, &QLineEdit::editingFinished, this, [this] { OnKillFocusEndRange(); });
}

std::string CFilelogSearchDlg::DateText(std::time_t when, const char* fallback)
{
    // Times up to this bound, 0 included, count as no date and take the fallback; the constructor
    // passes a different one for each end of the range.
    if (when <= 315550870)
        return fallback;
    std::tm local{};
    ::localtime_r(&when, &local);
    // tm counts months from 0 and years from 1900: tm_mon 6, tm_mday 4 and tm_year 99 give
    // 07/04/1999, the ten characters that the start date check expects.
    return fmt::sprintf("%02d/%02d/%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
}

void CFilelogSearchDlg::Message(const std::string& text)
{
    FILELOG_HOOKS::Get().MessageBox(text);
}

void CFilelogSearchDlg::InitDialog()
{
    // A second call leaves the widgets alone, so input made after a first InitDialog survives the
    // call in exec.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    const auto& values = theApp.m_stationConfig.values;
    QStringList names;
    // The configured count is capped at kMaxStoryCategories, and strnlen stops at the field size
    // in case a name fills its field without a closing zero byte.
    for (int i = 0; i < values.nStoryCategoryCount && i < kMaxStoryCategories; ++i)
        names << QString::fromUtf8(values.storyCategories[i].szName,
                                   static_cast<int>(::strnlen(values.storyCategories[i].szName, kConfigNameSize)));
    names.sort();
    m_pCategory->addItems(names);
    m_pRefresh->setChecked(m_bRefresh);
    m_pEntire->setChecked(m_bEntireContents);
    m_pCategoryFilter->setChecked(m_bCategory);
    m_pCategory->setEnabled(m_bCategory);
    m_pDateRange->setChecked(m_bDateRange);
    m_pStart->setEnabled(m_bDateRange);
    m_pEnd->setEnabled(m_bDateRange);
    m_pEnd->setText(QString::fromStdString(m_strEnd));
    m_pStart->setText(QString::fromStdString(m_strStart));
    m_pText->setText(QString::fromStdString(m_strText));
    // Comes after addItems, which makes the first entry current in an empty box. As the box is
    // editable, it also takes a category that is not in the list.
    m_pCategory->setCurrentText(QString::fromStdString(m_strCategory));
}

void CFilelogSearchDlg::OnSearchDateRange()
{
    // The member is the state and the box follows it, so the two have to agree before a click;
    // InitDialog makes them equal.
    m_bDateRange = !m_bDateRange;
    m_pDateRange->setChecked(m_bDateRange);
    m_pStart->setEnabled(m_bDateRange);
    m_pEnd->setEnabled(m_bDateRange);
}

void CFilelogSearchDlg::OnFilterCategory()
{
    m_bCategory = !m_bCategory;
    m_pCategoryFilter->setChecked(m_bCategory);
    m_pCategory->setEnabled(m_bCategory);
}

void CFilelogSearchDlg::OnKillFocusStartRange()
{
    const std::string text = m_pStart->text().toStdString();
    // A text of the wrong shape is reported and replaced by the default date below, while a bad
    // month or day is reported and stays in the field: 13/01/2000 gives month 13 and a message.
    // The day is tested against 31 whatever the month.
    if (text.size() >= 10 && HasSlashes(text))
    {
        const int month = Number(text, 0);
        const int day = Number(text, 3);
        if (month < 1 || month > 12)
            Message("Invalid Month");
        else if (day < 1 || day > 31)
            Message("Invalid Day");
        return;
    }
    Message(kStartFormatText);
    m_pStart->setText("01/01/1980");
}

void CFilelogSearchDlg::OnKillFocusEndRange()
{
    const std::string text = m_pEnd->text().toStdString();
    // The length is not tested for ten characters as it is for the start date: 12/30/36 passes,
    // having its slashes at positions 2 and 5.
    if (text.empty() || !HasSlashes(text))
    {
        Message(kEndFormatText);
        m_pEnd->setText("01/01/2036");
        return;
    }
    const int month = Number(text, 0);
    const int day = Number(text, 3);
    if (month < 1 || month > 12)
        Message("Month value is out of range");
    else if (day < 1 || day > 31)
        Message("Day value is out of range");
}

bool CFilelogSearchDlg::OnOK()
{
    // The date range and category flags are not read here, because their click handlers keep the
    // members current. The dates go back as text, cut to ten characters.
    m_strCategory = m_pCategory->currentText().toStdString();
    m_strText = m_pText->text().toStdString();
    m_bEntireContents = m_pEntire->isChecked();
    m_bRefresh = m_pRefresh->isChecked();
    m_strStart = m_pStart->text().left(10).toStdString();
    m_strEnd = m_pEnd->text().left(10).toStdString();
    return true;
}

int CFilelogSearchDlg::exec()
{
    // A RunDialog hook that does not call exec has to call InitDialog itself, or the widgets stay
    // empty.
    InitDialog();
    return QDialog::exec();
}

// ---- available searches ----

CFileLogAdvancedSearchDlg::CFileLogAdvancedSearchDlg(CFileLogSearch& store, QWidget* pParent)
    : QDialog(pParent), m_store(store)
{
    setWindowTitle("Available Searches");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Available Searches", this));
    pLayout->addWidget(m_pList = new QListWidget(this));
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(m_pDoSearch = new QPushButton("Do &Search", this));
    auto* pCancel = new QPushButton("Cancel", this);
    pRow->addWidget(pCancel);
    pRow->addWidget(m_pNew = new QPushButton("&New Search", this));
    pRow->addWidget(m_pEdit = new QPushButton("&Edit Search", this));
    pRow->addWidget(m_pDelete = new QPushButton("&Delete Search", this));
    pRow->addWidget(m_pRename = new QPushButton("&Rename ", this));
    auto* pHelp = new QPushButton("&Help", this);
    pRow->addWidget(pHelp);
    pLayout->addLayout(pRow);
    m_pDoSearch->setDefault(true);
    // The store has to know its file before OpenAndList can read it. The list on screen is filled
    // later, by Relist.
    m_store.SetFilePath(DataPath());
    m_store.SetConfig(theApp.m_stationConfig);
    m_store.OpenAndList();
    // The lock gets the data file's path besides its own, since it also tells whether the data
    // changed after the last Relist.
    m_lock.SetPaths(std::string(theApp.m_stationConfig.szHomeFolder) + CFileLogSearch::kLockName, DataPath());
    connect(m_pDoSearch, &QPushButton::clicked, this, [this] {
        if (OnOK())
            accept();
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] {
        if (OnOK())
            accept();
    });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A quick search makes OnNewSearch return true and closes the list as accepted; after a saved
    // one the list stays open.
    connect(m_pNew, &QPushButton::clicked, this, [this] {
        if (OnNewSearch())
            accept();
    });
    connect(m_pEdit, &QPushButton::clicked, this, [this] { OnEditSearch(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDeleteSearch(); });
    connect(m_pRename, &QPushButton::clicked, this, [this] { OnRenameSearch(); });
    // Connected before the first Relist, so that its selection of row 0 already updates the
    // buttons.
    connect(m_pList, &QListWidget::currentRowChanged, this, [this] { OnSelChangeSearchList(); });
    connect(pHelp, &QPushButton::clicked, this, [] {
        if (theApp.m_uiHooks.ShowHelpTopic)
            theApp.m_uiHooks.ShowHelpTopic("FilelogAdvSearchDlg");
    });
}

CFileLogAdvancedSearchDlg::~CFileLogAdvancedSearchDlg()
{
    // The handlers release the lock on their own; this call keeps it from outliving the dialog.
    m_lock.Unlock();
}

std::string CFileLogAdvancedSearchDlg::DataPath() const
{
    // Folder and name are joined as they stand, so the separator has to be part of one of them.
    return std::string(theApp.m_stationConfig.szHomeFolder) + CFileLogSearch::kFileName;
}

void CFileLogAdvancedSearchDlg::Message(const std::string& text)
{
    FILELOG_HOOKS::Get().MessageBox(text);
}

int CFileLogAdvancedSearchDlg::RunChild(QDialog& dialog)
{
    // Going through the hook lets a test fill in and answer a child dialog without showing it.
    return FILELOG_HOOKS::Get().RunDialog(dialog);
}

int CFileLogAdvancedSearchDlg::CreateSearchFile()
{
    // Turns success into 0, the same convention as OpenFile, so InitDialog tests for a nonzero
    // result.
    return CFileLogSearch::CreateFile(DataPath()) ? 0 : 1;
}

void CFileLogAdvancedSearchDlg::InitDialog()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    struct stat status{};
    if (::stat(DataPath().c_str(), &status) != 0)
    {
        Message("Search file doesn't exist, a new one will be created automaticaly.");
        if (CreateSearchFile() != 0)
            Message("There was an error opening $FileLogSearch.dat");
    }
    // Runs whether or not the file could be made, so the buttons and the selection get a defined
    // state.
    Relist();
}

void CFileLogAdvancedSearchDlg::Relist()
{
    // Taken before the list is read: a write by another user between the two steps then counts as
    // a change. In the other order that write would go unnoticed and the rows would be out of
    // date.
    m_lock.RememberDataTime();
    m_pList->clear();
    m_store.OpenAndList();
    for (int i = 0; i < m_store.GetListCount(); ++i)
    {
        const std::string name = m_store.GetListName(i);
        // The first three rows are the kinds of search that OnOK builds from a child dialog;
        // capitals set them apart from the saved names below.
        m_pList->addItem(QString::fromStdString(i < 3 ? Upper(name) : name));
    }
    m_pEdit->setEnabled(false);
    m_pDelete->setEnabled(false);
    m_pRename->setEnabled(false);
    m_pList->setCurrentRow(0);
    m_pList->setFocus();
}

void CFileLogAdvancedSearchDlg::OnSelChangeSearchList()
{
    const int row = m_pList->currentRow();
    // Rows 0 to 2 can be run but not edited, deleted or renamed. Without a selection the row is -1
    // and all four buttons go off.
    const bool bSaved = row >= 3;
    m_pEdit->setEnabled(bSaved);
    m_pDelete->setEnabled(bSaved);
    m_pRename->setEnabled(bSaved);
    m_pDoSearch->setEnabled(row >= 0);
}

bool CFileLogAdvancedSearchDlg::LockSearchFile(std::string& holder)
{
    return m_lock.Lock(theApp.m_strUserName, holder);
}

// Without a holder the lock file could not be made at all: nobody holds it.
std::string CFileLogAdvancedSearchDlg::LockRefusedText(const char* lockedText, const std::string& holder)
{
    // lockedText needs a %s, which is filled with holder.
    return holder.empty() ? std::string("There was an error opening $FileLogSearch.lck") : fmt::sprintf(lockedText, holder);
}

void CFileLogAdvancedSearchDlg::UnlockSearchFile()
{
    m_lock.Unlock();
}

bool CFileLogAdvancedSearchDlg::IsSearchFileChanged() const
{
    return m_lock.IsDataChanged();
}

bool CFileLogAdvancedSearchDlg::OnOK()
{
    // Rows 0 to 2 ask for their criteria in a child dialog, later rows load a saved record.
    // Cancelling a child returns false, so the list stays open for another choice.
    const int row = m_pList->currentRow();
    if (row < 0)
    {
        Message("You must first select a search");
        return false;
    }
    if (row == 0)
    {
        CQVCatList picker(1, this);
        // An accepted picker in which nothing was chosen has a negative m_nChosen and is treated
        // like a cancel.
        if (RunChild(picker) != QDialog::Accepted || picker.m_nChosen < 0)
            return false;
        m_store.MakeSetSearch(picker.m_nChosen);
        return true;
    }
    if (row == 1)
    {
        CPromptInputDlg prompt("Slug", "Enter Slug to search for", "", this);
        if (RunChild(prompt) != QDialog::Accepted)
            return false;
        m_store.MakeWordSearch(prompt.m_strText, CWireSearch::kHeadline);
        return true;
    }
    if (row == 2)
    {
        CQVTextDlg text(this);
        if (RunChild(text) != QDialog::Accepted)
            return false;
        m_store.MakeWordSearch(text.SearchWord(), CWireSearch::kBody);
        return true;
    }
    if (m_store.OpenFile() != 0)
        return false;
    // Row 3 is the first saved search and has slot 1 in the store, hence row - 2. The result is
    // kept in a variable so that the file is closed after a failed Load too.
    const bool bLoaded = m_store.Load(row - 2);
    m_store.CloseFile();
    return bLoaded;
}

bool CFileLogAdvancedSearchDlg::OnNewSearch()
{
    // The builder can be made before the lock is taken, as its constructor leaves the file alone.
    // It gets row 0 because there is no row to edit.
    CFileLogAdvancedSearchBuilder builder(m_store, true, 0, this);
    std::string holder;
    // Held for as long as the builder is open, because its OK writes to the file.
    if (!LockSearchFile(holder))
    {
        Message(LockRefusedText("You cannot add a new search because the search file is locked on %s", holder));
        return false;
    }
    bool bRun = false;
    if (RunChild(builder) == QDialog::Accepted)
    {
        // A quick search needs no new list: the store already holds its criteria, and returning
        // true closes this dialog.
        bRun = builder.m_bQuick;
        if (!bRun)
            Relist();
    }
    UnlockSearchFile();
    return bRun;
}

void CFileLogAdvancedSearchDlg::OnEditSearch()
{
    const int row = m_pList->currentRow();
    if (row < 0)
        return Message("You must first select a search");
    // Records are addressed by row, so an outdated list could open the wrong one: if another user
    // deleted the search in row 3, the one shown in row 4 may now be in slot 1. The user gets a
    // fresh list and has to choose again.
    if (IsSearchFileChanged())
    {
        Message("The search data has been modifed by another user since your last update.\nTry to edit the search "
                "again.");
        return Relist();
    }
    std::string holder;
    if (!LockSearchFile(holder))
        return Message(LockRefusedText("You cannot edit this search because the search file is locked on %s", holder));
    // Takes the list row and subtracts 2 itself, unlike the store's own calls, which are given the
    // slot.
    CFileLogAdvancedSearchBuilder builder(m_store, false, row, this);
    // Relist comes before the unlock, so the time it remembers is that of this change and not of
    // one that another user makes right after it.
    if (RunChild(builder) == QDialog::Accepted)
        Relist();
    UnlockSearchFile();
}

void CFileLogAdvancedSearchDlg::OnDeleteSearch()
{
    const int row = m_pList->currentRow();
    if (row < 0)
        return Message("You must first select a search");
    if (row < 3)
        return Message("You cannot delete this search");
    const std::string name = m_pList->item(row)->text().toStdString();
    if (!FILELOG_HOOKS::Get().AskOkCancel("Are you sure you want to delete " + name + "?", "Fennimar32 Message"))
        return;
    // Compared after the question, since the file may change while the question waits for its
    // answer.
    if (IsSearchFileChanged())
    {
        Message("The search data has been modifed by another user since your last update.\nTry to delete the search "
                "again.");
        return Relist();
    }
    std::string holder;
    // Once the lock is held, each way out has to call UnlockSearchFile, as the failed open below
    // does.
    if (!LockSearchFile(holder))
        return Message(LockRefusedText("You cannot delete this search because the search file is locked on %s", holder));
    if (m_store.OpenFile() != 0)
    {
        Message("There was an error opening $FileLogSearch.dat");
        return UnlockSearchFile();
    }
    m_store.Delete(row - 2);
    // Runs on the still open file, after the deletion. Relist opens the file itself, so it has to
    // wait until CloseFile is done.
    m_store.BuildList();
    m_store.CloseFile();
    Relist();
    UnlockSearchFile();
}

void CFileLogAdvancedSearchDlg::OnRenameSearch()
{
    const int row = m_pList->currentRow();
    if (row < 0)
        return Message("You must first select a search");
    if (row < 3)
        return Message("You cannot rename this search");
    if (IsSearchFileChanged())
    {
        Message("The search data has been modifed by another user since your last update.\nTry to rename the search "
                "again.");
        return Relist();
    }
    std::string holder;
    if (!LockSearchFile(holder))
        return Message(LockRefusedText("You cannot rename this search because the search file is locked on %s", holder));
    // The lock also covers the time spent typing the name, so row - 2 still means the same record
    // when OK comes.
    CQVSearchRename rename(m_pList->item(row)->text().toStdString(), this);
    if (RunChild(rename) == QDialog::Accepted)
    {
        if (m_store.OpenFile() != 0)
            Message("There was an error opening $FileLogSearch.dat");
        else
        {
            // Fetches the whole record, so that Replace writes the criteria back as they were with
            // just the name altered.
            m_store.Load(row - 2);
            std::memset(m_store.Search().szName, 0, sizeof m_store.Search().szName);
            // Copies at most size - 1 bytes, so the memset above is what guarantees a zero byte at
            // the end of a name that fills the field.
            std::strncpy(m_store.Search().szName, rename.m_strName.c_str(), sizeof m_store.Search().szName - 1);
            m_store.Replace(row - 2);
            m_store.BuildList();
            m_store.CloseFile();
            Relist();
        }
    }
    UnlockSearchFile();
}

int CFileLogAdvancedSearchDlg::exec()
{
    InitDialog();
    return QDialog::exec();
}

// ---- search builder ----

namespace
{

// A field that is full need not end in a zero byte, so strnlen keeps the read within its size.
std::string FieldOf(const char* field, size_t size)
{
    return std::string(field, ::strnlen(field, size));
}

// Cuts a text that is too long and leaves nothing of the old one behind: with a size of 16, a text
// of 20 bytes keeps its first 15 and a zero byte follows.
void CopyField(char* field, size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::strncpy(field, text.c_str(), size - 1);
}

} // namespace

// Turns the list row into the store's slot: row 3 becomes 1. When adding, the row is 0 and the
// resulting -2 goes unused, since InitDialog then loads slot 0.
CFileLogAdvancedSearchBuilder::CFileLogAdvancedSearchBuilder(CFileLogSearch& store, bool bAdd, int nListIndex,
                                                             QWidget* pParent)
    : QDialog(pParent), m_store(store), m_bAdd(bAdd), m_nSlot(nListIndex - 2)
{
    setWindowTitle("Custom Search Options");
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(new QLabel("Name", this), 0, 0);
    pLayout->addWidget(m_pName = new QLineEdit(this), 0, 1);
    const char* slugLabels[] = {"1st Slug Match", "2nd Slug Match", "3rd Slug Match"};
    const char* textLabels[] = {"1st Text Match", "2nd Text Match", "3rd Text Match"};
    for (int i = 0; i < 3; ++i)
    {
        pLayout->addWidget(new QLabel(slugLabels[i], this), 1 + i, 0);
        pLayout->addWidget(m_pSlugWords[i] = new QLineEdit(this), 1 + i, 1);
        pLayout->addWidget(new QLabel(textLabels[i], this), 4 + i, 0);
        pLayout->addWidget(m_pTextWords[i] = new QLineEdit(this), 4 + i, 1);
        // One less than the field size leaves room for the closing zero byte that CopyField
        // writes.
        m_pSlugWords[i]->setMaxLength(kSearchWordSize - 1);
        m_pTextWords[i]->setMaxLength(kSearchWordSize - 1);
    }
    // These edits are never shown. They carry the dates from the loaded record to OnOK, so that
    // saving an edited search keeps them.
    m_pStartDate = new QLineEdit(this);
    m_pStopDate = new QLineEdit(this);
    m_pStartDate->hide();
    m_pStopDate->hide();
    pLayout->addWidget(new QLabel("Selected Categories", this), 0, 2);
    pLayout->addWidget(m_pCategories = new QListWidget(this), 1, 2, 5, 1);
    m_pCategories->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* pCounts = new QHBoxLayout;
    pCounts->addWidget(new QLabel("Selected", this));
    pCounts->addWidget(m_pSelectedCount = new QLabel("0", this));
    pCounts->addWidget(new QLabel("of", this));
    pCounts->addWidget(m_pCategoryCount = new QLabel("0", this));
    pLayout->addLayout(pCounts, 6, 2);
    pLayout->addWidget(m_pToggle = new QPushButton("Unselect All", this), 7, 2);
    auto* pHeadline = new QGroupBox("Headline Options", this);
    auto* pHeadlineLayout = new QHBoxLayout(pHeadline);
    pHeadlineLayout->addWidget(m_pHeadlineOr = new QRadioButton("OR", pHeadline));
    pHeadlineLayout->addWidget(m_pHeadlineAnd = new QRadioButton("AND", pHeadline));
    auto* pBody = new QGroupBox("Text Options", this);
    auto* pBodyLayout = new QHBoxLayout(pBody);
    pBodyLayout->addWidget(m_pBodyOr = new QRadioButton("OR", pBody));
    pBodyLayout->addWidget(m_pBodyAnd = new QRadioButton("AND", pBody));
    pLayout->addWidget(pHeadline, 7, 0, 1, 2);
    pLayout->addWidget(pBody, 8, 0, 1, 2);
    auto* pButtons = new QHBoxLayout;
    auto* pSave = new QPushButton("Save Changes", this);
    auto* pQuick = new QPushButton("&Quick Search", this);
    auto* pCancel = new QPushButton("Cancel", this);
    auto* pHelp = new QPushButton("&Help", this);
    pSave->setDefault(true);
    for (QPushButton* pButton : {pSave, pQuick, pCancel, pHelp})
        pButtons->addWidget(pButton);
    pLayout->addLayout(pButtons, 9, 0, 1, 3);
    connect(pSave, &QPushButton::clicked, this, [this] {
        if (OnOK())
            accept();
    });
    connect(pQuick, &QPushButton::clicked, this, [this] {
        if (OnQuickSearch())
            accept();
    });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [] {
        if (theApp.m_uiHooks.ShowHelpTopic)
            theApp.m_uiHooks.ShowHelpTopic("FileLogSearchBuilder");
    });
    connect(m_pToggle, &QPushButton::clicked, this, [this] { OnToggleSelectAll(); });
    // setSelected sends this signal too, so the counter also follows selections made by code.
    connect(m_pCategories, &QListWidget::itemSelectionChanged, this, [this] { OnSelChangeCategories(); });
}

void CFileLogAdvancedSearchBuilder::InitDialog()
{
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    m_store.OpenFile();
    m_store.Reset();
    if (m_bAdd)
    {
        // A new search starts from the record in slot 0; the saved ones begin at slot 1.
        m_store.Load(0);
        setWindowTitle("Add a new Custom Search");
        m_pName->setMaxLength(15);
    }
    else
    {
        m_store.Load(m_nSlot);
        setWindowTitle("Change an existing Custom Search");
        // OnOK finds the record to replace by its name, so the name must not change here. Renaming
        // is done from the list instead.
        m_pName->setReadOnly(true);
    }
    const auto& values = theApp.m_stationConfig.values;
    const int count = std::min(values.nStoryCategoryCount, int32_t{kMaxStoryCategories});
    const WIRE_SEARCH_RECORD& search = m_store.Search();
    for (int i = 0; i < count; ++i)
    {
        m_pCategories->addItem(QString::fromStdString(FieldOf(values.storyCategories[i].szName, kConfigNameSize)));
        // Each category is one bit, numbered by its position in the station's list. Categories
        // past the last bit are listed but start unselected, and OnOK does not store them.
        if (i < kSearchCategoryBytes * 8 && CScorecard::Test(search.byCategories, i))
            m_pCategories->item(i)->setSelected(true);
    }
    m_pCategoryCount->setText(QString::number(count));
    OnSelChangeCategories();
    // The flag says what the next press will do: select everything if nothing is selected now,
    // otherwise unselect everything.
    m_bSelectAll = m_pCategories->selectedItems().isEmpty();
    m_pToggle->setText(m_bSelectAll ? "Select All" : "Unselect All");
    m_pName->setText(QString::fromStdString(FieldOf(search.szName, kSearchNameSize)));
    for (int i = 0; i < 3; ++i)
    {
        m_pSlugWords[i]->setText(QString::fromStdString(FieldOf(search.szHeadlineWords[i], kSearchWordSize)));
        m_pTextWords[i]->setText(QString::fromStdString(FieldOf(search.szBodyWords[i], kSearchWordSize)));
    }
    // The three bytes become text of fixed width: 3, 7 and 99 give 03/07/99. OnOK cuts it at
    // positions 0, 3 and 6, which relies on each value being below 100.
    m_pStartDate->setText(QString::fromStdString(fmt::sprintf("%02u/%02u/%02u", search.byStartDate[0],
                                                              search.byStartDate[1], search.byStartDate[2])));
    m_pStopDate->setText(QString::fromStdString(
        fmt::sprintf("%02u/%02u/%02u", search.byStopDate[0], search.byStopDate[1], search.byStopDate[2])));
    (search.byHeadlineMode == kSearchModeAnd ? m_pHeadlineAnd : m_pHeadlineOr)->setChecked(true);
    (search.byBodyMode == kSearchModeAnd ? m_pBodyAnd : m_pBodyOr)->setChecked(true);
    m_store.CloseFile();
}

void CFileLogAdvancedSearchBuilder::OnToggleSelectAll()
{
    for (int i = 0; i < m_pCategories->count(); ++i)
        m_pCategories->item(i)->setSelected(m_bSelectAll);
    // The label names the next press, the opposite of what was just done, so it is chosen before
    // the flag flips.
    m_pToggle->setText(m_bSelectAll ? "Unselect All" : "Select All");
    m_bSelectAll = !m_bSelectAll;
    OnSelChangeCategories();
}

void CFileLogAdvancedSearchBuilder::OnSelChangeCategories()
{
    m_pSelectedCount->setText(QString::number(m_pCategories->selectedItems().size()));
}

bool CFileLogAdvancedSearchBuilder::OnQuickSearch()
{
    // setText works on a read-only field too, and the 13 characters fit the limit of 15 set for a
    // new search. m_bQuick has to be set before OnOK, which then goes on without the file and
    // accepts a name already in it.
    m_pName->setText("QVQUICKSEARCH");
    m_bQuick = true;
    return OnOK();
}

bool CFileLogAdvancedSearchBuilder::OnOK()
{
    const std::string name = m_pName->text().toStdString();
    // This exact text counts as no name, and the dialog stays open before the file is touched.
    if (name == "UNTITLED SEARCH")
    {
        FILELOG_HOOKS::Get().MessageBox("Please enter a name for your search");
        return false;
    }
    // A quick search runs without its record; a search to keep stays in the dialog until it can be saved.
    const bool bOpen = m_store.OpenFile() == 0;
    if (!bOpen && !m_bQuick)
    {
        FILELOG_HOOKS::Get().MessageBox("There was an error opening $FileLogSearch.dat");
        return false;
    }
    // -1 also stands for a file that could not be opened, so the Replace further down is then
    // skipped.
    const int found = bOpen ? m_store.FindByName(name) : -1;
    // Only adding refuses a known name: an edited search is expected to find its own record, and a
    // quick one reuses its fixed name.
    if (m_bAdd && !m_bQuick && found >= 0)
    {
        FILELOG_HOOKS::Get().MessageBox("This search name already exists");
        m_store.CloseFile();
        return false;
    }
    // The form is written straight into the store's record, so the criteria are there for the
    // caller even when nothing is saved.
    WIRE_SEARCH_RECORD& search = m_store.Search();
    // Clearing matters as much as setting: a category unselected in an edited search has to lose
    // the bit it had in the loaded record. The second bound keeps the index within the bit field.
    for (int i = 0; i < m_pCategories->count() && i < kSearchCategoryBytes * 8; ++i)
        m_pCategories->item(i)->isSelected() ? CScorecard::Set(search.byCategories, i)
                                             : CScorecard::Clear(search.byCategories, i);
    CopyField(search.szName, kSearchNameSize, name);
    for (int i = 0; i < 3; ++i)
    {
        CopyField(search.szHeadlineWords[i], kSearchWordSize, m_pSlugWords[i]->text().toStdString());
        CopyField(search.szBodyWords[i], kSearchWordSize, m_pTextWords[i]->text().toStdString());
    }
    // Reverses the formatting in InitDialog: 03/07/99 gives 3, 7 and 99. toUInt returns 0 for a
    // part that is not a number.
    const auto date = [](const QString& text, uint8_t* out) {
        out[0] = static_cast<uint8_t>(text.mid(0, 2).toUInt());
        out[1] = static_cast<uint8_t>(text.mid(3, 2).toUInt());
        out[2] = static_cast<uint8_t>(text.mid(6, 2).toUInt());
    };
    date(m_pStartDate->text(), search.byStartDate);
    date(m_pStopDate->text(), search.byStopDate);
    search.byHeadlineMode = m_pHeadlineAnd->isChecked() ? kSearchModeAnd : kSearchModeOr;
    search.byBodyMode = m_pBodyAnd->isChecked() ? kSearchModeAnd : kSearchModeOr;
    // An edited or quick search overwrites the record that bears its name. found counts from 0 and
    // the saved slots from 1, so found 0 goes to slot 1. A quick search without such a record is
    // not written and stays in memory.
    if (!m_bAdd || m_bQuick)
    {
        if (found >= 0)
            m_store.Replace(found + 1);
    }
    else if (m_store.Add())
        m_store.BuildList();
    m_store.CloseFile();
    return true;
}

int CFileLogAdvancedSearchBuilder::exec()
{
    // The record is loaded here and not in the constructor, so a lock taken between the two covers
    // the reading as well.
    InitDialog();
    return QDialog::exec();
}
