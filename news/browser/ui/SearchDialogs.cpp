/*
 * Lets the user pick a one-off wire search or a stored one, and add, edit, rename and delete the
 * stored ones, all on a CWireSearch object passed in by reference. CSearch shows one-off searches
 * in rows 0 to 3, which open small picker dialogs, and stored searches from row 4 on, which are
 * loaded from slot row - 3. The answer is left partly in its result members and partly in the
 * record inside the search object. Commands that change the stored searches take the file lock,
 * work, reload the list and then unlock. Text lives in fixed Windows-1252 fields in the records
 * and is converted on the way to and from the Qt widgets.
 */
#include "news/browser/ui/SearchDialogs.h"

#include "shell/app/CQVApp.h"
#include "core/CScorecard.h"
#include "core/Windows1252.h"
#include "news/browser/CWireSearch.h"
#include "news/browser/ui/BrowserHooks.h"

#include <fmt/printf.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>

namespace
{

// Longest search name in characters; the record's field holds one byte more for the terminator,
// which is why SetField is called with kNameLength + 1.
constexpr int kNameLength = 15;
constexpr int kWordLength = kSearchWordSize - 1;
// The %s takes the verb of the refused command: "edit", "delete" or "rename".
constexpr const char* kChangedFile =
    "The search data has been modifed by another user since your last update.\nTry to %s the search again.";
constexpr const char* kNotSaved = "The search could not be saved (search file full or locked).";
constexpr const char* kNameExists = "This search name already exists";

void Message(const std::string& text)
{
    BROWSER_HOOKS::Get().MessageBox(text);
}

// Reads a fixed record field up to its first zero byte or its full size, so a field filled to the
// last byte without a terminator is not overrun.
QString Text1252(const char* field, std::size_t size)
{
    return QString::fromStdString(Windows1252ToUtf8(std::string(field, ::strnlen(field, size))));
}

// The inverse of Text1252. Windows-1252 uses one byte per character, which is what lets a
// character limit on the line edit stand for a byte limit on the record field.
std::string Field1252(const QLineEdit* pEdit)
{
    return Utf8ToWindows1252(pEdit->text().toStdString());
}

// Fills a fixed field, cutting the text to size - 1 bytes so that a terminator remains. The field
// is zeroed first, or storing "AB" over "SPORTS" would leave "ABORTS". The size must be at least
// 1.
void SetField(char* field, std::size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// The handler keeps only the topic pointer, not a copy of the text, so the topic must outlive the
// dialog; a string literal does.
void AddHelp(QDialogButtonBox* pButtons, const char* topic)
{
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    QObject::connect(pHelp, &QPushButton::clicked, [topic] { theApp.m_uiHooks.ShowHelpTopic(topic); });
}

// Connects Cancel but leaves OK to the caller, because the dialogs must copy their fields into
// result members before they accept. A null okText keeps the standard caption.
QDialogButtonBox* OkCancel(QDialog* pDialog, const char* okText = nullptr)
{
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, pDialog);
    if (okText)
        pButtons->button(QDialogButtonBox::Ok)->setText(okText);
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    return pButtons;
}

// The lock file lives beside the searches file it guards.
std::string LockPathBeside(const std::string& dataPath)
{
    // The slash stays with the folder part: "/news/a.dat" gives "/news/$search2.lck". A path
    // without a slash gives the bare file name, relative to the current directory.
    const std::size_t nSlash = dataPath.find_last_of('/');
    return (nSlash == std::string::npos ? std::string() : dataPath.substr(0, nSlash + 1)) + "$search2.lck";
}

} // namespace

// Supplies the category texts for whichever kind is asked for; CQVPriList goes to the other
// constructor to bring its own.
CQVCatList::CQVCatList(int nKind, QWidget* pParent)
    : CQVCatList(nKind, "Select a Category", "Select Category for Quick Search", pParent)
{
}

// Builds the list in table order without sorting, so a row number is also the index into the
// station's table. Confirm relies on this when it returns the row as the answer.
CQVCatList::CQVCatList(int nKind, const char* caption, const char* prompt, QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(caption);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(prompt, this));
    pLayout->addWidget(m_pList = new QListWidget(this));
    QDialogButtonBox* pButtons = OkCancel(this);
    m_pOk = pButtons->button(QDialogButtonBox::Ok);
    pLayout->addWidget(pButtons);
    // The counts come from the station configuration and are capped at the table capacities below,
    // so a count that is too large cannot make the loops read past the arrays.
    const CONFIG_FILE_VALUES& values = theApp.m_stationConfig.values;
    if (nKind == 1)
        for (int i = 0; i < std::min(values.nStoryCategoryCount, kMaxStoryCategories); ++i)
            m_pList->addItem(Text1252(values.storyCategories[i].szName, kConfigNameSize));
    else
    {
        const bool bPriorities = nKind == 2;
        const CONFIG_CODE_ENTRY* table = bPriorities ? values.wirePriorities : values.wireCategories;
        const int nCount = bPriorities ? std::min(values.nWirePriorityCount, kMaxWirePriorities)
                                       : std::min(values.nWireCategoryCount, kMaxWireCategories);
        for (int i = 0; i < nCount; ++i)
            m_pList->addItem(Text1252(table[i].szName, kConfigNameSize));
    }
    // Nothing is selected yet, so OK starts disabled and follows the selection from here on.
    m_pOk->setEnabled(false);
    connect(m_pList, &QListWidget::itemSelectionChanged, this,
            [this] { m_pOk->setEnabled(!m_pList->selectedItems().isEmpty()); });
    connect(pButtons, &QDialogButtonBox::accepted, this, &CQVCatList::Confirm);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &CQVCatList::Confirm);
}

// Both OK and a double click end here. Without a selection the dialog stays open and m_nChosen
// keeps its -1.
void CQVCatList::Confirm()
{
    if (m_pList->selectedItems().isEmpty())
        return;
    m_nChosen = m_pList->row(m_pList->selectedItems().front());
    accept();
}

CQVPriList::CQVPriList(QWidget* pParent)
    : CQVCatList(2, "Priority List", "Select a Priority for quick search", pParent)
{
}

// The text is copied only on OK, so after a cancel m_strText is still empty.
CQVHeadDlg::CQVHeadDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Headline Search");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Enter headline match for search", this));
    pLayout->addWidget(m_pEdit = new QLineEdit(this));
    m_pEdit->setMaxLength(kWordLength);
    QDialogButtonBox* pButtons = OkCancel(this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        m_strText = Field1252(m_pEdit);
        accept();
    });
}

// Keeps the raw text and the check box state apart; SearchWord combines them after the dialog has
// been accepted.
CQVTextDlg::CQVTextDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Text Search");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Enter text match for search", this));
    pLayout->addWidget(m_pEdit = new QLineEdit(this));
    m_pEdit->setMaxLength(kWordLength);
    pLayout->addWidget(m_pSelector = new QCheckBox("Anpa Selector Code", this));
    QDialogButtonBox* pButtons = OkCancel(this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        m_strText = Field1252(m_pEdit);
        m_bSelectorCode = m_pSelector->isChecked();
        accept();
    });
}

// Cuts the text so that the finished word still fits a record's word field. With the selector
// option "abc" becomes five bytes: 0x1F, the three letters and a line feed. A text of 24
// characters would keep its first 22.
std::string CQVTextDlg::SearchWord() const
{
    if (!m_bSelectorCode)
        return m_strText.substr(0, kWordLength);
    // The code and the line feed take two of the word's characters.
    return "\x1F" + m_strText.substr(0, kWordLength - 2) + "\n";
}

// Opens with the present name, given in Windows-1252, ready for editing. m_strName stays empty
// until OK, and whether the new name clashes with another is checked by CSearch::OnRenameSearch.
CQVSearchRename::CQVSearchRename(const std::string& name, QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Rename Search");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Enter a new name", this));
    pLayout->addWidget(m_pEdit = new QLineEdit(QString::fromStdString(Windows1252ToUtf8(name)), this));
    m_pEdit->setMaxLength(kNameLength);
    QDialogButtonBox* pButtons = OkCancel(this);
    AddHelp(pButtons, "SearchRenameDlg");
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        m_strName = Field1252(m_pEdit);
        accept();
    });
}

// Turns a list row into a 1-based slot: row 4, the first stored search, is slot 1. The constructor
// only builds the widgets; OnInitDialog fills them from the record. The search object is held by
// reference and must outlive the dialog.
CAvcdSrchDlg::CAvcdSrchDlg(CWireSearch& search, QWidget* pParent, bool bAdd, int nPosition)
    : QDialog(pParent), m_bAdd(bAdd), m_nSlot(bAdd ? 0 : nPosition - 3), m_search(search)
{
    setWindowTitle("Custom Search Options");
    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(new QLabel("Search Name", this), 0, 0);
    pGrid->addWidget(m_pName = new QLineEdit(this), 0, 1);
    m_pName->setMaxLength(kNameLength);
    const char* const labels[6] = {"1st Headline Match", "2nd Headline Match", "3rd Headline Match",
                                   "1st Text Match",     "2nd Text Match",     "3rd Text Match"};
    // Indexes 0 to 2 are the headline words and 3 to 5 the text words. OnInitDialog and
    // OnSaveChanges address the second half as 3 + i, so the order of the labels must not change.
    for (int i = 0; i < 6; ++i)
    {
        pGrid->addWidget(new QLabel(labels[i], this), 1 + i, 0);
        pGrid->addWidget(m_pWords[i] = new QLineEdit(this), 1 + i, 1);
        m_pWords[i]->setMaxLength(kWordLength);
    }
    // The dates are kept with the search but not offered.
    m_pStartDate = new QLineEdit(this);
    m_pStopDate = new QLineEdit(this);
    m_pStartDate->hide();
    m_pStopDate->hide();
    // Only the AND button is handed back. The two buttons in a box exclude each other, so an
    // unchecked AND means OR, which is also the initial choice.
    const auto group = [this](const char* title, QRadioButton*& pAnd) {
        auto* pBox = new QGroupBox(title, this);
        auto* pLayout = new QVBoxLayout(pBox);
        auto* pOr = new QRadioButton("OR", pBox);
        pLayout->addWidget(pOr);
        pLayout->addWidget(pAnd = new QRadioButton("AND", pBox));
        pOr->setChecked(true);
        return pBox;
    };
    pGrid->addWidget(group("Headline Options", m_pHeadlineAnd), 7, 0);
    pGrid->addWidget(group("Text Options", m_pBodyAnd), 7, 1);
    // Builds one column: title, a list beside the six word rows, the count label and the toggle
    // button. Any selection change in either list refreshes the counts of both.
    const auto list = [this, pGrid](const char* title, int nColumn, QListWidget*& pList, QPushButton*& pToggle,
                                    QLabel*& pCount) {
        pGrid->addWidget(new QLabel(title, this), 0, nColumn);
        pGrid->addWidget(pList = new QListWidget(this), 1, nColumn, 6, 1);
        pList->setSelectionMode(QAbstractItemView::MultiSelection);
        pGrid->addWidget(pCount = new QLabel(this), 7, nColumn);
        pGrid->addWidget(pToggle = new QPushButton("Select All", this), 8, nColumn);
        connect(pList, &QListWidget::itemSelectionChanged, this, &CAvcdSrchDlg::UpdateCounts);
    };
    list("Selected Categories", 2, m_pCategories, m_pToggleCategories, m_pCategoryCount);
    list("Selected Priorities", 3, m_pPriorities, m_pTogglePriorities, m_pPriorityCount);
    connect(m_pToggleCategories, &QPushButton::clicked, this, [this] { OnToggle(true); });
    connect(m_pTogglePriorities, &QPushButton::clicked, this, [this] { OnToggle(false); });

    // Save Changes is handled through its own click rather than the box's accepted signal, so the
    // dialog closes only if OnSaveChanges succeeds. Quick Search has the action role, which makes
    // the box emit neither accepted nor rejected.
    auto* pButtons = new QDialogButtonBox(this);
    QPushButton* pSave = pButtons->addButton("Save Changes", QDialogButtonBox::AcceptRole);
    QPushButton* pQuick = pButtons->addButton("&Quick Search", QDialogButtonBox::ActionRole);
    pButtons->addButton(QDialogButtonBox::Cancel);
    AddHelp(pButtons, "AdvancedSearchDlg");
    pSave->setDefault(true);
    pGrid->addWidget(pButtons, 9, 0, 1, 4);
    connect(pSave, &QPushButton::clicked, this, [this] {
        if (OnSaveChanges())
            accept();
    });
    connect(pQuick, &QPushButton::clicked, this, &CAvcdSrchDlg::OnQuickSearch);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// OnInitDialog and OnSaveChanges have normally closed the file by now, so CloseFile must accept
// being called on a file that is already closed.
CAvcdSrchDlg::~CAvcdSrchDlg()
{
    m_search.CloseFile();
}

// Loads the record into the widgets before the dialog appears. Opening it with show() or open()
// would skip this and present empty fields.
int CAvcdSrchDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

// Fills the widgets from the record and closes the file again, so that it is not held open while
// the user edits. Add mode loads slot 0, edit mode the slot of the chosen row.
void CAvcdSrchDlg::OnInitDialog()
{
    m_search.OpenFile();
    m_search.Reset();
    m_search.Load(m_bAdd ? 0 : m_nSlot);
    setWindowTitle(m_bAdd ? "Add a new Custom Search" : "Change an existing Custom Search");
    // An existing search keeps its name here; CSearch::OnRenameSearch changes it, after comparing
    // it with the other names.
    m_pName->setReadOnly(!m_bAdd);
    const WIRE_SEARCH_RECORD& s = m_search.Search();
    const CONFIG_FILE_VALUES& values = theApp.m_stationConfig.values;
    // Row i stands for bit i of the set, so a set with bits 0 and 2 selects the first and third
    // rows. An item must be in the list before it can be selected, hence the add first.
    const auto fill = [](QListWidget* pList, const CONFIG_CODE_ENTRY* table, int nCount, const uint8_t* set) {
        pList->clear();
        for (int i = 0; i < nCount; ++i)
        {
            pList->addItem(Text1252(table[i].szName, kConfigNameSize));
            pList->item(i)->setSelected(CScorecard::Test(set, i) != 0);
        }
    };
    fill(m_pCategories, values.wireCategories, std::min(values.nWireCategoryCount, kMaxWireCategories),
         s.byCategories);
    fill(m_pPriorities, values.wirePriorities, std::min(values.nWirePriorityCount, kMaxWirePriorities),
         s.byPriorities);
    m_pName->setText(Text1252(s.szName, kNameLength));
    for (int i = 0; i < 3; ++i)
    {
        m_pWords[i]->setText(Text1252(s.szHeadlineWords[i], kWordLength));
        m_pWords[3 + i]->setText(Text1252(s.szBodyWords[i], kWordLength));
    }
    // Two digits and a slash per number put the numbers at offsets 0, 3 and 6, which is where
    // OnSaveChanges reads them back.
    m_pStartDate->setText(QString::fromStdString(
        fmt::sprintf("%02u/%02u/%02u", s.byStartDate[0], s.byStartDate[1], s.byStartDate[2])));
    m_pStopDate->setText(
        QString::fromStdString(fmt::sprintf("%02u/%02u/%02u", s.byStopDate[0], s.byStopDate[1], s.byStopDate[2])));
    // Unchecking AND has no effect on OR; a record in OR mode shows correctly because the
    // constructor has already checked that button.
    m_pHeadlineAnd->setChecked(s.byHeadlineMode == kSearchModeAnd);
    m_pBodyAnd->setChecked(s.byBodyMode == kSearchModeAnd);
    UpdateCounts();
    m_search.CloseFile();
}

// Sets the labels and decides what the toggle will do next: with 0 of 12 rows selected it offers
// "Select All", with 3 of 12 it offers "Unselect All". m_bSelectAll remembers that choice for
// OnToggle, index 0 for categories and 1 for priorities.
void CAvcdSrchDlg::UpdateCounts()
{
    const auto update = [](QListWidget* pList, QLabel* pCount, QPushButton* pToggle, bool& bSelectAll) {
        const int nSelected = static_cast<int>(pList->selectedItems().size());
        pCount->setText(QString("Selected %1 of %2").arg(nSelected).arg(pList->count()));
        bSelectAll = nSelected == 0;
        pToggle->setText(bSelectAll ? "Select All" : "Unselect All");
    };
    update(m_pCategories, m_pCategoryCount, m_pToggleCategories, m_bSelectAll[0]);
    update(m_pPriorities, m_pPriorityCount, m_pTogglePriorities, m_bSelectAll[1]);
}

void CAvcdSrchDlg::OnToggle(bool bCategories)
{
    QListWidget* pList = bCategories ? m_pCategories : m_pPriorities;
    // The flag has to be copied before the loop. Selecting the first row already triggers
    // UpdateCounts, which turns the flag to false, and reading it again would unselect the
    // remaining rows.
    const bool bSelect = m_bSelectAll[bCategories ? 0 : 1];
    for (int i = 0; i < pList->count(); ++i)
        pList->item(i)->setSelected(bSelect);
    UpdateCounts();
}

// Puts in a fixed name, which gets past the empty-name check, and sets m_bQuick so that
// OnSaveChanges neither refuses an existing name nor adds a new search.
void CAvcdSrchDlg::OnQuickSearch()
{
    m_pName->setText("QVQUICKSEARCH");
    m_bQuick = true;
    if (OnSaveChanges())
        accept();
}

// Checks the name, copies the widgets into the record held by the search object and then stores
// that record by mode: quick, add or edit. The file is closed before a message is shown, so it is
// not kept open while the user reads.
bool CAvcdSrchDlg::OnSaveChanges()
{
    const std::string name = Field1252(m_pName);
    if (name.empty() || name == "UNTITLED SEARCH")
    {
        Message("Please enter a name for your search");
        return false;
    }
    m_search.OpenFile();
    // A negative result means that no stored search has this name; otherwise it is a 0-based
    // index, one less than the slot Replace expects.
    const int nFound = m_search.FindByName(name);
    // Only add mode refuses a known name. In edit mode the search being edited would itself be
    // found.
    if (m_bAdd && !m_bQuick && nFound >= 0)
    {
        m_search.CloseFile();
        Message(kNameExists);
        return false;
    }
    WIRE_SEARCH_RECORD& s = m_search.Search();
    // Unselected rows are cleared explicitly, because the record still carries the bits it was
    // loaded with.
    for (int i = 0; i < m_pCategories->count(); ++i)
        m_pCategories->item(i)->isSelected() ? CScorecard::Set(s.byCategories, i) : CScorecard::Clear(s.byCategories, i);
    for (int i = 0; i < m_pPriorities->count(); ++i)
        m_pPriorities->item(i)->isSelected() ? CScorecard::Set(s.byPriorities, i) : CScorecard::Clear(s.byPriorities, i);
    SetField(s.szName, kNameLength + 1, name);
    for (int i = 0; i < 3; ++i)
    {
        SetField(s.szHeadlineWords[i], kSearchWordSize, Field1252(m_pWords[i]));
        SetField(s.szBodyWords[i], kSearchWordSize, Field1252(m_pWords[3 + i]));
    }
    // Reads three numbers at offsets 0, 3 and 6; atoi stops at the slash, so "03/07/24" gives 3, 7
    // and 24. Where the text is too short to reach an offset the byte becomes 0.
    const auto date = [](uint8_t* bytes, const std::string& text) {
        for (int i = 0; i < 3; ++i)
            bytes[i] = static_cast<uint8_t>(text.size() > static_cast<std::size_t>(3 * i) ? std::atoi(text.c_str() + 3 * i) : 0);
    };
    date(s.byStartDate, m_pStartDate->text().toStdString());
    date(s.byStopDate, m_pStopDate->text().toStdString());
    s.byHeadlineMode = m_pHeadlineAnd->isChecked() ? kSearchModeAnd : kSearchModeOr;
    s.byBodyMode = m_pBodyAnd->isChecked() ? kSearchModeAnd : kSearchModeOr;

    bool bStored = true;
    // If no search of the quick name is stored, nothing is written and the save still counts as
    // done: the record in memory is what the quick search uses. If one is found at index 0, slot 1
    // is replaced.
    if (m_bQuick)
        // A quick search is stored only where a search of that name is kept for it.
        bStored = nFound < 0 || m_search.Replace(nFound + 1);
    else if (m_bAdd)
    {
        // The list of names is rebuilt while the file is still open, so that it includes the new
        // search.
        bStored = m_search.Add();
        m_search.BuildList();
    }
    else
        // The slot the editor was opened on, whatever other search carries the same name.
        bStored = m_search.Replace(m_nSlot);
    m_search.CloseFile();
    if (!bStored)
    {
        Message(kNotSaved);
        return false;
    }
    return true;
}

// Gives the lock its two paths, the lock file and the searches file it watches for changes. The
// list itself is filled by OnInitDialog, not here.
CSearch::CSearch(CWireSearch& search, QWidget* pParent) : QDialog(pParent), m_search(search)
{
    setWindowTitle("Search Options");
    m_lock.SetPaths(LockPathBeside(m_search.GetFilePath()), m_search.GetFilePath());
    auto* pGrid = new QGridLayout(this);
    pGrid->addWidget(new QLabel("Available Searches", this), 0, 0);
    pGrid->addWidget(m_pList = new QListWidget(this), 1, 0, 10, 1);
    const auto button = [this, pGrid](const char* text, int nRow) {
        auto* pButton = new QPushButton(text, this);
        pGrid->addWidget(pButton, nRow, 1);
        return pButton;
    };
    QPushButton* pDo = button("Do &Search", 1);
    pDo->setDefault(true);
    // OnDoSearch returns false when nothing is selected or a picker is cancelled; the dialog then
    // stays open for another choice.
    connect(pDo, &QPushButton::clicked, this, [this] {
        if (OnDoSearch())
            accept();
    });
    connect(button("Cancel", 2), &QPushButton::clicked, this, &QDialog::reject);
    connect(button("&New Search", 3), &QPushButton::clicked, this, &CSearch::OnNewSearch);
    connect(m_pEdit = button("&Edit Search", 4), &QPushButton::clicked, this, &CSearch::OnEditSearch);
    connect(m_pDelete = button("&Delete Search", 5), &QPushButton::clicked, this, &CSearch::OnDeleteSearch);
    connect(m_pRename = button("&Rename ", 6), &QPushButton::clicked, this, &CSearch::OnRenameSearch);
    // Slots 1 to 4 take grid rows 7 to 10, and the ampersand before the digit makes that digit the
    // button's shortcut. k is captured by value, since the loop variable is gone when a button is
    // clicked.
    for (int k = 1; k <= 4; ++k)
        connect(button(fmt::sprintf("Set Search&%d", k).c_str(), 6 + k), &QPushButton::clicked, this,
                [this, k] { OnSetQuickSearch(k); });
    connect(button("&Help", 11), &QPushButton::clicked, [] { theApp.m_uiHooks.ShowHelpTopic("SearchDlg"); });
    connect(m_pList, &QListWidget::itemSelectionChanged, this, &CSearch::OnSelChangeSearchList);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] {
        if (OnDoSearch())
            accept();
    });
}

// The list is filled even when it will not be shown, because OnDoSearch takes its position from
// the selected row.
int CSearch::exec()
{
    OnInitDialog();
    if (m_nInitialPosition >= 0)
    {
        m_pList->setCurrentRow(m_nInitialPosition);
        return OnDoSearch() ? QDialog::Accepted : QDialog::Rejected;
    }
    return QDialog::exec();
}

// Also serves as the reload after a change or a refused command. It selects the first row, so an
// earlier selection is lost.
void CSearch::OnInitDialog()
{
    // The time is taken before the list is read. A change by another user in between is then
    // noticed by the next check; in the opposite order it would be missed.
    m_lock.RememberDataTime();
    m_pList->clear();
    m_search.OpenAndList();
    for (int i = 0; i < m_search.GetListCount(); ++i)
    {
        const std::string name = m_search.GetListName(i);
        m_pList->addItem(QString::fromStdString(Windows1252ToUtf8(i < 4 ? UpperCase1252(name) : name)));
    }
    m_pEdit->setEnabled(false);
    m_pDelete->setEnabled(false);
    m_pRename->setEnabled(false);
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
    m_pList->setFocus();
}

// Returns the selected row, or -1 when there is none; callers must test for that before deriving a
// slot from it.
int CSearch::Selected() const
{
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    return selected.isEmpty() ? -1 : m_pList->row(selected.front());
}

// Rows 0 to 3 are the one-off searches with no stored record behind them, so they cannot be
// edited, deleted or renamed.
void CSearch::OnSelChangeSearchList()
{
    const bool bSaved = Selected() >= 4;
    m_pEdit->setEnabled(bSaved);
    m_pDelete->setEnabled(bSaved);
    m_pRename->setEnabled(bSaved);
}

// The logged-in person counts only in secure mode and only when that name is not empty; otherwise
// the user name is used.
std::string CSearch::UserName() const
{
    return theApp.m_bSecureMode && !theApp.m_strLoggedInPerson.empty() ? theApp.m_strLoggedInPerson
                                                                       : theApp.m_strUserName;
}

// Tries to take the lock and reports the holder on refusal. The format must contain one %s for
// that name. After true the caller owns the lock and must call Unlock on every way out.
bool CSearch::Lock(const char* refusedFormat)
{
    std::string holder;
    if (m_lock.Lock(UserName(), holder))
        return true;
    Message(fmt::sprintf(refusedFormat, holder));
    return false;
}

// Leaves the search ready in the search object and describes it in the result members. m_nPosition
// is set only on success. m_nChosenIndex is the table index for a category or priority and -1 for
// the rest; m_strWord is filled only for the two word searches.
bool CSearch::OnDoSearch()
{
    const int nPosition = Selected();
    if (nPosition < 0)
    {
        Message("You must first select a search");
        return false;
    }
    BROWSER_HOOKS& hooks = BROWSER_HOOKS::Get();
    bool bChosen = false;
    switch (nPosition)
    {
    case 0:
    case 1: {
        // The picker has both this dialog as Qt parent and a unique_ptr as owner. That works
        // because it is destroyed here first, and a destroyed child removes itself from its
        // parent.
        std::unique_ptr<CQVCatList> pPicker =
            nPosition == 0 ? std::make_unique<CQVCatList>(0, this) : std::make_unique<CQVPriList>(this);
        if (hooks.RunDialog(*pPicker) == QDialog::Accepted && pPicker->m_nChosen >= 0)
        {
            m_strResultName = m_search.MakeSetSearch(
                pPicker->m_nChosen, nPosition == 0 ? CWireSearch::kCategory : CWireSearch::kPriority);
            m_nChosenIndex = pPicker->m_nChosen;
            m_strWord.clear();
            bChosen = true;
        }
        break;
    }
    case 2: {
        CQVHeadDlg dialog(this);
        // An empty headline is treated like a cancel, so no search is made from it.
        if (hooks.RunDialog(dialog) == QDialog::Accepted && !dialog.m_strText.empty())
        {
            m_strResultName = m_search.MakeWordSearch(dialog.m_strText, CWireSearch::kHeadline);
            m_strWord = dialog.m_strText;
            m_nChosenIndex = -1;
            bChosen = true;
        }
        break;
    }
    case 3: {
        CQVTextDlg dialog(this);
        if (hooks.RunDialog(dialog) == QDialog::Accepted)
        {
            // The word kept for the caller is the one actually searched for, including the
            // selector byte and the line feed when that option was checked.
            m_strWord = dialog.SearchWord();
            m_strResultName = m_search.MakeWordSearch(m_strWord, CWireSearch::kBody);
            m_nChosenIndex = -1;
            bChosen = true;
        }
        break;
    }
    default:
        m_strWord.clear();
        m_nChosenIndex = -1;
        if (m_search.OpenFile() == 0)
        {
            // Row 4 is slot 1. If the file cannot be opened or the slot cannot be loaded, bChosen
            // stays false and no search is reported.
            bChosen = m_search.Load(nPosition - 3);
            m_search.CloseFile();
            const WIRE_SEARCH_RECORD& s = m_search.Search();
            m_strResultName = std::string(s.szName, ::strnlen(s.szName, kNameLength));
        }
        break;
    }
    if (!bChosen)
        return false;
    m_strResultName = UpperCase1252(m_strResultName);
    m_nPosition = nPosition;
    return true;
}

// Holds the lock for as long as the editor is open. No check for a changed file is made first,
// because adding does not depend on a row of the displayed list.
void CSearch::OnNewSearch()
{
    if (!Lock("You cannot add a new search because the search file is locked on %s"))
        return;
    CAvcdSrchDlg editor(m_search, this, true, 0);
    if (BROWSER_HOOKS::Get().RunDialog(editor) == QDialog::Accepted)
    {
        // A quick search ends this dialog too: its record is already in the search object, and
        // position -1 tells the caller that it came from no list row. This way out returns early
        // and so needs its own Unlock.
        if (editor.m_bQuick)
        {
            const WIRE_SEARCH_RECORD& s = m_search.Search();
            m_strResultName = UpperCase1252(std::string(s.szName, ::strnlen(s.szName, kNameLength)));
            m_nPosition = -1;
            m_lock.Unlock();
            accept();
            return;
        }
        OnInitDialog();
    }
    m_lock.Unlock();
}

// Needs a row of 4 or more, since the editor derives its slot as row - 3; the Edit button is
// enabled only for those rows.
void CSearch::OnEditSearch()
{
    const int nPosition = Selected();
    if (nPosition < 0)
    {
        Message("You must first select a search");
        return;
    }
    // The row number is valid only for the file as it was last listed. If the file has changed,
    // the same row may be another search, so the list is reloaded and the user has to choose
    // again.
    if (m_lock.IsDataChanged())
    {
        Message(fmt::sprintf(kChangedFile, "edit"));
        OnInitDialog();
        return;
    }
    if (!Lock("You cannot edit this search because the search file is locked on %s"))
        return;
    CAvcdSrchDlg editor(m_search, this, false, nPosition);
    if (BROWSER_HOOKS::Get().RunDialog(editor) == QDialog::Accepted)
        OnInitDialog();
    m_lock.Unlock();
}

// Asks first and checks for changes afterwards, so a change made by another user while the
// question was open is still caught before the row is turned into a slot.
void CSearch::OnDeleteSearch()
{
    const int nPosition = Selected();
    if (nPosition < 0)
        return Message("You must first select a search");
    if (nPosition < 4)
        return Message("You cannot delete this search");
    const std::string name = m_pList->item(nPosition)->text().toStdString();
    if (!BROWSER_HOOKS::Get().AskOkCancel("Are you sure you want to delete " + name + "?", "Fennimar32 Message"))
        return;
    if (m_lock.IsDataChanged())
    {
        Message(fmt::sprintf(kChangedFile, "delete"));
        OnInitDialog();
        return;
    }
    if (!Lock("You cannot delete this search because the search file is locked on %s"))
        return;
    if (m_search.OpenFile() != 0)
        Message("There was an error opening $search2.dat");
    else
    {
        // The names are rebuilt before the file is closed, and OnInitDialog then takes the file
        // time again; otherwise the next command would mistake this deletion for another user's
        // change.
        m_search.Delete(nPosition - 3);
        m_search.BuildList();
        m_search.CloseFile();
        OnInitDialog();
    }
    m_lock.Unlock();
}

// The lock is taken before the new name is asked for and kept until the list is reloaded, so the
// row still means the same search when the name is stored.
void CSearch::OnRenameSearch()
{
    const int nPosition = Selected();
    if (nPosition < 0)
        return Message("You must first select a search");
    if (nPosition < 4)
        return Message("You cannot rename this search");
    if (m_lock.IsDataChanged())
    {
        Message(fmt::sprintf(kChangedFile, "rename"));
        OnInitDialog();
        return;
    }
    if (!Lock("You cannot rename this search because the search file is locked on %s"))
        return;
    CQVSearchRename dialog(m_search.GetListName(nPosition), this);
    if (BROWSER_HOOKS::Get().RunDialog(dialog) == QDialog::Accepted)
    {
        if (m_search.OpenFile() != 0)
            Message("There was an error opening $search2.dat");
        else
        {
            // Two searches of one name could not be told apart in the list or by the editor.
            bool bClash = false;
            // Compares without regard to case and with the new name cut to 15 characters, the way
            // it will be stored. The search's own row is skipped, so "Sports" can become "SPORTS"
            // unless another row has that name.
            for (int i = 4; i < m_search.GetListCount(); ++i)
                bClash = bClash || (i != nPosition && UpperCase1252(m_search.GetListName(i)) ==
                                                          UpperCase1252(dialog.m_strName.substr(0, kNameLength)));
            if (bClash)
                Message(kNameExists);
            else if (m_search.Load(nPosition - 3))
            {
                SetField(m_search.Search().szName, kNameLength + 1, dialog.m_strName);
                if (!m_search.Replace(nPosition - 3))
                    Message(kNotSaved);
                m_search.BuildList();
            }
            m_search.CloseFile();
            OnInitDialog();
        }
    }
    m_lock.Unlock();
}

// Stores the row as a 1-based number: row 5 put on button 2 writes 6 to "QuickSearchIndex2". It is
// the position that is stored, not the name, and one-off rows are accepted as well.
void CSearch::OnSetQuickSearch(int nSlot)
{
    const int nPosition = Selected();
    if (nPosition < 0)
        return Message("You must first select a search");
    theApp.m_iniCache.PutInt("CommonBrowser", fmt::sprintf("QuickSearchIndex%d", nSlot), nPosition + 1);
}
