/*
 * Builds and runs three spelling dialogs: the question about one word, the options, and the upkeep
 * of the user and global word lists. The question dialog works through the checker's engine and
 * session, is filled by Prepare, and closes with one of the checker's decision codes. The
 * maintenance dialog has an engine and session of its own, and the checker's dictionaries are
 * closed while it runs. Its handlers share one path: read the controls, resolve the dictionary's
 * id, change the word list through the engine, and rebuild the list on screen.
 */
#include "news/notepad/ui/SpellDialogs.h"

#include "shell/app/CQVApp.h"
#include "news/notepad/ui/CSpellCheck.h"
#include "news/notepad/ui/NotepadServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

namespace
{

// Without a message box installed this does nothing, so callers cannot count on the text having
// been seen.
void Message(const std::string& text, const std::string& caption = std::string())
{
    if (NOTEPAD_SERVICES::Get().MessageBox)
        NOTEPAD_SERVICES::Get().MessageBox(text, caption);
}

// The id is kept as a dynamic property, by which a button can be found without a member for it.
// Auto-default is turned off because Qt gives it to buttons in a dialog, and Enter would then
// press one of them.
QPushButton* AddButton(QWidget* pParent, QLayout* pLayout, const char* text, int nId)
{
    auto* pButton = new QPushButton(text, pParent);
    pButton->setProperty("controlId", nId);
    pButton->setAutoDefault(false);
    pLayout->addWidget(pButton);
    return pButton;
}

} // namespace

CSpellCheckDlg::CSpellCheckDlg(CSpellCheck& checker, QWidget* pParent) : QDialog(pParent), m_checker(checker)
{
    setWindowTitle("Spell Check");
    auto* pLayout = new QHBoxLayout(this);
    auto* pFields = new QVBoxLayout;
    m_pLabel = new QLabel("Not In Dictionary:", this);
    m_pWord = new QLineEdit(this);
    m_pWord->setReadOnly(true);
    m_pChangeTo = new QLineEdit(this);
    m_pSuggestions = new QListWidget(this);
    pFields->addWidget(m_pLabel);
    pFields->addWidget(m_pWord);
    auto* pChangeLabel = new QLabel("Change &To:", this);
    pChangeLabel->setBuddy(m_pChangeTo);
    pFields->addWidget(pChangeLabel);
    pFields->addWidget(m_pChangeTo);
    auto* pListLabel = new QLabel("&Suggestions:", this);
    pListLabel->setBuddy(m_pSuggestions);
    pFields->addWidget(pListLabel);
    pFields->addWidget(m_pSuggestions, 1);
    pLayout->addLayout(pFields, 1);
    auto* pButtons = new QVBoxLayout;
    struct BUTTON
    {
        const char* text;
        int nId;
        int nCode;
    };
    // Each button in this table ends the dialog with its code; the ones added after it leave the
    // dialog open to work on the word or the settings.
    for (const BUTTON& button : {BUTTON{"&Change", IDC_CHANGE, CSpellCheck::kChange},
                                 BUTTON{"Change A&ll", IDC_CHANGE_ALL, CSpellCheck::kChangeAll},
                                 BUTTON{"&Ignore", IDC_IGNORE, CSpellCheck::kIgnore},
                                 BUTTON{"I&gnore All", IDC_IGNORE_ALL, CSpellCheck::kIgnoreAll},
                                 BUTTON{"&Add", IDC_ADD, CSpellCheck::kAdd},
                                 BUTTON{"AutoCo&rrect", IDC_AUTO_CORRECT, CSpellCheck::kAutoCorrect},
                                 BUTTON{"Ca&ncel", 2, CSpellCheck::kStop}})
    {
        QPushButton* pButton = AddButton(this, pButtons, button.text, button.nId);
        // Copied so that the handler holds the value itself: the table entry is gone by the time
        // the button is clicked.
        const int nCode = button.nCode;
        connect(pButton, &QPushButton::clicked, this, [this, nCode] { Decide(nCode); });
        if (button.nId == IDC_ADD)
            m_pAdd = pButton;
        if (button.nId == IDC_AUTO_CORRECT)
            m_pAutoCorrect = pButton;
    }
    connect(AddButton(this, pButtons, "S&uggest", IDC_SUGGEST), &QPushButton::clicked, this,
            [this] { ShowSuggestions(m_pChangeTo->text().toStdString()); });
    connect(AddButton(this, pButtons, "&Options...", IDC_OPTIONS), &QPushButton::clicked, this, [this] { OnOptions(); });
    connect(AddButton(this, pButtons, "Dictionar&y...", IDC_DICTIONARY), &QPushButton::clicked, this,
            [this] { OnDictionary(); });
    connect(AddButton(this, pButtons, "&Help", IDC_HELP), &QPushButton::clicked, this,
            [] { theApp.ShowHelpTopic("SpellCheckDlg"); });
    pLayout->addLayout(pButtons);
    // A picked suggestion lands in Change To, the one place Decide reads, so a picked and a typed
    // replacement take the same path.
    connect(m_pSuggestions, &QListWidget::currentTextChanged, this,
            [this](const QString& text) { m_pChangeTo->setText(text); });
    connect(m_pSuggestions, &QListWidget::itemDoubleClicked, this, [this] { Decide(CSpellCheck::kChange); });
}

// Call this once m_strWord and m_bRepeated are set and before the dialog is shown, since the
// constructor leaves the word fields blank.
void CSpellCheckDlg::Prepare()
{
    m_strLabel = m_bRepeated ? "Repeated Word:" : "Not In Dictionary:";
    m_pLabel->setText(QString::fromStdString(m_strLabel));
    m_pWord->setText(QString::fromStdString(m_strWord));
    ShowSuggestions(m_strWord);
    // Read back only now, because ShowSuggestions has overwritten the edit.
    m_strChangeTo = m_pChangeTo->text().toStdString();
    // Nothing can be learned while the user dictionary is not open.
    const bool bUser = m_checker.IsUserDictionaryOpen();
    m_pAdd->setEnabled(bUser);
    m_pAutoCorrect->setEnabled(bUser);
    m_pChangeTo->setFocus();
}

// Leaves the best match ready in Change To: the word is put there first, then replaced by the
// first entry of the list, or by nothing when the list is empty.
void CSpellCheckDlg::ShowSuggestions(const std::string& word)
{
    m_pChangeTo->setText(QString::fromStdString(word));
    std::vector<std::string> suggestions;
    ISpellEngine* pEngine = m_checker.Engine();
    // A missing engine yields the complement of kSpellOk, which can never equal it, so it is not
    // taken for success.
    const uint32_t r = pEngine ? pEngine->SpellSuggest(m_checker.Session(), word, kSpellMaxSuggestions, suggestions)
                               : ~kSpellOk;
    // Both codes come with suggestions to show; the loop below keeps its own limit in case the
    // engine returns more than it was asked for.
    if (r == kSpellOk || r == kSpellMoreSuggestions)
    {
        // Without the blocker, clearing the list and selecting a row would each rewrite Change To
        // through the connected signal.
        const QSignalBlocker blocker(m_pSuggestions);
        m_pSuggestions->clear();
        for (size_t n = 0; n < suggestions.size() && n < static_cast<size_t>(kSpellMaxSuggestions); ++n)
            m_pSuggestions->addItem(QString::fromStdString(suggestions[n]));
        if (m_pSuggestions->count() > 0)
            m_pSuggestions->setCurrentRow(0);
    }
    // Set by hand, since the blocked signal did not copy the selected row.
    m_pChangeTo->setText(m_pSuggestions->count() > 0 ? m_pSuggestions->item(0)->text() : QString());
}

// The result of exec is a CSpellCheck code and not Accepted or Rejected, so callers must compare
// it with those constants.
void CSpellCheckDlg::Decide(int nCode)
{
    m_strChangeTo = m_pChangeTo->text().toStdString();
    done(nCode);
}

// Qt calls this for Escape as well as for closing the window; the base version would end with
// Rejected instead of the checker's own stop code.
void CSpellCheckDlg::reject()
{
    Decide(CSpellCheck::kStop);
}

// The options dialog saves on OK, so the checker loads its options only then; after Cancel nothing
// has changed.
void CSpellCheckDlg::OnOptions()
{
    CSpellOptionsDlg options(this);
    if (SPELL_HOOKS::Get().RunDialog(options) == QDialog::Accepted)
        m_checker.LoadOptions();
}

// The order matters: the checker lets go of its dictionaries, the maintenance dialog opens and
// closes its own, and only then does the checker open them again. The suggestions are asked for
// anew because the word lists may have changed. If the dictionaries do not open again, the check
// ends.
void CSpellCheckDlg::OnDictionary()
{
    m_checker.CloseDictionaries();
    {
        // The inner scope destroys the maintenance dialog, and its engine with it, before the
        // checker opens its dictionaries.
        CSpellDictMaintDlg maintenance(this);
        // Opening here keeps the dialog from being run without a session. Open and Close can both
        // be repeated, so it does not matter that exec calls them too.
        if (maintenance.Open())
            SPELL_HOOKS::Get().RunDialog(maintenance);
        maintenance.Close();
    }
    if (m_checker.OpenDictionaries())
        ShowSuggestions(m_pChangeTo->text().toStdString());
    else
        done(CSpellCheck::kStop);
}

CSpellOptionsDlg::CSpellOptionsDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Spelling Options");
    m_options.Load(theApp.m_iniCache);
    auto* pLayout = new QVBoxLayout(this);
    // Key, value and check box belong together by index, here and in OnOK, so m_pChecks must have
    // room for every key.
    for (size_t n = 0; n < SPELL_OPTIONS::kKeys.size(); ++n)
    {
        m_pChecks[n] = new QCheckBox(SPELL_OPTIONS::kKeys[n].label, this);
        m_pChecks[n]->setProperty("controlId", SPELL_OPTIONS::kKeys[n].nControl);
        m_pChecks[n]->setChecked(m_options.values[n]);
        pLayout->addWidget(m_pChecks[n]);
    }
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Saving comes before accept, because the caller loads the options again as soon as the dialog
// reports Accepted.
void CSpellOptionsDlg::OnOK()
{
    for (size_t n = 0; n < SPELL_OPTIONS::kKeys.size(); ++n)
        m_options.values[n] = m_pChecks[n]->isChecked();
    m_options.Save(theApp.m_iniCache);
    accept();
}

CSpellDictMaintDlg::CSpellDictMaintDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Dictionary Maintenance");
    auto* pLayout = new QHBoxLayout(this);
    auto* pFields = new QVBoxLayout;
    m_pDictionary = new QComboBox(this);
    m_pWord = new QLineEdit(this);
    m_pReplacement = new QLineEdit(this);
    m_pList = new QListWidget(this);
    for (auto [text, pWidget] : {std::pair<const char*, QWidget*>{"Select &Dictionary:", m_pDictionary},
                                 {"&Word:", m_pWord},
                                 {"&Replacement:", m_pReplacement},
                                 {"Word &List:", m_pList}})
    {
        auto* pLabel = new QLabel(text, this);
        pLabel->setBuddy(pWidget);
        pFields->addWidget(pLabel);
        // Only the word list stretches, so it takes the extra height when the dialog grows.
        pFields->addWidget(pWidget, pWidget == m_pList ? 1 : 0);
    }
    pLayout->addLayout(pFields, 1);
    auto* pButtons = new QVBoxLayout;
    connect(AddButton(this, pButtons, "&OK", 1), &QPushButton::clicked, this, &QDialog::accept);
    connect(AddButton(this, pButtons, "&Add", IDC_ADD), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(AddButton(this, pButtons, "&Delete", IDC_DELETE), &QPushButton::clicked, this, [this] { OnDelete(); });
    m_pView = AddButton(this, pButtons, "&View Auto", IDC_VIEW);
    connect(m_pView, &QPushButton::clicked, this, [this] { OnView(); });
    m_pMove = AddButton(this, pButtons, "&Move To Global", IDC_MOVE);
    connect(m_pMove, &QPushButton::clicked, this, [this] { OnMove(); });
    connect(AddButton(this, pButtons, "Mov&e All", IDC_MOVE_ALL), &QPushButton::clicked, this, [this] { OnMoveAll(); });
    connect(AddButton(this, pButtons, "&Help", IDC_HELP), &QPushButton::clicked, this,
            [] { theApp.ShowHelpTopic("SpellDictMaint"); });
    pLayout->addLayout(pButtons);
    // Filled before the signal is connected: the first item added becomes current, and
    // OnDictionaryChanged would run without a session. The order is fixed too, since index 0 is
    // read as User and 1 as Global.
    m_pDictionary->addItems({"User", "Global"});
    m_pReplacement->setEnabled(false);
    connect(m_pDictionary, &QComboBox::currentIndexChanged, this, [this] { OnDictionaryChanged(); });
    connect(m_pList, &QListWidget::currentRowChanged, this, [this](int nRow) { OnSelect(nRow); });
}

// Covers a dialog that was opened but not run; after exec there is no session left and this does
// nothing.
CSpellDictMaintDlg::~CSpellDictMaintDlg()
{
    Close();
}

// Returns at once when a session exists, leaving the view and the controls as they are. A user
// dictionary that cannot be had does not make it fail: the dialog still opens, and the global one
// can be chosen.
bool CSpellDictMaintDlg::Open()
{
    if (m_nSession != 0)
        return true;
    // The engine outlives Close, so opening again needs only a new session.
    if (!m_pEngine && SPELL_HOOKS::Get().MakeEngine)
        m_pEngine = SPELL_HOOKS::Get().MakeEngine();
    if (!m_pEngine)
        return false;
    uint32_t nSession = 0;
    if (const uint32_t nError = m_pEngine->SpellOpenSession(1, nSession); nError != kSpellOk)
    {
        Message(fmt::sprintf("Unable to initialize dictionary.  Error: %u", nError));
        return false;
    }
    // Stored only after success, so that 0 in m_nSession keeps meaning that there is no session.
    m_nSession = nSession;
    const std::string user = SpellPaths::UserDictionary();
    // Creation follows any failure to open, which also covers a first use with no dictionary yet.
    if (m_pEngine->SpellOpenLexicon(m_nSession, user, kSpellModeReadWrite, m_nUserId) != kSpellOk)
        if (const uint32_t nError = m_pEngine->SpellCreateLexicon(m_nSession, user, m_nUserId); nError != kSpellOk)
        {
            m_nUserId = kSpellNotOpen;
            Message(fmt::sprintf("Cannot open user dictionary %s.\nError: %u", user, nError));
        }
    {
        // Blocked so that going back to User does not fill the list while the old view mode is
        // still set; FillList runs once, at the end.
        const QSignalBlocker blocker(m_pDictionary);
        m_pDictionary->setCurrentIndex(0);
    }
    m_nDictionary = 0;
    m_bAutoView = false;
    m_pView->setText("&View Auto");
    m_pReplacement->setEnabled(false);
    FillList();
    return true;
}

// The session lasts only as long as the dialog runs. When none can be opened, Rejected comes back
// without the dialog being shown.
int CSpellDictMaintDlg::exec()
{
    if (!Open())
        return QDialog::Rejected;
    const int nResult = QDialog::exec();
    Close();
    return nResult;
}

// The lexicons are closed before the session they were opened in. Resetting the ids lets a second
// call pass without effect and makes the global dictionary open afresh next time.
void CSpellDictMaintDlg::Close()
{
    if (m_pEngine && m_nSession != 0)
    {
        if (m_nGlobalId != kSpellNotOpen)
            m_pEngine->SpellCloseLexicon(m_nSession, m_nGlobalId);
        if (m_nUserId != kSpellNotOpen)
            m_pEngine->SpellCloseLexicon(m_nSession, m_nUserId);
        m_pEngine->SpellCloseSession(m_nSession);
    }
    m_nSession = 0;
    m_nGlobalId = m_nUserId = kSpellNotOpen;
}

void CSpellDictMaintDlg::ErrorBox(const std::string& text)
{
    Message(text, "ERROR");
}

// The handlers work from these members, so they call this before anything else. A combo box
// without a selection gives -1, which becomes 0, the user dictionary.
void CSpellDictMaintDlg::TakeControls()
{
    m_strWord = m_pWord->text().toStdString();
    m_strReplacement = m_pReplacement->text().toStdString();
    m_nDictionary = std::max(0, m_pDictionary->currentIndex());
}

// The user dictionary is opened only in Open and is not tried again here. The global one is tried
// at each call until it opens, with a message for each failure.
uint16_t CSpellDictMaintDlg::ChosenId(int nDictionary)
{
    if (nDictionary == 0)
        return m_nUserId;
    if (m_nGlobalId == kSpellNotOpen && m_pEngine && m_nSession != 0)
    {
        const std::string global = SpellPaths::GlobalDictionary();
        if (m_pEngine->SpellOpenLexicon(m_nSession, global, kSpellModeReadWrite, m_nGlobalId) != kSpellOk &&
            m_pEngine->SpellCreateLexicon(m_nSession, global, m_nGlobalId) != kSpellOk)
        {
            m_nGlobalId = kSpellNotOpen;
            Message(fmt::sprintf("Cannot open global dictionary %s.", global), "Fatal Error");
        }
    }
    return m_nGlobalId;
}

// Undoes the text FillList builds for the auto view: in "teh (the)" the " (" is found at 3, which
// leaves "teh". An item without it, or starting with it, comes back whole.
std::string CSpellDictMaintDlg::WordOfItem(const std::string& item, bool bAutoView)
{
    if (!bAutoView)
        return item;
    const size_t nOpen = item.find(" (");
    return nOpen != std::string::npos && nOpen > 0 ? item.substr(0, nOpen) : item;
}

void CSpellDictMaintDlg::FillList()
{
    TakeControls();
    const uint16_t nId = ChosenId(m_nDictionary);
    m_pMove->setText(m_nDictionary == 1 ? "&Move To User" : "&Move To Global");
    // Keeps OnSelect from running while the list is emptied and refilled.
    const QSignalBlocker blocker(m_pList);
    m_pList->clear();
    if (nId != kSpellNotOpen)
    {
        std::string word;
        // A word appears in one view only, depending on whether the engine has a correction for
        // it. If "teh" is corrected to "the", the auto view lists "teh (the)" and the main view
        // leaves it out.
        for (uint32_t r = m_pEngine->SpellFirstWord(m_nSession, nId, word); r == kSpellOk;
             r = m_pEngine->SpellNextWord(m_nSession, nId, word))
        {
            std::string correction;
            const bool bHasCorrection = m_pEngine->SpellAutoCorrect(m_nSession, word, correction) == kSpellOk;
            if (m_bAutoView && bHasCorrection)
                m_pList->addItem(QString::fromStdString(word + " (" + correction + ")"));
            else if (!m_bAutoView && !bHasCorrection)
                m_pList->addItem(QString::fromStdString(word));
        }
    }
    if (m_pList->count() > 0)
    {
        m_pList->setCurrentRow(0);
        // Delete and Move act on the Word edit and not on the selected row, so the two must agree
        // after a refill; OnSelect was blocked and could not see to it.
        m_pWord->setText(QString::fromStdString(WordOfItem(m_pList->item(0)->text().toStdString(), m_bAutoView)));
    }
    else
        m_pWord->clear();
}

// Qt reports row -1 when no item is current; the Word edit then keeps its text.
void CSpellDictMaintDlg::OnSelect(int nRow)
{
    if (nRow < 0 || nRow >= m_pList->count())
        return;
    m_pWord->setText(QString::fromStdString(WordOfItem(m_pList->item(nRow)->text().toStdString(), m_bAutoView)));
}

void CSpellDictMaintDlg::OnAdd()
{
    TakeControls();
    const uint16_t nId = ChosenId(m_nDictionary);
    if (nId == kSpellNotOpen)
        return;
    // A null pointer adds a plain word; in the auto view the Replacement text goes along as its
    // correction.
    const std::string* pReplacement = m_bAutoView ? &m_strReplacement : nullptr;
    if (m_pEngine->SpellAddWord(m_nSession, nId, m_strWord, pReplacement) != kSpellOk)
        ErrorBox("Cannot add word to dictionary.");
    // Done after a failure as well, so the list shows what the dictionary really holds. It also
    // replaces the typed word with the first entry.
    FillList();
}

// Deletes what the Word edit holds, which may have been typed and need not be the selected row.
void CSpellDictMaintDlg::OnDelete()
{
    TakeControls();
    const uint16_t nId = ChosenId(m_nDictionary);
    if (nId == kSpellNotOpen)
        return;
    if (m_pEngine->SpellDeleteWord(m_nSession, nId, m_strWord) != kSpellOk)
        ErrorBox("Cannot delete word from dictionary.");
    FillList();
}

// The word is added to the target before it is deleted from the source, so a failure in between
// leaves it in both dictionaries rather than in neither. Each step runs only if the one before it
// succeeded, so at most one of these errors is shown.
void CSpellDictMaintDlg::OnMove()
{
    TakeControls();
    const uint16_t nSource = ChosenId(m_nDictionary);
    // The target is the other of the two, and asking for its id opens the global dictionary if
    // need be.
    const uint16_t nTarget = ChosenId(m_nDictionary == 0 ? 1 : 0);
    if (nSource == kSpellNotOpen || nTarget == kSpellNotOpen)
        return;
    // The Replacement edit is usually empty here (selecting an item fills only the Word edit); the
    // word then keeps the correction it has, as with Move All, rather than arriving as a plain word.
    std::string replacement = m_strReplacement;
    // The lookup writes into replacement itself, so a typed correction wins and the stored one
    // only fills the gap.
    if (m_bAutoView && replacement.empty() &&
        m_pEngine->SpellAutoCorrect(m_nSession, m_strWord, replacement) != kSpellOk)
        ErrorBox("Cannot get replacement word from dictionary.");
    else if (m_pEngine->SpellAddWord(m_nSession, nTarget, m_strWord, m_bAutoView ? &replacement : nullptr) !=
             kSpellOk)
        ErrorBox("Cannot add word to dictionary.");
    else if (m_pEngine->SpellDeleteWord(m_nSession, nSource, m_strWord) != kSpellOk)
        ErrorBox("Cannot delete word from dictionary.");
    FillList();
}

// Uses the same order for each word as OnMove, but takes the words from the list and stops at the
// first failure. Words already moved stay moved.
void CSpellDictMaintDlg::OnMoveAll()
{
    TakeControls();
    const uint16_t nSource = ChosenId(m_nDictionary);
    const uint16_t nTarget = ChosenId(m_nDictionary == 0 ? 1 : 0);
    if (nSource == kSpellNotOpen || nTarget == kSpellNotOpen)
        return;
    // Each finished word leaves the list, so row 0 is the next one to move; the count taken at the
    // start bounds the loop.
    for (int nCount = m_pList->count(); nCount > 0 && m_pList->count() > 0; --nCount)
    {
        const std::string word = WordOfItem(m_pList->item(0)->text().toStdString(), m_bAutoView);
        std::string correction;
        if (m_bAutoView && m_pEngine->SpellAutoCorrect(m_nSession, word, correction) != kSpellOk)
        {
            ErrorBox("Cannot get replacement word from dictionary.");
            break;
        }
        if (m_pEngine->SpellAddWord(m_nSession, nTarget, word, m_bAutoView ? &correction : nullptr) != kSpellOk)
        {
            ErrorBox("Cannot add word to dictionary.");
            break;
        }
        if (m_pEngine->SpellDeleteWord(m_nSession, nSource, word) != kSpellOk)
        {
            ErrorBox("Cannot delete word from dictionary.");
            break;
        }
        // takeItem hands the item over to the caller, so it must be deleted here.
        delete m_pList->takeItem(0);
    }
    FillList();
}

// The button names the view it leads to, not the one on show. The flag is switched before
// FillList, which picks the words by it, and Replacement is open only where OnAdd uses it.
void CSpellDictMaintDlg::OnView()
{
    m_bAutoView = !m_bAutoView;
    m_pView->setText(m_bAutoView ? "&View Main" : "&View Auto");
    m_pReplacement->setEnabled(m_bAutoView);
    FillList();
}

// FillList reads the new index itself. Choosing Global may open that dictionary for the first
// time, and the view mode stays as it was.
void CSpellDictMaintDlg::OnDictionaryChanged()
{
    FillList();
}
