/*
 * Lets the user pick an event and one of its documents, then open, print, copy or edit it, or hand
 * the choice back to the caller. SelectEvent is the centre: it sets the event id, event text and
 * folder together, and FillFileList lists that folder for the current type prefix, going back to
 * General when an event has nothing to show. The buttons act on that shared state, or on the typed
 * path while browsing is enabled. Opening and printing go mostly through m_pActions, which is
 * built on the fax engine made in the constructor. In choice mode Launch and double-click end in
 * OnMerge, which records folder and file for the caller.
 */
#include "sales/entry/CSalesItemsDlg.h"

#include "sales/CSalesUtility.h"
#include "sales/SalesConfig.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesEventSelectorDlg.h"
#include "sales/entry/CSalesExEventDialog.h"
#include "ui/controls/BuddyLabel.h"
#include "ui/dialogs/CStandardEditDlg.h"
#include "ui/controls/ControlId.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <algorithm>

namespace
{

// Each row gives a radio button's control id, its caption and the prefix that OnType hands to the
// file listing. Row order is also screen order, five to a line. "Script" and "Brochure" are
// beginnings of the "Scripts" and "Brochures" used in kNewFileTypes, so check both tables when
// changing a prefix.
constexpr SalesDocumentType kListTypes[] = {
    {1515, "&Order-Form", "Order-Form"}, {1513, "&Sample-Ad", "Sample-Ad"}, {1514, "&Ad-Copy", "Ad-Copy"},
    {1516, "S&cripts", "Script"},        {1517, "Ob&jection", "Objection"}, {1518, "&Brochures", "Brochure"},
    {1520, "&Info", "Info"},             {1519, "ToDo", "ToDo"},            {1521, "&All Files", ""},
};

// These prefixes go to AddToEventFolder when a new file is added, while those in kListTypes select
// what is listed. The control ids are the same for the eight shared types; the last row differs.
constexpr SalesDocumentType kNewFileTypes[] = {
    {1515, "&Order-Form", "Order-Form"}, {1513, "&Sample-Ad", "Sample-Ad"}, {1514, "&Ad-Copy", "Ad-Copy"},
    {1516, "S&cripts", "Scripts"},       {1517, "Ob&jection", "Objection"}, {1518, "&Brochures", "Brochures"},
    {1520, "&Info", "Info"},             {1519, "ToDo", "ToDo"},
    {CSalesNewEventFileTypeSlctr::IDC_NOT_SPECIFIED, "&Not Specified", ""},
};

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// A missing hook counts as the answer No, and the test before the call keeps an unset hook from
// being called.
bool Ask(const std::string& question)
{
    return SalesUiHooks().AskYesNo && SalesUiHooks().AskYesNo(question);
}

// The wait cursor while documents go to the printer.
class PrintingCursor
{
public:
    // The destructor ends the cursor on every way out of the scope, including an exception.
    // Cursors can nest: OnPrintAllFolders holds one while each OnPrintAll it calls makes another,
    // so Begin and End are called in matching pairs.
    PrintingCursor()
    {
        if (SalesUiHooks().BeginWaitCursor)
            SalesUiHooks().BeginWaitCursor();
    }
    ~PrintingCursor()
    {
        if (SalesUiHooks().EndWaitCursor)
            SalesUiHooks().EndWaitCursor();
    }
    // A copy would call EndWaitCursor a second time for a single BeginWaitCursor.
    PrintingCursor(const PrintingCursor&) = delete;
    PrintingCursor& operator=(const PrintingCursor&) = delete;
};

} // namespace

// ---- Select File Type ----

CSalesNewEventFileTypeSlctr::CSalesNewEventFileTypeSlctr(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Select File Type");
    auto* pLayout = new QVBoxLayout(this);
    for (const SalesDocumentType& type : kNewFileTypes)
    {
        auto* pChoice = new QRadioButton(type.caption, this);
        SetControlId(pChoice, type.nId);
        pLayout->addWidget(pChoice);
        m_choices[type.nId] = pChoice;
    }
    // One choice is checked from the start and the buttons exclude each other, so OK finds exactly
    // one checked.
    m_choices[IDC_NOT_SPECIFIED]->setChecked(true);
    auto* pButtons = new QHBoxLayout;
    auto* pOk = new QPushButton("OK", this);
    auto* pCancel = new QPushButton("Cancel", this);
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
    // The prefix is stored only on OK, before accept, so it is ready when DoModal returns. After
    // Cancel m_strPrefix is left as it was.
    connect(pOk, &QPushButton::clicked, this, [this] {
        for (const SalesDocumentType& type : kNewFileTypes)
            if (m_choices[type.nId]->isChecked())
                m_strPrefix = type.prefix;
        accept();
    });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CSalesNewEventFileTypeSlctr::DoModal()
{
    return RunSalesDialog(*this);
}

// Uses find because operator[] would add a null entry for an unknown id and cannot be used in a
// const method. An unknown id gives nullptr.
QRadioButton* CSalesNewEventFileTypeSlctr::GetChoice(int nId) const
{
    const auto found = m_choices.find(nId);
    return found == m_choices.end() ? nullptr : found->second;
}

// ---- Trovella Items ----

CSalesItemsDlg::CSalesItemsDlg(const SalesEntry* pRecord, SalesConfig& config, CSalesUtility& utility, int nCaller,
                               bool bDocOnly, bool bChoiceMode, QWidget* pParent)
    : QDialog(pParent), m_config(config), m_utility(utility), m_nCaller(nCaller), m_bDocOnly(bDocOnly),
      m_bChoiceMode(bChoiceMode), m_settings(CurrentSalesLinkSettings())
{
    // The dialog keeps its own copy, so later changes to the caller's record do not show here
    // until SetRecord is called. Without a record m_record stays empty, and the methods that use
    // it test for that.
    if (pRecord)
        m_record = *pRecord;
    const SalesLinkServices& services = SalesLinkProgramServices();
    m_pEngine = MakeSalesFaxEngine(m_config, m_nCaller, ShowSalesMessage);
    SalesDocumentUi ui;
    ui.askYesNo = Ask;
    ui.chooseFolder = services.chooseFolder;
    ui.editHeader = services.editStoryHeader;
    ui.showMessage = ShowSalesMessage;
    // Stands in when the program has set no launcher, so that m_pActions can be given a reference
    // in either case; both calls just report failure. It is static so that it outlives the dialog.
    static class NoLauncher : public ISalesDocumentLauncher
    {
        bool Open(const std::string&) override { return false; }
        bool Print(const std::string&) override { return false; }
    } noLauncher;
    // Needs the engine, so m_pEngine must be made before this line.
    m_pActions = std::make_unique<SalesDocumentActions>(*m_pEngine, services.launcher ? *services.launcher : noLauncher,
                                                        ui, m_settings.strTempFolder);
    setWindowTitle("Trovella Items");
    // The order matters. BuildControls fills m_buttons, which the lines below index without a null
    // check; FillEventList must come before SelectEvent, which looks for the General row to
    // highlight it.
    BuildControls();
    FillEventList();
    SelectEvent(SalesDocuments::kGeneral);
    for (const int nId : {IDC_EDIT_SELECTED, IDC_EDIT_NOTES})
        m_buttons[nId]->setEnabled(m_settings.bAllowItemsDlgEditBtn);
    m_buttons[IDC_PRINT_ALL_FOLDERS]->setVisible(m_settings.bAllowSuperPrintButton && !m_bChoiceMode);
    // In choice mode the dialog picks a document for the caller, so the template, form and print
    // buttons give way to Merge.
    for (const int nId : {IDC_COPY_AS_TEMPLATE, IDC_LAUNCH_AS_FORM, IDC_PRINT_ALL})
        m_buttons[nId]->setVisible(!m_bChoiceMode);
    m_buttons[IDC_MERGE]->setVisible(m_bChoiceMode);
}

CSalesItemsDlg::~CSalesItemsDlg() = default;

void CSalesItemsDlg::BuildControls()
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pTypes = new QGridLayout;
    int nIndex = 0;
    for (const SalesDocumentType& type : kListTypes)
    {
        auto* pType = new QRadioButton(type.caption, this);
        SetControlId(pType, type.nId);
        // Five buttons to a row: index 7 lands in row 1, column 2.
        pTypes->addWidget(pType, nIndex / 5, nIndex % 5);
        ++nIndex;
        m_types[type.nId] = pType;
        // The lambda holds the prefix as its own string. The clicked signal comes from the user
        // and not from setChecked, so checking a button in code does not refill the file list.
        connect(pType, &QRadioButton::clicked, this, [this, prefix = std::string(type.prefix)] { OnType(prefix); });
    }
    pLayout->addLayout(pTypes);
    m_pEventFilter = new QLineEdit(this);
    pLayout->addWidget(BuddyLabel("E&vent Filter", m_pEventFilter));
    pLayout->addWidget(m_pEventFilter);
    SetControlId(m_pEventFilter, IDC_EVENT_FILTER);
    auto* pLists = new QHBoxLayout;
    pLists->addWidget(m_pEventList = new QListWidget(this));
    pLists->addWidget(m_pFileList = new QListWidget(this));
    SetControlId(m_pEventList, IDC_EVENT_LIST);
    SetControlId(m_pFileList, IDC_FILE_LIST);
    pLayout->addLayout(pLists);
    pLayout->addWidget(m_pStatus = new QLabel(this));
    SetControlId(m_pStatus, IDC_STATUS);
    auto* pBrowse = new QHBoxLayout;
    pBrowse->addWidget(m_pEnableBrowse = new QCheckBox("E&nable Browse", this));
    SetControlId(m_pEnableBrowse, IDC_ENABLE_BROWSE);
    pBrowse->addWidget(new QLabel("Path/File:", this));
    pBrowse->addWidget(m_pPath = new QLineEdit(this));
    SetControlId(m_pPath, IDC_PATH);
    // The path field and the Browse button start disabled to match an unchecked Enable Browse box;
    // OnEnableBrowse switches them from then on.
    m_pPath->setEnabled(false);
    pLayout->addLayout(pBrowse);

    const std::pair<int, const char*> buttons[] = {
        {IDC_BROWSE, "B&rowse"},
        {IDC_NEW_FILE, "Ne&w File"},
        {IDC_EVENT_INFO, "Event Info &1"},
        {IDC_COPY_AS_TEMPLATE, "Copy as &Template"},
        {IDC_LAUNCH_AS_FORM, " &Launch as       Form"},
        {IDC_EDIT_SELECTED, "Edit Selected"},
        {IDC_VIEW_NOTES, "View Notes &2"},
        {IDC_EDIT_NOTES, "Edit Notes &3"},
        {IDC_PRINT_ALL, "Print All as Form"},
        {IDC_PRINT_ALL_FOLDERS, "Print ALL Folders as Form"},
        {IDC_MERGE, "&Merge"},
        {IDC_LAUNCH, "&Launch"},
        {IDC_HELP, "&Help"},
    };
    auto* pButtons = new QGridLayout;
    nIndex = 0;
    for (const auto& [nId, caption] : buttons)
    {
        auto* pButton = new QPushButton(caption, this);
        SetControlId(pButton, nId);
        pButtons->addWidget(pButton, nIndex / 5, nIndex % 5);
        ++nIndex;
        m_buttons[nId] = pButton;
    }
    auto* pCancel = new QPushButton("Cancel", this);
    // After the 13 buttons above nIndex is 13, so Cancel goes to row 2, column 3, right behind
    // Help.
    pButtons->addWidget(pCancel, nIndex / 5, nIndex % 5);
    pLayout->addLayout(pButtons);
    m_buttons[IDC_BROWSE]->setEnabled(false);

    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_buttons[IDC_LAUNCH], &QPushButton::clicked, this, &CSalesItemsDlg::OnLaunch);
    connect(m_buttons[IDC_MERGE], &QPushButton::clicked, this, &CSalesItemsDlg::OnMerge);
    connect(m_buttons[IDC_LAUNCH_AS_FORM], &QPushButton::clicked, this, [this] { OpenSelectedFile(true); });
    connect(m_buttons[IDC_BROWSE], &QPushButton::clicked, this, &CSalesItemsDlg::OnBrowse);
    connect(m_buttons[IDC_NEW_FILE], &QPushButton::clicked, this, &CSalesItemsDlg::OnNewFile);
    connect(m_buttons[IDC_EVENT_INFO], &QPushButton::clicked, this, &CSalesItemsDlg::OnEventInfo);
    connect(m_buttons[IDC_COPY_AS_TEMPLATE], &QPushButton::clicked, this, &CSalesItemsDlg::OnCopyAsTemplate);
    connect(m_buttons[IDC_EDIT_SELECTED], &QPushButton::clicked, this, &CSalesItemsDlg::OnEditSelected);
    connect(m_buttons[IDC_VIEW_NOTES], &QPushButton::clicked, this, [this] { OnNotes(false); });
    connect(m_buttons[IDC_EDIT_NOTES], &QPushButton::clicked, this, [this] { OnNotes(true); });
    connect(m_buttons[IDC_PRINT_ALL], &QPushButton::clicked, this, &CSalesItemsDlg::OnPrintAll);
    connect(m_buttons[IDC_PRINT_ALL_FOLDERS], &QPushButton::clicked, this, &CSalesItemsDlg::OnPrintAllFolders);
    connect(m_buttons[IDC_HELP], &QPushButton::clicked, this, [] { ShowSalesHelp("SalesItemsDlg"); });
    connect(m_pEnableBrowse, &QCheckBox::clicked, this, &CSalesItemsDlg::OnEnableBrowse);
    connect(m_pEventFilter, &QLineEdit::textChanged, this, &CSalesItemsDlg::FillEventList);
    // Listens to clicks rather than to changes of the current row, because SelectEvent sets the
    // current row itself and would otherwise be entered again.
    connect(m_pEventList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* pItem) { SelectEvent(pItem->text().toStdString()); });
    connect(m_pFileList, &QListWidget::itemDoubleClicked, this, &CSalesItemsDlg::OnLaunch);
}

int CSalesItemsDlg::DoModal()
{
    return RunSalesDialog(*this);
}

QPushButton* CSalesItemsDlg::GetButton(int nId) const
{
    const auto found = m_buttons.find(nId);
    return found == m_buttons.end() ? nullptr : found->second;
}

QRadioButton* CSalesItemsDlg::GetType(int nId) const
{
    const auto found = m_types.find(nId);
    return found == m_types.end() ? nullptr : found->second;
}

void CSalesItemsDlg::SetRecord(const SalesEntry& record)
{
    m_record = record;
}

// Refills just the event list. The chosen event, its folder and the file list stay as they are,
// even when the new filter hides that event's row.
void CSalesItemsDlg::FillEventList()
{
    m_pEventList->clear();
    for (const std::string& text : SalesDocuments::EventTexts(m_config, SalesConfig::kEventSlots,
                                                              m_pEventFilter->text().toStdString(), true))
        m_pEventList->addItem(Q(text));
}

// Accepts a text that is not in the list, for example General while it is filtered out: then no
// row is highlighted, but the event, folder and files are still switched.
void CSalesItemsDlg::SelectEvent(const std::string& text)
{
    const auto found = m_pEventList->findItems(Q(text), Qt::MatchExactly);
    if (!found.isEmpty())
        m_pEventList->setCurrentItem(found.first());
    if (text == SalesDocuments::kGeneral)
    {
        m_nEventId = 0;
        m_strEventText = SalesDocuments::kGeneral;
        m_strFolder = m_settings.strDocsRoot + SalesDocuments::kGeneralFolder;
    }
    else
    {
        m_nEventId = SalesDocuments::EventIdOfText(text);
        // The event text keeps its leading blank: "12 Opening Night" gives " Opening Night". A
        // text without a blank gives an empty event text.
        const size_t blank = text.find(' ');
        m_strEventText = blank == std::string::npos ? std::string() : text.substr(blank);
        // An event based on another shows that one's folder: event 12 with nBasedOnId 5 lists root
        // + "5/". m_nEventId stays 12, so notes and merging still use event 12. An event that is
        // not found uses its own id for the folder.
        const SalesEventSlot* pEvent = m_config.GetEvent(m_nEventId);
        m_strFolder = fmt::sprintf("%s%d/", m_settings.strDocsRoot, pEvent && pEvent->nBasedOnId > 0 ? pEvent->nBasedOnId : m_nEventId);
    }
    // Set before FillFileList, which may replace it with the message that the event has no files.
    m_pStatus->setText(Q(fmt::sprintf("Showing: %s", m_strEventText)));
    FillFileList();
}

void CSalesItemsDlg::FillFileList()
{
    m_pFileList->clear();
    const std::vector<std::string> names = SalesDocuments::ListTypeDocuments(m_strFolder, m_strPrefix, m_bDocOnly);
    for (const std::string& name : names)
        m_pFileList->addItem(Q(name));
    // The General test also ends the recursion: SelectEvent below calls this method again, and an
    // empty General folder must stop here instead of falling back to itself.
    if (!names.empty() || m_strEventText == SalesDocuments::kGeneral)
        return;
    // Built before SelectEvent, which overwrites m_strEventText, and shown after it, because
    // SelectEvent writes its own status. The fallback also sets the event id to 0 and changes the
    // folder, so callers must read those afresh.
    const std::string status = fmt::sprintf("No files for: %s\nShowing \"General\"", m_strEventText);
    SelectEvent(SalesDocuments::kGeneral);
    m_pStatus->setText(Q(status));
}

// The prefix stays in force when another event is selected. A type for which the current event has
// no files moves the dialog to General.
void CSalesItemsDlg::OnType(const std::string& prefix)
{
    m_strPrefix = prefix;
    FillFileList();
}

// While browsing the typed path is returned as it stands, without m_strFolder. Otherwise the
// result is folder plus selected name, or empty when no file is selected, so callers test for
// empty.
std::string CSalesItemsDlg::SelectedPath() const
{
    if (m_bBrowse)
        return m_pPath->text().toStdString();
    const QListWidgetItem* pItem = m_pFileList->currentItem();
    return pItem ? m_strFolder + pItem->text().toStdString() : std::string();
}

// General is passed on as -1, although m_nEventId is 0 then. Use this method, not the member,
// wherever an id goes to m_pActions.
int CSalesItemsDlg::MergeEventId() const
{
    return m_strEventText == SalesDocuments::kGeneral ? -1 : m_nEventId;
}

void CSalesItemsDlg::OpenSelectedFile(bool bAsForm)
{
    const std::string path = SelectedPath();
    // A path ending in a slash names a folder, as can happen with a typed path, and gets the same
    // message as no selection.
    if (path.empty() || path.back() == '/')
    {
        ShowSalesMessage(SalesDocumentActions::kNoFile);
        return;
    }
    m_pActions->OpenDocument(path, m_record ? &*m_record : nullptr, m_config, MergeEventId(), bAsForm);
}

void CSalesItemsDlg::OnLaunch()
{
    // Double-click and the Launch button both arrive here, so this test is what turns them into a
    // choice in choice mode. Otherwise the dialog closes after opening, whereas Launch as Form
    // calls OpenSelectedFile directly and leaves it open.
    if (m_bChoiceMode)
    {
        OnMerge();
        return;
    }
    OpenSelectedFile(false);
    accept();
}

void CSalesItemsDlg::OnMerge()
{
    const QListWidgetItem* pItem = m_pFileList->currentItem();
    std::string name = pItem ? pItem->text().toStdString() : std::string();
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for accented letters.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // Folder and file are stored apart and stay available after the dialog closes, where
    // PrintDocumentForRecord joins them. With no file selected the name is empty, and the dialog
    // is accepted all the same.
    m_strChosenFolder = m_strFolder;
    m_strChosenFile = name;
    accept();
}

// Relies on OnMerge having stored the choice. The caller can alternate SetRecord with this call to
// print the chosen document for several records; without a record it does nothing.
void CSalesItemsDlg::PrintDocumentForRecord()
{
    if (m_record)
        m_pActions->PrintForRecord(m_strChosenFolder + m_strChosenFile, *m_record, m_config, MergeEventId());
}

void CSalesItemsDlg::OnEnableBrowse()
{
    // SelectedPath reads this flag, so it has to change together with the controls: either the
    // lists or the path field is usable, not both.
    m_bBrowse = m_pEnableBrowse->isChecked();
    // The list type is spelled out because the pointers have different classes, from which the
    // compiler cannot deduce a common element type.
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pEventList, m_pFileList, m_pEventFilter})
        pWidget->setEnabled(!m_bBrowse);
    for (auto& [nId, pType] : m_types)
        pType->setEnabled(!m_bBrowse);
    m_pPath->setEnabled(m_bBrowse);
    m_buttons[IDC_BROWSE]->setEnabled(m_bBrowse);
}

void CSalesItemsDlg::OnBrowse()
{
    std::string path;
    const SalesLinkServices& services = SalesLinkProgramServices();
    if (services.chooseFile && services.chooseFile(path))
        m_pPath->setText(Q(path));
}

void CSalesItemsDlg::OnCopyAsTemplate()
{
    const QListWidgetItem* pItem = m_pFileList->currentItem();
    // Tested before the selector opens, so that the user is not asked for an event when there is
    // nothing to copy.
    if (!pItem)
    {
        ShowSalesMessage(kNoFileFirst);
        return;
    }
    CSalesEventSelectorDlg selector(m_config, m_utility, true, this);
    if (selector.DoModal() != QDialog::Accepted)
        return;
    SalesDocumentActions::AddToEventFolder(m_strFolder + pItem->text().toStdString(), m_settings.strDocsRoot,
                                           selector.m_nEventId, "");
}

// Asks for the event, then the file, then its type. Cancelling any of them leaves before
// AddToEventFolder, so nothing has been added by then.
void CSalesItemsDlg::OnNewFile()
{
    CSalesEventSelectorDlg selector(m_config, m_utility, true, this);
    if (selector.DoModal() != QDialog::Accepted)
        return;
    std::string path;
    const SalesLinkServices& services = SalesLinkProgramServices();
    if (!services.chooseFile || !services.chooseFile(path))
        return;
    CSalesNewEventFileTypeSlctr type(this);
    if (type.DoModal() != QDialog::Accepted)
        return;
    SalesDocumentActions::AddToEventFolder(path, m_settings.strDocsRoot, selector.m_nEventId, type.m_strPrefix);
    // Lists the folder on display again, which matters when the file went there. The dialog does
    // not switch to the event just chosen in the selector.
    FillFileList();
}

void CSalesItemsDlg::OnEditSelected()
{
    const std::string path = SelectedPath();
    const SalesLinkServices& services = SalesLinkProgramServices();
    if (path.empty() || !services.launcher)
        return;
    // This method goes straight to the launcher instead of through m_pActions, so the test must
    // stay ahead of Open. A refused document is named in the message.
    if (!SalesDocuments::IsSafeDocument(path))
    {
        ShowSalesMessage(fmt::sprintf(SalesDocumentActions::kRefused, path));
        return;
    }
    services.launcher->Open(path);
}

void CSalesItemsDlg::OnNotes(bool bEdit)
{
    // Each event has its own file, such as "Notes.12.txt" for event 12. While General is shown the
    // id is 0 and the name is "Notes.0.txt".
    const std::string path =
        fmt::sprintf("%sNotes.%d.txt", m_utility.GetSettings().strEventStatsFolder, m_nEventId);
    // m_nCaller is an index into m_reps. A negative or too large value gives an empty stamp name
    // instead of reading outside the vector.
    const std::string stampName =
        m_nCaller >= 0 && static_cast<size_t>(m_nCaller) < m_config.m_reps.size()
            ? m_config.m_reps[static_cast<size_t>(m_nCaller)].strInitials
            : std::string();
    CStandardEditDlg editor("", "Edit", stampName, !bEdit, this);
    editor.EditFile(path, bEdit);
}

void CSalesItemsDlg::OnEventInfo()
{
    CSalesExEventDialog detail(m_config, m_utility, this);
    detail.DoModal();
}

// Prints what the file list shows, so the chosen type limits it too. The documents are printed as
// forms, without the record.
void CSalesItemsDlg::OnPrintAll()
{
    const PrintingCursor cursor;
    for (int n = 0; n < m_pFileList->count(); ++n)
        m_pActions->PrintAsForm(m_strFolder + m_pFileList->item(n)->text().toStdString(), m_config, MergeEventId());
}

void CSalesItemsDlg::OnPrintAllFolders()
{
    const PrintingCursor cursor;
    SelectEvent(SalesDocuments::kGeneral);
    OnPrintAll();
    // The texts are copied out first, and only events that the filter leaves in the list are
    // included. The loop starts at row 1 because General was printed just above.
    std::vector<std::string> texts;
    for (int n = 1; n < m_pEventList->count(); ++n)
        texts.push_back(m_pEventList->item(n)->text().toStdString());
    for (const std::string& text : texts)
    {
        // Refills the file list that OnPrintAll reads, so it must come before it. The dialog stays
        // on the last selection when the loop ends.
        SelectEvent(text);
        // An event without files has fallen back to the General documents, printed already.
        if (m_strFolder.find("general") == std::string::npos)
            OnPrintAll();
    }
    ShowSalesMessage(kAllPrinted);
}
