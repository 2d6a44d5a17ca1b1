/*
 * Holds the notepad's small dialogs. Most are modal: the constructor builds the controls, exec()
 * or InitDialog loads them where there is something to load, and OK copies the answer into members
 * for the caller to read once the dialog has been accepted. CNoteFindDlg is different: it is
 * modeless, deletes itself on closing and works on the text edit it was given, with the searching
 * and replacing done in functions that take that edit as an argument. Settings go through theApp's
 * ini cache.
 */
#include "news/notepad/ui/NotepadDialogs.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "platform/PathMap.h"
#include "ui/controls/BuddyLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <fmt/printf.h>
#include <fstream>

using namespace NotepadRules;

namespace
{

// Help comes in three forms: a null topic gives no Help button, an empty one gives a button that
// does nothing, and any other text opens that topic. Only rejected is connected here; each caller
// connects accepted itself, because some must check or collect input before closing.
QDialogButtonBox* OkCancel(QDialog* pDialog, const char* helpTopic, bool bCancel = true)
{
    auto* pButtons = new QDialogButtonBox(pDialog);
    pButtons->addButton("OK", QDialogButtonBox::AcceptRole);
    if (bCancel)
        pButtons->addButton("Cancel", QDialogButtonBox::RejectRole);
    if (helpTopic)
    {
        // Copied into a string because the lambda runs long after this call and must not depend on
        // the caller's pointer.
        const std::string topic = helpTopic;
        QObject::connect(pButtons->addButton("&Help", QDialogButtonBox::HelpRole), &QPushButton::clicked, pDialog,
                         [topic] {
                             if (!topic.empty())
                                 theApp.ShowHelpTopic(topic);
                         });
    }
    QObject::connect(pButtons, &QDialogButtonBox::rejected, pDialog, &QDialog::reject);
    return pButtons;
}

} // namespace

LoadFileDlg::LoadFileDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Load File");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Enter Filename", this));
    pLayout->addWidget(m_pEdit = new QLineEdit(this));
    QDialogButtonBox* pButtons = OkCancel(this, "F10LoadFileDlg");
    pLayout->addWidget(pButtons);
    // The name is taken as typed, so the caller must expect an empty one.
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        m_strFileName = m_pEdit->text().toStdString();
        accept();
    });
}

// One value for the whole process, off at first: each save question starts with the tick left by
// the last Yes or No, until the program ends.
bool& CNotePadSaveDlg::RememberedRetain()
{
    static bool bRetain = false;
    return bRetain;
}

CNotePadSaveDlg::CNotePadSaveDlg(QWidget* pParent) : QDialog(pParent)
{
    // The program's title, as its other questions carry.
    setWindowTitle(QApplication::applicationDisplayName());
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Save Current Changes?", this));
    pLayout->addWidget(m_pRetain = new QCheckBox("&Retain current position in filelog", this));
    auto* pButtons = new QDialogButtonBox(this);
    QPushButton* pYes = pButtons->addButton("&Yes", QDialogButtonBox::YesRole);
    QPushButton* pNo = pButtons->addButton("&No", QDialogButtonBox::NoRole);
    QPushButton* pCancel = pButtons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    pLayout->addWidget(pButtons);
    // The dialog ends with 6 for Yes, 7 for No and 2 for Cancel, not with QDialog's Accepted and
    // Rejected; exec() relies on these numbers. Cancel calls done directly, so a tick changed
    // before cancelling is not remembered.
    connect(pYes, &QPushButton::clicked, this, [this] { Answer(6); });
    connect(pNo, &QPushButton::clicked, this, [this] { Answer(7); });
    connect(pCancel, &QPushButton::clicked, this, [this] { done(2); });
}

int CNotePadSaveDlg::exec()
{
    // Set here and not in the constructor, because the caller sets m_bShowRetain after
    // construction and the remembered tick may have changed since.
    m_pRetain->setVisible(m_bShowRetain);
    m_pRetain->setChecked(RememberedRetain());
    // Escape and the close button end the dialog without an answer: that is Cancel, never
    // a silent discard of the text.
    const int nResult = QDialog::exec();
    return nResult == 6 || nResult == 7 ? nResult : 2;
}

// Shared by Yes and No. The tick is stored before done ends the dialog, so it is ready when exec()
// returns.
void CNotePadSaveDlg::Answer(int nAnswer)
{
    m_bRetain = m_pRetain->isChecked();
    RememberedRetain() = m_bRetain;
    done(nAnswer);
}

// All figures are worked out here, so m_stats and m_strResult can be read without the dialog ever
// being shown. The reading speed is fetched anew for each dialog and so follows the latest
// setting.
CNotepadStatsDlg::CNotepadStatsDlg(long long nBraceMs, long long nAudioMs, int nWords, bool bShow, QWidget* pParent)
    : QDialog(pParent), m_bShow(bShow)
{
    setWindowTitle("Notepad Statistics");
    m_stats = ComputeScriptStats(nBraceMs, nAudioMs, nWords, CWordsPerSecondDlg::ReadWordsPerSecond());
    m_strResult = m_stats.total;
    auto* pLayout = new QVBoxLayout(this);
    // The pairs hold pointers into m_stats, so the labels must be made after ComputeScriptStats
    // has filled it. They are copies of the text and do not follow later changes.
    for (const auto& [label, value] :
         {std::pair{"Word Count:", &m_stats.wordCount}, std::pair{"Words per second:", &m_stats.wordsPerSecond},
          std::pair{"Word time:", &m_stats.wordTime}, std::pair{"Embedded Audio Time:", &m_stats.audioTime},
          std::pair{"Total script Time:", &m_stats.total}})
        pLayout->addWidget(new QLabel(QString("%1 %2").arg(label, QString::fromStdString(*value)), this));
    QDialogButtonBox* pButtons = OkCancel(this, "NotePadStatsDlg", false);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

// With bShow false nothing appears and the answer is Accepted at once, which suits a caller that
// only wants the total.
int CNotepadStatsDlg::DoModal()
{
    return m_bShow ? exec() : QDialog::Accepted;
}

// A largest count of zero or less becomes 1, so that the clamping in OnTextChanged and OnSpin has
// a usable upper limit.
CNotepadCountDlg::CNotepadCountDlg(int nCurrent, int nLargest, QWidget* pParent)
    : QDialog(pParent), m_nNumber(nCurrent), m_nLargest(nLargest <= 0 ? 1 : nLargest)
{
    setWindowTitle("Set Number of NotePads");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Number of Notepads:", this));
    pLayout->addWidget(m_pEdit = new QLineEdit(QString::fromStdString(fmt::sprintf("%u", nCurrent)), this));
    auto* pUp = new QPushButton("+", this);
    auto* pDown = new QPushButton("-", this);
    pLayout->addWidget(pUp);
    pLayout->addWidget(pDown);
    QDialogButtonBox* pButtons = OkCancel(this, "");
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // The spin control's steps count downwards: its up arrow gives a step of -1.
    connect(pUp, &QPushButton::clicked, this, [this] { OnSpin(-1); });
    connect(pDown, &QPushButton::clicked, this, [this] { OnSpin(1); });
    // textEdited fires for the user's typing only. With textChanged, the setText in OnTextChanged
    // would call the handler again.
    connect(m_pEdit, &QLineEdit::textEdited, this, [this](const QString& text) { OnTextChanged(text.toStdString()); });
}

// Runs at each keystroke: the text is read as a number, clamped and written back, so the field and
// m_nNumber agree at any moment and OK needs no further check.
void CNotepadCountDlg::OnTextChanged(const std::string& text)
{
    m_nNumber = ClampNotepadCount(static_cast<int>(LeadingNumber(text)), m_nLargest);
    m_pEdit->setText(QString::fromStdString(fmt::sprintf("%u", m_nNumber)));
}

// The step is subtracted because the up arrow sends -1: at 3, "+" gives 3 - (-1) = 4, which is
// then clamped.
void CNotepadCountDlg::OnSpin(int nDelta)
{
    m_nNumber = ClampNotepadCount(m_nNumber - nDelta, m_nLargest);
    m_pEdit->setText(QString::fromStdString(fmt::sprintf("%u", m_nNumber)));
}

CNotePadHyperLinkInfoDlg::CNotePadHyperLinkInfoDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Hyperlink Information");
    auto* pLayout = new QVBoxLayout(this);
    m_pLinkText = new QLineEdit(this);
    m_pUrl = new QLineEdit(this);
    pLayout->addWidget(BuddyLabel("&Link Text", m_pLinkText));
    pLayout->addWidget(m_pLinkText);
    pLayout->addWidget(BuddyLabel("&URL", m_pUrl));
    pLayout->addWidget(m_pUrl);
    // The limit counts QString's UTF-16 units, so with accented letters the UTF-8 text stored by
    // OnOK can be longer than 149 bytes.
    m_pLinkText->setMaxLength(149);
    m_pUrl->setMaxLength(149);
    QDialogButtonBox* pButtons = OkCancel(this, nullptr);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        if (OnOK())
            accept();
    });
}

// Loads the edits from the members on each run, so the caller can offer a link text and URL to
// start from.
int CNotePadHyperLinkInfoDlg::exec()
{
    m_pLinkText->setText(QString::fromStdString(m_strLinkText));
    m_pUrl->setText(QString::fromStdString(m_strUrl));
    return QDialog::exec();
}

// Both members take the typed text before it is checked, so after a refused OK followed by Cancel
// they no longer hold the caller's values; they are to be used only when the dialog was accepted.
// With both fields empty only the link text is reported.
bool CNotePadHyperLinkInfoDlg::OnOK()
{
    m_strLinkText = m_pLinkText->text().left(149).toStdString();
    m_strUrl = m_pUrl->text().left(149).toStdString();
    if (m_strLinkText.empty())
    {
        theApp.m_uiHooks.MessageBox("Link text field is empty.  This information is nessesary to create "
                                    "hyperlink.\n");
        return false;
    }
    if (m_strUrl.empty())
    {
        theApp.m_uiHooks.MessageBox("URL field is empty.  This information is nessesary to create hyperlink.\n"
                                    "Example: http://www.example.com/audio/news.wav");
        return false;
    }
    // Done after the empty check, which has to see what the user typed and not a text the
    // prefixing may have added to.
    m_strUrl = PrefixHyperlinkUrl(m_strUrl);
    return true;
}

COpenNotepadsDlg::COpenNotepadsDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Select Notepad");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Please select the target notepad:", this));
    pLayout->addWidget(m_pList = new QListWidget(this));
    auto* pButtons = new QDialogButtonBox(this);
    pButtons->addButton("&Ok", QDialogButtonBox::AcceptRole);
    pButtons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(pButtons->addButton("&Help", QDialogButtonBox::HelpRole), &QPushButton::clicked, this,
            [] { theApp.ShowHelpTopic("SelectNotePads"); });
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The row changes to -1 when the list is cleared, hence the lower bound. m_pChosen then keeps
    // its value until InitDialog sets it again.
    connect(m_pList, &QListWidget::currentRowChanged, this, [this](int nRow) {
        if (nRow >= 0 && nRow < static_cast<int>(m_frames.size()))
            m_pChosen = m_frames[nRow];
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// Rebuilds the list and m_frames together, so that row n of one is entry n of the other; the
// selection handler depends on that.
void COpenNotepadsDlg::InitDialog()
{
    auto walk = [this] {
        m_frames.clear();
        m_pList->clear();
        QMdiArea* pArea = theApp.m_docManager.GetMdiArea();
        if (!pArea)
            return;
        // Front to back, so that the first entry, the default, is the notepad last in use.
        const QList<QMdiSubWindow*> stacking = pArea->subWindowList(QMdiArea::StackingOrder);
        // StackingOrder returns the topmost window last, hence the reverse walk. Sub-windows that
        // are not notepad frames fail the cast and are left out.
        for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
            if (auto* pFrame = qobject_cast<CQVNoteFrame*>(*it))
            {
                m_frames.push_back(pFrame);
                m_pList->addItem(pFrame->windowTitle());
            }
    };
    walk();
    // With no notepad open, one is created from the template with an empty path and the windows
    // are walked again to pick it up.
    if (m_frames.empty() && theApp.m_pNotepadTemplate)
    {
        theApp.m_pNotepadTemplate->OpenDocumentFile(std::string());
        walk();
    }
    // Set here because exec() may return without the list ever being shown. It stays null when
    // there is still no frame, for instance without an MDI area.
    m_pChosen = m_frames.empty() ? nullptr : m_frames.front();
    if (!m_frames.empty())
        m_pList->setCurrentRow(0);
}

int COpenNotepadsDlg::exec()
{
    InitDialog();
    // A single notepad leaves nothing to choose, so it is accepted unasked. With none at all the
    // empty list is shown, and OK then leaves m_pChosen null; callers must test it.
    if (m_frames.size() == 1)
        return QDialog::Accepted;
    return QDialog::exec();
}

CStsAddressSelector::CStsAddressSelector(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Select Destination");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pList = new QListWidget(this));
    QDialogButtonBox* pButtons = OkCancel(this, "DBCapAddressDlg");
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        OnOK();
        accept();
    });
}

// Reads the address file into m_names, m_paths and the list, adding to all three in step so that
// one row number fits them all. They are not emptied first, so it is meant to run once per dialog.
// False means the file could not be opened; a file without usable lines still gives true and an
// empty list.
bool CStsAddressSelector::InitDialog()
{
    std::ifstream file(ResolvePath(m_strListFile), std::ios::binary);
    if (!file)
        return false;
    std::string line;
    while (std::getline(file, line))
    {
        // Caps a line at 1000 bytes: of a line of 1200, the last 200 are dropped before parsing.
        if (line.size() > 1000)
            line.resize(1000);
        std::string name, path;
        // getline has removed the line end, so it is put back for the parser. Lines the parser
        // refuses are skipped and take up no row.
        if (ParseAddressLine(line + "\n", name, path))
        {
            m_names.push_back(name);
            m_paths.push_back(path);
            m_pList->addItem(QString::fromStdString(name));
        }
    }
    if (!m_names.empty())
        m_pList->setCurrentRow(0);
    return true;
}

int CStsAddressSelector::exec()
{
    // An address file that cannot be opened gives Rejected without a message, which the caller
    // cannot tell from Cancel.
    return InitDialog() ? QDialog::exec() : QDialog::Rejected;
}

void CStsAddressSelector::OnOK()
{
    // Without a selection the chosen name and path stay as they were, and the dialog still closes.
    const int nRow = m_pList->currentRow();
    if (nRow >= 0 && nRow < static_cast<int>(m_names.size()))
    {
        m_strChosenName = m_names[nRow];
        m_strChosenPath = m_paths[nRow];
    }
}

CWebCommandSelectDlg::CWebCommandSelectDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Web Command Select");
    auto* pLayout = new QVBoxLayout(this);
    m_pCommand = new QComboBox(this);
    pLayout->addWidget(BuddyLabel("Co&mmand:", m_pCommand));
    pLayout->addWidget(m_pCommand);
    QDialogButtonBox* pButtons = OkCancel(this, "WebCommandSelectDlg");
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        OnOK();
        accept();
    });
}

void CWebCommandSelectDlg::InitDialog()
{
    // Cleared first, so that running the dialog again does not list the actions twice.
    m_pCommand->clear();
    for (const char* action : {"Add", "Replace", "Delete", "Replace Text Only", "Add Unique"})
        m_pCommand->addItem(action);
    // No choice selects the first action, so OK always gives one.
    m_pCommand->setCurrentIndex(m_nChoice >= 0 && m_nChoice < m_pCommand->count() ? m_nChoice : 0);
}

int CWebCommandSelectDlg::exec()
{
    InitDialog();
    return QDialog::exec();
}

// Gives the choice both as index and as text. The index is also what InitDialog reads, so a second
// run starts at the last choice; changing the order of the actions changes what a stored index
// means.
void CWebCommandSelectDlg::OnOK()
{
    m_nChoice = m_pCommand->currentIndex();
    m_strChoice = m_pCommand->currentText().toStdString();
}

// The station's reading speed is the default when the setting is absent. It is turned into text
// first because GetString takes a string default: 3.5 goes in as "3.500000" and is read back as a
// number.
double CWordsPerSecondDlg::ReadWordsPerSecond()
{
    CIniCache& store = theApp.m_iniCache;
    const std::string fallback = fmt::sprintf("%f", theApp.m_stationConfig.values.fReadingSpeed);
    return LeadingNumber(store.GetString("NotePad", "Words Per Second", fallback, true));
}

CWordsPerSecondDlg::CWordsPerSecondDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Words Per Second");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Words per Second:", this));
    m_wordsPerSecond = ReadWordsPerSecond();
    pLayout->addWidget(m_pEdit = new QLineEdit(QString::number(m_wordsPerSecond), this));
    QDialogButtonBox* pButtons = OkCancel(this, nullptr);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        if (OnOK())
            accept();
    });
}

bool CWordsPerSecondDlg::OnOK()
{
    bool bNumber = false;
    const double value = m_pEdit->text().trimmed().toDouble(&bNumber);
    if (!bNumber)
    {
        theApp.m_uiHooks.MessageBox("Please enter a number.");
        return false;
    }
    m_wordsPerSecond = value;
    // Stored under the key ReadWordsPerSecond reads, so the next statistics dialog already uses
    // it.
    theApp.m_iniCache.PutString("NotePad", "Words Per Second", fmt::sprintf("%f", value));
    return true;
}

// The edit is held by reference and must outlive the dialog. Making the edit's window the parent
// ensures that the dialog is destroyed with that window at the latest.
CNoteFindDlg::CNoteFindDlg(QTextEdit& edit, bool bReplace, std::function<void()> notFound)
    : QDialog(edit.window()), m_edit(edit), m_bReplace(bReplace), m_notFound(std::move(notFound))
{
    // Closing deletes the object, so it must be created with new, and pointers kept to it should
    // be QPointers, as the slot in Show is.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(bReplace ? "Replace" : "Find");
    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pFind = new QLineEdit(this), 0, 1);
    pLayout->addWidget(BuddyLabel("Fi&nd what:", m_pFind), 0, 0);
    int nRow = 1;
    if (bReplace)
    {
        pLayout->addWidget(m_pReplace = new QLineEdit(this), nRow, 1);
        // The row is advanced on the label, after the edit has been placed, so both share it.
        pLayout->addWidget(BuddyLabel("Re&place with:", m_pReplace), nRow++, 0);
    }
    pLayout->addWidget(m_pWholeWord = new QCheckBox("Match &whole word only", this), nRow++, 0, 1, 2);
    pLayout->addWidget(m_pMatchCase = new QCheckBox("Match &case", this), nRow++, 0, 1, 2);
    // Only Find offers a direction, so m_pUp is made in that mode alone and OnFindNext tests it
    // before use. Replacing always runs forwards.
    if (!bReplace)
    {
        auto* pDirection = new QGroupBox("Direction", this);
        auto* pDirectionLayout = new QHBoxLayout(pDirection);
        pDirectionLayout->addWidget(m_pUp = new QRadioButton("&Up", pDirection));
        auto* pDown = new QRadioButton("&Down", pDirection);
        pDown->setChecked(true);
        pDirectionLayout->addWidget(pDown);
        pLayout->addWidget(pDirection, nRow++, 0, 1, 2);
    }
    auto* pButtons = new QVBoxLayout;
    auto* pFindNext = new QPushButton("&Find Next", this);
    pFindNext->setDefault(true);
    pButtons->addWidget(pFindNext);
    connect(pFindNext, &QPushButton::clicked, this, [this] { OnFindNext(); });
    if (bReplace)
    {
        auto* pReplace = new QPushButton("&Replace", this);
        auto* pReplaceAll = new QPushButton("Replace &All", this);
        pButtons->addWidget(pReplace);
        pButtons->addWidget(pReplaceAll);
        connect(pReplace, &QPushButton::clicked, this, [this] { OnReplace(); });
        connect(pReplaceAll, &QPushButton::clicked, this, [this] { OnReplaceAll(); });
    }
    auto* pCancel = new QPushButton("Cancel", this);
    pButtons->addWidget(pCancel);
    pButtons->addStretch();
    connect(pCancel, &QPushButton::clicked, this, &QDialog::close);
    // nRow now counts the rows used, 4 in either mode, so the button column stretches over the
    // full height.
    pLayout->addLayout(pButtons, 0, 2, nRow, 1);
}

namespace
{

// With nothing set the search runs forwards, ignores case and also matches inside words.
QTextDocument::FindFlags FindFlags(bool bMatchCase, bool bWholeWord, bool bUp)
{
    QTextDocument::FindFlags flags;
    if (bMatchCase)
        flags |= QTextDocument::FindCaseSensitively;
    if (bWholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (bUp)
        flags |= QTextDocument::FindBackward;
    return flags;
}

} // namespace

// Keeps at most one dialog per slot. One in the same mode is brought to the front with its fields
// untouched, and the edit and notFound passed in are then not used; one in the other mode is
// closed and replaced by a new one.
CNoteFindDlg* CNoteFindDlg::Show(QPointer<CNoteFindDlg>& slot, QTextEdit& edit, bool bReplace,
                                 std::function<void()> notFound)
{
    if (slot && slot->IsReplace() != bReplace)
    {
        slot->close();
        // Deletion on close is deferred to the event loop, so the QPointer would still be set
        // here; clearing it lets the new dialog be made below.
        slot = nullptr;
    }
    if (!slot)
    {
        slot = new CNoteFindDlg(edit, bReplace, std::move(notFound));
        const QString selected = edit.textCursor().selectedText();
        // A selection in the text becomes the search text, for a new dialog only. One that spans
        // paragraphs is left out, as it cannot stand in a single-line edit; selectedText marks the
        // break with U+2029, not \n.
        if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
            slot->m_pFind->setText(selected);
    }
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

// Searches from the edit's cursor and selects what it finds. It does not wrap round, so false can
// also mean that the matches lie on the other side of the cursor.
bool CNoteFindDlg::FindNext(QTextEdit& edit, const std::string& what, bool bMatchCase, bool bWholeWord, bool bUp)
{
    if (what.empty())
        return false;
    return edit.find(QString::fromStdString(what), FindFlags(bMatchCase, bWholeWord, bUp));
}

// The result tells whether another match was found, not whether something was replaced: replacing
// the last match still gives false. If the selection is not a match, the call only moves on to the
// next one, so the user sees a match before it is changed.
bool CNoteFindDlg::ReplaceCurrent(QTextEdit& edit, const std::string& what, const std::string& with,
                                  bool bMatchCase, bool bWholeWord)
{
    // The selection is replaced when it is a match; then the next match is selected.
    QTextCursor cursor = edit.textCursor();
    const Qt::CaseSensitivity sensitivity = bMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (cursor.hasSelection() && cursor.selectedText().compare(QString::fromStdString(what), sensitivity) == 0)
        cursor.insertText(QString::fromStdString(with));
    return FindNext(edit, what, bMatchCase, bWholeWord, false);
}

// Works on the document from its start, so neither the edit's cursor nor its selection limits what
// is replaced. Returns the number of replacements, 0 for an empty search text.
int CNoteFindDlg::ReplaceAll(QTextEdit& edit, const std::string& what, const std::string& with, bool bMatchCase,
                             bool bWholeWord)
{
    if (what.empty())
        return 0;
    QTextDocument* pDocument = edit.document();
    // This cursor changes no text; it only opens and closes the edit block that the changes made
    // through the other cursor fall into.
    QTextCursor block(pDocument);
    block.beginEditBlock(); // one undo step
    int nCount = 0;
    QTextCursor found(pDocument);
    while (!(found = pDocument->find(QString::fromStdString(what), found, FindFlags(bMatchCase, bWholeWord, false)))
                .isNull())
    {
        // Leaves the cursor behind the inserted text, where the next search starts, so a
        // replacement containing the search text is not found again: "a" to "aa" turns "aba" into
        // "aabaa" with a count of 2.
        found.insertText(QString::fromStdString(with));
        ++nCount;
    }
    block.endEditBlock();
    return nCount;
}

// The caller's callback takes the place of the beep, so only one of the two signals is given.
void CNoteFindDlg::NotFound()
{
    if (m_notFound)
        m_notFound();
    else
        QApplication::beep();
}

bool CNoteFindDlg::OnFindNext()
{
    const bool bFound = FindNext(m_edit, m_pFind->text().toStdString(), m_pMatchCase->isChecked(),
                                 m_pWholeWord->isChecked(), m_pUp && m_pUp->isChecked());
    if (!bFound)
        NotFound();
    return bFound;
}

// Also gives the not-found signal after the last match has been replaced, since ReplaceCurrent
// reports on the next one.
void CNoteFindDlg::OnReplace()
{
    if (!ReplaceCurrent(m_edit, m_pFind->text().toStdString(), m_pReplace->text().toStdString(),
                        m_pMatchCase->isChecked(), m_pWholeWord->isChecked()))
        NotFound();
}

// Passes the count on and gives no signal of its own, even at 0.
int CNoteFindDlg::OnReplaceAll()
{
    return ReplaceAll(m_edit, m_pFind->text().toStdString(), m_pReplace->text().toStdString(),
                      m_pMatchCase->isChecked(), m_pWholeWord->isChecked());
}
