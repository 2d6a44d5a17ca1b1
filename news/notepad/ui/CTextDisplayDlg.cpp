/*
 * Shows live-read texts in a window of six panes that leaves the keyboard focus with the operator,
 * and offers a small dialog for choosing which text goes there. RegisterLiveReadWindows puts
 * functions into the program's hooks, and these open, move, re-font or close the window found
 * through the shared LiveReadDisplayWindow pointer. A text passes through AddText, which turns its
 * break marks into line ends, wraps it to the pane width, hands it to Show and moves on to the
 * next pane. Only the window held by the shared pointer writes its place, size and closing to the
 * program's settings, and it must be registered there before it is placed.
 */
#include "news/notepad/ui/CTextDisplayDlg.h"

#include "shell/app/CQVApp.h"
#include "shell/services/LiveReadDisplay.h"
#include "ui/controls/CXColorStatic.h"
#include "ui/FaceNameFont.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace
{

constexpr const char* kSection = "Live-Read-Announcements";
// The stored size is the outer size of the window; the client area is this much smaller.
constexpr int kExtraWidth = 9;
constexpr int kExtraHeight = 35;

bool IsBreak(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '.' || c == '\r' || c == '\n';
}

// The byte offset after the character that starts at n: texts are UTF-8, and a character is never
// cut in half.
size_t NextCharacter(const std::string& text, size_t n)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so they are passed over. For the two
    // bytes C3 A9 at offset 0 the result is 2. From the last character the result is the text's
    // size, which ends the callers' loops.
    for (++n; n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80; ++n)
    {
    }
    return n;
}

std::string ReplaceBreaks(std::string text)
{
    // The search goes on two bytes further, just past the CR LF that took the place of the
    // four-byte mark. Only the upper-case form of the mark is matched.
    for (size_t n = text.find("<BR>"); n != std::string::npos; n = text.find("<BR>", n + 2))
        text.replace(n, 4, "\r\n");
    return text;
}

} // namespace

CTextDisplayDlg::CTextDisplayDlg(QWidget* pParent) : QDialog(pParent, Qt::Tool | Qt::WindowDoesNotAcceptFocus)
{
    setWindowTitle("Text Box Display");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* pGrid = new QGridLayout(this);
    pGrid->setSpacing(4);
    for (int n = 0; n < kPanes; ++n)
    {
        m_frames[n] = new CXColorStatic(this);
        m_frames[n]->setProperty("controlId", kFrameIds[n]);
        m_frames[n]->setFocusPolicy(Qt::NoFocus);
        auto* pInner = new QVBoxLayout(m_frames[n]);
        pInner->setContentsMargins(6, 6, 6, 6);
        m_edits[n] = new QPlainTextEdit(m_frames[n]);
        m_edits[n]->setProperty("controlId", kEditIds[n]);
        m_edits[n]->setReadOnly(true);
        m_edits[n]->setFocusPolicy(Qt::NoFocus);
        // The texts arrive with their line ends already set by the wrapping functions, so the
        // editor must not wrap them a second time.
        m_edits[n]->setLineWrapMode(QPlainTextEdit::NoWrap);
        m_edits[n]->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pInner->addWidget(m_edits[n]);
        // Panes fill the grid by rows: index 4, which is pane 5, lands in row 1, column 1.
        pGrid->addWidget(m_frames[n], n / 3, n % 3);
        m_backgrounds[n] = kNormalColor;
        m_frames[n]->SetBackgroundColor(kNormalColor, false);
    }
    // Opening: the font on every pane, all empty, pane 1 highlighted and current.
    const QFont font = FontOfLogFont(theApp.m_textDisplayFont);
    for (QPlainTextEdit* pEdit : m_edits)
        pEdit->setFont(font);
    ClearAll();
    // Adding an empty text highlights pane 1, but it also moves the current pane on, so the index
    // is set back to 0 afterwards.
    AddText("", true);
    m_nCurrentPane = 0;
    // Set last, so that move and resize events during construction store nothing.
    m_bInitialised = true;
}

CTextDisplayDlg::~CTextDisplayDlg()
{
    // The shared pointer is cleared only when it holds this window; destroying another instance
    // must not unregister the program's display.
    if (LiveReadDisplayWindow() == this)
        LiveReadDisplayWindow() = nullptr;
}

bool CTextDisplayDlg::IsProgramWindow() const
{
    return LiveReadDisplayWindow() == static_cast<const ITextDisplay*>(this);
}

// Fills each line greedily up to the last break character whose preceding text is still narrower
// than the width. The break character stays at the end of its line but is not measured. With one
// unit a byte and a width of 5, "ab cd ef" gives "ab ", "cd " and "ef": "ab cd" measures 5, which
// is already too wide.
std::string CTextDisplayDlg::WrapToWidth(const std::string& text, const std::function<int(const std::string&)>& measure,
                                         int nWidth)
{
    std::string wrapped;
    size_t nStart = 0;
    while (nStart < text.size())
    {
        // Zero means that no break place has fitted yet; a found line end is at least 1.
        size_t nLineEnd = 0;
        // The loop runs one step past the last byte, so that the end of the text counts as a break
        // place too.
        for (size_t n = nStart; n <= text.size(); ++n)
        {
            if (n < text.size() && !IsBreak(text[n]))
                continue;
            if (measure(text.substr(nStart, n - nStart)) >= nWidth)
                break;
            nLineEnd = n < text.size() ? n + 1 : n;
            if (n == text.size())
                break;
        }
        // Not even the first word fits, so one whole character is taken. This also makes every
        // pass advance, whatever the measure returns.
        if (nLineEnd == 0)
            nLineEnd = NextCharacter(text, nStart);
        const std::string line = text.substr(nStart, nLineEnd - nStart);
        wrapped += line;
        // A line that already ends in CR LF gets no second one, which would show as an empty line.
        if (line.size() < 2 || line.compare(line.size() - 2, 2, "\r\n") != 0)
            wrapped += "\r\n";
        nStart = nLineEnd;
    }
    return wrapped;
}

// Works on character indexes and turns them into byte offsets through a table. With N = 5, "one
// two" gives "one" and " two": the space is where the line breaks, and it begins the next line.
std::string CTextDisplayDlg::WrapByCharacters(const std::string& text, int nCharacters)
{
    // A value below 1 means no wrapping: the text keeps only its own line breaks.
    if (nCharacters < 1)
        return text.empty() || text.ends_with("\r\n") ? text : text + "\r\n";
    // Where each character starts, so that N counts characters and not bytes.
    std::vector<size_t> starts;
    for (size_t n = 0; n < text.size(); n = NextCharacter(text, n))
        starts.push_back(n);
    // The extra entry is the end of the text, so that the last line can look up its end offset
    // like the others.
    starts.push_back(text.size());
    const size_t nCount = starts.size() - 1;
    // CR and LF are not break places here, unlike in IsBreak; those already in the text count as
    // characters of the line.
    auto isBreak = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '.'; };
    std::string wrapped;
    size_t nStart = 0;
    while (nStart < nCount)
    {
        const size_t nTake = std::min(static_cast<size_t>(nCharacters), nCount - nStart);
        size_t nBreak = 0;
        // The search starts at the first character beyond the line, so a break there allows a line
        // of full length. It stops above nStart, because breaking at the line's own first
        // character would give an empty line and no progress.
        for (size_t n = nStart + nTake; n > nStart; --n)
            if (n < nCount && isBreak(text[starts[n]]))
            {
                nBreak = n;
                break;
            }
        // With no break in reach the line is cut at full length: with N = 3, "abcdefg" gives
        // "abc", "def" and "g".
        const size_t nEnd = nBreak != 0 ? nBreak : nStart + nTake;
        wrapped += text.substr(starts[nStart], starts[nEnd] - starts[nStart]) + "\r\n";
        nStart = nEnd;
    }
    return wrapped;
}

// Keeps the CR LF form for ShownText and gives the editor a copy with plain LF. One final line end
// is dropped from the copy, so that the pane shows no empty last line.
void CTextDisplayDlg::Show(int nIndex, const std::string& text)
{
    m_shownTexts[nIndex] = text;
    std::string display = text;
    for (size_t n = display.find("\r\n"); n != std::string::npos; n = display.find("\r\n", n))
        display.erase(n, 1);
    if (!display.empty() && display.back() == '\n')
        display.pop_back();
    m_edits[nIndex]->setPlainText(QString::fromStdString(display));
}

void CTextDisplayDlg::AddText(const std::string& text, bool bHighlight)
{
    // Kept beyond this call, because focusInEvent and changeEvent also give the focus back to this
    // widget. The QPointer becomes null if the widget is destroyed meanwhile.
    m_pFocusHolder = QApplication::focusWidget();
    m_bAdding = true;
    const std::string pane = ReplaceBreaks(text);
    m_paneTexts[m_nCurrentPane] = pane;
    const QFontMetrics metrics(m_edits[0]->font());
    // Pane 1 supplies the font and width for whichever pane is filled. The document margin is
    // taken off on both sides, and the width stays at least 1 even in a tiny window.
    const int nWidth = std::max(1, m_edits[0]->viewport()->width() - 2 * static_cast<int>(m_edits[0]->document()->documentMargin()));
    Show(m_nCurrentPane, WrapToWidth(pane, [&metrics](const std::string& part) {
        return metrics.horizontalAdvance(QString::fromStdString(part));
    }, nWidth));
    if (bHighlight)
        HighlightPane(m_nCurrentPane + 1);
    // The setting is held to 1 through 6. With 4 boxes the index runs 0, 1, 2, 3 and back to 0; a
    // text put in pane 6 through SetCurrentPane is also followed by pane 1.
    if (++m_nCurrentPane >= std::clamp(theApp.m_nMaxTextBoxes, 1, kPanes))
        m_nCurrentPane = 0;
    m_bAdding = false;
    if (m_pFocusHolder && QApplication::focusWidget() != m_pFocusHolder)
        m_pFocusHolder->setFocus();
}

void CTextDisplayDlg::ClearAll()
{
    for (int n = 0; n < kPanes; ++n)
        Show(n, "");
    m_nCurrentPane = 0;
}

void CTextDisplayDlg::ClearPane(int nPane)
{
    if (nPane >= 1 && nPane <= kPanes)
        Show(nPane - 1, "");
}

void CTextDisplayDlg::SetCurrentPane(int nPane)
{
    // Other numbers leave the current pane where it is.
    if (nPane >= 1 && nPane <= kPanes)
        m_nCurrentPane = nPane - 1;
}

// Panes count from 1, and at most one is highlighted. A number outside 1 to 6 matches none and so
// removes the highlight.
void CTextDisplayDlg::HighlightPane(int nPane)
{
    for (int n = 0; n < kPanes; ++n)
    {
        m_backgrounds[n] = n + 1 == nPane ? kHighlightColor : kNormalColor;
        m_frames[n]->SetBackgroundColor(m_backgrounds[n], true);
    }
}

void CTextDisplayDlg::ApplyFontAndRewrap()
{
    const QFont font = FontOfLogFont(theApp.m_textDisplayFont);
    for (int n = 0; n < kPanes; ++n)
    {
        m_edits[n]->setFont(font);
        // Wraps again from the text as it was before wrapping, so that repeated calls do not pile
        // up line ends. The limit here is the characters-per-line setting, not the pane width that
        // AddText uses.
        Show(n, WrapByCharacters(m_paneTexts[n], theApp.m_nTextDisplayCharactersPerLine));
    }
}

std::string CTextDisplayDlg::ShownText(int nPane) const
{
    return nPane >= 1 && nPane <= kPanes ? m_shownTexts[nPane - 1] : std::string();
}

COLORREF CTextDisplayDlg::PaneBackground(int nPane) const
{
    return nPane >= 1 && nPane <= kPanes ? m_backgrounds[nPane - 1] : kNormalColor;
}

QPlainTextEdit* CTextDisplayDlg::PaneEdit(int nPane) const
{
    return nPane >= 1 && nPane <= kPanes ? m_edits[nPane - 1] : nullptr;
}

CXColorStatic* CTextDisplayDlg::PaneFrame(int nPane) const
{
    return nPane >= 1 && nPane <= kPanes ? m_frames[nPane - 1] : nullptr;
}

void CTextDisplayDlg::focusInEvent(QFocusEvent* pEvent)
{
    QDialog::focusInEvent(pEvent);
    // The operator's focus goes back where it was.
    if (m_pFocusHolder && m_pFocusHolder != this)
        m_pFocusHolder->setFocus();
}

void CTextDisplayDlg::changeEvent(QEvent* pEvent)
{
    QDialog::changeEvent(pEvent);
    // Where the window system makes the display active anyway, the operator's window gets the
    // keyboard back.
    if (pEvent->type() == QEvent::ActivationChange && isActiveWindow() && m_pFocusHolder &&
        m_pFocusHolder->window() != this)
    {
        m_pFocusHolder->window()->activateWindow();
        m_pFocusHolder->setFocus();
    }
}

void CTextDisplayDlg::moveEvent(QMoveEvent* pEvent)
{
    QDialog::moveEvent(pEvent);
    if (!m_bInitialised || !IsProgramWindow())
        return;
    // The frame's place, as PlaceDisplay takes it.
    theApp.m_nTextDisplayLeft = x();
    theApp.m_nTextDisplayTop = y();
    theApp.m_iniCache.PutInt(kSection, "Left", theApp.m_nTextDisplayLeft);
    theApp.m_iniCache.PutInt(kSection, "Top", theApp.m_nTextDisplayTop);
}

void CTextDisplayDlg::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    if (!m_bInitialised || !IsProgramWindow())
        return;
    // Adds back what ShowProgramDisplay takes off, so the size does not drift between runs: a
    // stored width of 309 opens a client width of 300, which is stored as 309 again.
    theApp.m_nTextDisplayWidth = width() + kExtraWidth;
    theApp.m_nTextDisplayHeight = height() + kExtraHeight;
    theApp.m_iniCache.PutInt(kSection, "Width", theApp.m_nTextDisplayWidth);
    theApp.m_iniCache.PutInt(kSection, "Height", theApp.m_nTextDisplayHeight);
}

void CTextDisplayDlg::closeEvent(QCloseEvent* pEvent)
{
    // From here on, move and resize events no longer change the stored place.
    m_bInitialised = false;
    if (IsProgramWindow())
    {
        LiveReadDisplayWindow() = nullptr;
        theApp.m_bEnableTextDisplayDialog = false;
        theApp.m_iniCache.PutBool(kSection, "EnableTextDisplayDialog", false);
        // The window is still inside its own event handler, so its deletion has to wait for the
        // event loop.
        deleteLater();
    }
    QDialog::closeEvent(pEvent);
}

CTextToDisplayDlg::CTextToDisplayDlg(int nChoice, QWidget* pParent) : QDialog(pParent), m_nChoice(nChoice)
{
    setWindowTitle("Text To Display");
    auto* pLayout = new QVBoxLayout(this);
    auto* pLabel = new QLabel("Text To Display:", this);
    m_pList = new QListWidget(this);
    m_pList->setProperty("controlId", IDC_LIST);
    m_pList->addItems({"Tag1", "Description and Artist"});
    m_pList->setCurrentRow(nChoice == 1 ? 1 : 0);
    pLabel->setBuddy(m_pList);
    pLayout->addWidget(pLabel);
    pLayout->addWidget(m_pList);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [] { theApp.ShowHelpTopic("CheckDlg"); });
}

void CTextToDisplayDlg::OnOK()
{
    // A list without a current row reports -1, which becomes choice 0. Cancel does not come
    // through here and leaves m_nChoice as it was.
    m_nChoice = std::max(0, m_pList->currentRow());
    accept();
}

std::function<int(QDialog& dialog)>& LiveReadDialogRunner()
{
    // The runner is one shared object returned by reference, so assigning to the result changes it
    // for later callers.
    static std::function<int(QDialog& dialog)> runner = [](QDialog& dialog) { return dialog.exec(); };
    return runner;
}

namespace
{

// Left and top are where the window's frame stands, the measure that moving the window stores;
// placing the client area there would move the window by its frame at every start.
void PlaceDisplay(CTextDisplayDlg& dialog, int nLeft, int nTop, int nClientWidth, int nClientHeight)
{
    dialog.resize(nClientWidth, nClientHeight);
    dialog.move(nLeft, nTop);
}

// Opens the program's display at its stored place, or closes it.
void ShowProgramDisplay(bool bShow)
{
    ITextDisplay*& pWindow = LiveReadDisplayWindow();
    if (!bShow)
    {
        // Only a display of this class is deleted; any other ITextDisplay stays registered. Unlike
        // closing the window, this leaves the enable setting alone.
        if (auto* pDialog = dynamic_cast<CTextDisplayDlg*>(pWindow))
        {
            pWindow = nullptr;
            delete pDialog;
        }
        return;
    }
    if (pWindow)
        return;
    auto* pDialog = new CTextDisplayDlg(theApp.m_pMainWnd);
    // Registered before it is placed, so that the move and resize events already count as those of
    // the program's window.
    pWindow = pDialog;
    const int nWidth = std::max(100, theApp.m_nTextDisplayWidth - kExtraWidth);
    const int nHeight = std::max(60, theApp.m_nTextDisplayHeight - kExtraHeight);
    PlaceDisplay(*pDialog, theApp.m_nTextDisplayLeft, theApp.m_nTextDisplayTop, nWidth, nHeight);
    pDialog->show();
}

} // namespace

void RegisterLiveReadWindows()
{
    CProgramHooks& hooks = theApp.m_programHooks;
    hooks.ShowTextDisplayWindow = ShowProgramDisplay;
    // The window is looked up at each call, since it may have been closed or opened anew; without
    // one the call does nothing.
    hooks.ApplyTextDisplayFont = [] {
        if (auto* pDialog = dynamic_cast<CTextDisplayDlg*>(LiveReadDisplayWindow()))
            pDialog->ApplyFontAndRewrap();
    };
    hooks.MoveTextDisplayWindow = [](int nLeft, int nTop, int nWidth, int nHeight) {
        if (auto* pDialog = dynamic_cast<CTextDisplayDlg*>(LiveReadDisplayWindow()))
            PlaceDisplay(*pDialog, nLeft, nTop, std::max(100, nWidth - kExtraWidth), std::max(60, nHeight - kExtraHeight));
    };
    hooks.ChooseTextToDisplay = [](int& nChoice) {
        CTextToDisplayDlg dialog(nChoice, QApplication::activeWindow());
        if (LiveReadDialogRunner()(dialog) != QDialog::Accepted)
            return false;
        // The caller's choice changes only after OK.
        nChoice = dialog.m_nChoice;
        return true;
    };
}
