/*
 * Checks a range of a text editor word by word and asks the person about doubtful words. CheckText
 * fixes the range, opens the dictionaries and loops: NextWord selects a word and sets flags
 * describing it, then the options, the session list and the engine lead to a decision, which
 * replaces or skips the word and moves m_nPosition on. The editor's selection is shared state:
 * ReplaceSel writes over whatever NextWord selected, so it has to be intact when a change is made.
 * Options are loaded on construction and saved on destruction, and the engine and dialogs come
 * from SPELL_HOOKS.
 */
#include "news/notepad/ui/CSpellCheck.h"

#include "shell/app/CQVApp.h"
#include "news/notepad/CHunspellEngine.h"
#include "news/notepad/ui/NotepadServices.h"
#include "news/notepad/ui/SpellDialogs.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <cctype>
#include <fmt/printf.h>

namespace
{

// Only unaccented A to Z count, so this test decides where NextWord starts a word and helps decide
// where it ends.
bool IsLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool IsDigit(QChar c)
{
    const char16_t u = c.unicode();
    return u >= '0' && u <= '9';
}

// Inside a QTextDocument a paragraph ends with U+2029 and a soft break is U+2028, so a test for
// the newline alone would miss them.
bool IsLineEnd(QChar c)
{
    return c == QChar('\n') || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// Adds a slash only where one is missing: "C:/News" becomes "C:/News/", while an empty folder
// stays empty and leaves the path relative.
std::string Folder(const char* text)
{
    std::string folder = text;
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    return folder;
}

std::string Upper(std::string text)
{
    // toupper is undefined for negative values, which a plain char can hold, hence the cast.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Callers get a reference to the one set of hooks, so a replaced hook holds for the rest of the
// program.
SPELL_HOOKS& SPELL_HOOKS::Get()
{
    static SPELL_HOOKS hooks = Default();
    return hooks;
}

SPELL_HOOKS SPELL_HOOKS::Default()
{
    SPELL_HOOKS hooks;
    hooks.MakeEngine = [] {
        // The station names its Hunspell dictionary (the .aff/.dic pair without extension).
        const std::string base = theApp.m_iniCache.GetSystemString("Spelling", "Main Dictionary",
                                                                   CHunspellEngine::kDefaultDictionary, false);
        return std::unique_ptr<ISpellEngine>(std::make_unique<CHunspellEngine>(base));
    };
    hooks.RunDialog = [](QDialog& dialog) { return dialog.exec(); };
    return hooks;
}

std::string SpellPaths::MainDictionary()
{
    return Folder(theApp.m_stationConfig.szHomeFolder) + "USERS/PUBLIC/SPELL/171.lex";
}

std::string SpellPaths::GlobalDictionary()
{
    return Folder(theApp.m_stationConfig.szHomeFolder) + "USERS/PUBLIC/SPELL/Global.pfw";
}

std::string SpellPaths::UserDictionary()
{
    return Folder(theApp.m_stationConfig.szUserFolder) + "User.pfw";
}

CSpellCheck::CSpellCheck(QTextEdit& control) : m_control(control)
{
    LoadOptions();
}

CSpellCheck::~CSpellCheck()
{
    CloseDictionaries();
    SaveOptions();
}

void CSpellCheck::LoadOptions()
{
    m_options.Load(theApp.m_iniCache);
}

void CSpellCheck::SaveOptions()
{
    m_options.Save(theApp.m_iniCache);
}

void CSpellCheck::Message(const std::string& text, const std::string& caption)
{
    if (NOTEPAD_SERVICES::Get().MessageBox)
        NOTEPAD_SERVICES::Get().MessageBox(text, caption);
}

// Qt counts the separator that closes the last paragraph, so an empty document has a count of 1
// and a length of 0.
int CSpellCheck::TextLength() const
{
    return std::max(0, m_control.document()->characterCount() - 1);
}

// An end that is negative or past the text means the end of the text, so 0, -1 selects everything.
// Positions are brought into range here because QTextCursor refuses those outside the document.
void CSpellCheck::SetSel(int nStart, int nEnd)
{
    const int nLength = TextLength();
    if (nEnd < 0 || nEnd > nLength)
        nEnd = nLength;
    nStart = std::clamp(nStart, 0, nLength);
    QTextCursor cursor(m_control.document());
    cursor.setPosition(nStart);
    cursor.setPosition(nEnd, QTextCursor::KeepAnchor);
    m_control.setTextCursor(cursor);
}

// The start is never greater than the end, whichever way the selection was dragged.
void CSpellCheck::GetSel(int& nStart, int& nEnd) const
{
    const QTextCursor cursor = m_control.textCursor();
    nStart = cursor.selectionStart();
    nEnd = cursor.selectionEnd();
}

std::string CSpellCheck::GetSelText() const
{
    return m_control.textCursor().selectedText().toStdString();
}

void CSpellCheck::ReplaceSel(const std::string& text)
{
    QTextCursor cursor = m_control.textCursor();
    // Inserting over a selection replaces it and leaves the caret after the new text with nothing
    // selected.
    cursor.insertText(QString::fromStdString(text));
    m_control.setTextCursor(cursor);
}

// The main dictionary is required. The user and global ones are created if they cannot be opened,
// and if that fails too the person is told and the check goes on without them. Closing first
// allows repeated calls; the engine itself is kept. After a failure the session may still be open,
// and CheckText closes it.
bool CSpellCheck::OpenDictionaries()
{
    CloseDictionaries();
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
    m_nSession = nSession;
    const std::string main = SpellPaths::MainDictionary();
    if (const uint32_t nError = m_pEngine->SpellOpenLexicon(m_nSession, main, kSpellModeReadOnly, m_nMainId);
        nError != kSpellOk)
    {
        // Marks the dictionary as not open, so CloseDictionaries will not try to close it.
        m_nMainId = kSpellNotOpen;
        Message(fmt::sprintf("Cannot open main dictionary %s\nError: %u\nAborting Spell Checking.",
                             m_pEngine->LexiconFile(main), nError));
        return false;
    }
    const std::string user = SpellPaths::UserDictionary();
    if (m_pEngine->SpellOpenLexicon(m_nSession, user, kSpellModeReadWrite, m_nUserId) != kSpellOk)
        if (const uint32_t nError = m_pEngine->SpellCreateLexicon(m_nSession, user, m_nUserId); nError != kSpellOk)
        {
            m_nUserId = kSpellNotOpen;
            Message(fmt::sprintf("Cannot open user dictionary %s.\nError: %u\nContinuing without it.", user, nError));
        }
    const std::string global = SpellPaths::GlobalDictionary();
    if (m_pEngine->SpellOpenLexicon(m_nSession, global, kSpellModeReadOnly, m_nGlobalId) != kSpellOk)
        if (const uint32_t nError = m_pEngine->SpellCreateLexicon(m_nSession, global, m_nGlobalId);
            nError != kSpellOk)
        {
            m_nGlobalId = kSpellNotOpen;
            Message(
                fmt::sprintf("Cannot open global dictionary %s.\nError: %u\nContinuing without it.", global, nError));
        }
    return m_nSession != 0 && m_nMainId != kSpellNotOpen;
}

// Lexicons are closed before the session they belong to. The ids are then reset, so a second call
// does nothing.
void CSpellCheck::CloseDictionaries()
{
    if (m_pEngine && m_nSession != 0)
    {
        for (uint16_t* pId : {&m_nMainId, &m_nUserId, &m_nGlobalId})
            if (*pId != kSpellNotOpen)
                m_pEngine->SpellCloseLexicon(m_nSession, *pId);
        m_pEngine->SpellCloseSession(m_nSession);
    }
    m_nSession = 0;
    m_nMainId = m_nUserId = m_nGlobalId = kSpellNotOpen;
}

// Finds the next word from m_nPosition, selects it and sets its flags; false means the range is
// finished. The range limits only where a word starts: a word that begins before m_nEnd is taken
// whole.
bool CSpellCheck::NextWord()
{
    m_strWord.clear();
    m_bCapAfterFirst = m_bHasDigits = m_bAllCaps = m_bFirstCap = m_bPossessive = m_bEndsWithPeriod = false;
    const QTextDocument& document = *m_control.document();
    const int nLength = TextLength();
    // Past the end this gives a null character, which is no letter, so looking one or two places
    // ahead needs no separate check.
    auto at = [&document, nLength](int n) { return n < nLength ? document.characterAt(n) : QChar(); };
    // Up to the first letter; bracketed text (cues, notes) is never checked. A long run without
    // letters does not end the check: the scan goes on to the end of the range.
    int n = m_nPosition;
    while (n < m_nEnd && n < nLength && !IsLetter(at(n)))
    {
        if (at(n) == QChar('['))
        {
            ++n;
            // An unclosed bracket hides text only to the end of its line. The step after this loop
            // passes the closing bracket or line end.
            while (n < nLength && at(n) != QChar(']') && !IsLineEnd(at(n)))
                ++n;
        }
        ++n;
    }
    // The steps above can go one past the text, hence the limit. When a word is found, this is its
    // first letter.
    m_nPosition = std::min(n, nLength);
    if (n >= m_nEnd || n >= nLength)
        return false;
    const int nStart = n;
    int nCapitals = 0, nSmall = 0;
    while (n < nLength)
    {
        const QChar c = at(n);
        if (IsLetter(c))
        {
            if (c.isUpper())
            {
                // A capital in first place sets one flag, a later capital the other: "Paris" sets
                // m_bFirstCap, "McCoy" sets both.
                ++nCapitals;
                (n == nStart ? m_bFirstCap : m_bCapAfterFirst) = true;
            }
            else
                ++nSmall;
            ++n;
        }
        else if (IsDigit(c))
        {
            m_bHasDigits = true;
            ++n;
        }
        else if (c == QChar('.'))
        {
            ++n;
            // n is already past the period. A letter there keeps the word going, so "U.S." is one
            // word: the first period is inside it, the second ends it and sets the flag.
            if (!IsLetter(at(n)))
            {
                m_bEndsWithPeriod = true;
                break;
            }
        }
        else if (c == QChar('-') && IsLetter(at(n + 1)))
            ++n;
        else if (c == QChar('\'') && IsLetter(at(n + 1)) && !IsLetter(at(n + 2)))
        {
            // An apostrophe joins the word when exactly one letter follows. "dog's" is possessive;
            // "don't" is also taken whole, but without the flag.
            m_bPossessive = at(n + 1) == QChar('s') || at(n + 1) == QChar('S');
            n += 2;
            break;
        }
        else
            break;
    }
    SetSel(nStart, n);
    m_strWord = GetSelText();
    if (nCapitals > 0 && nSmall == 0)
    {
        // All capitals is not mixed case, so "NATO" must not fall under the mixed-case option.
        m_bAllCaps = true;
        m_bCapAfterFirst = false;
    }
    return !m_strWord.empty();
}

// 0, 0 stands for the selection, or for the text from the caret to the end when nothing is
// selected.
void CSpellCheck::CheckText(int nStart, int nEnd)
{
    if (nStart == 0 && nEnd == 0)
    {
        GetSel(nStart, nEnd);
        if (nStart == nEnd)
            nEnd = -1;
    }
    SetSel(nStart, nEnd);
    // Reading the selection back turns an end of -1 or one past the text into a real position.
    GetSel(nStart, nEnd);
    m_nPosition = nStart;
    m_nEnd = nEnd;
    if (m_nEnd < m_nPosition)
        return;
    if (!OpenDictionaries())
    {
        Message("We can't initialize the spelling verifer.", "Fatal Error");
        // OpenDictionaries can fail with a session already open.
        CloseDictionaries();
        return;
    }
    CSpellCheckDlg dialog(*this, m_control.window());
    std::string previous;
    bool bStop = false;
    while (!bStop && NextWord())
    {
        int nDecision = 0;
        bool bRepeated = false;
        std::string base; // the replacement as given, before the word's period, "'s" and capitals
        // The session list ignores a sentence's period, so a decision on "teh" also holds for
        // "teh.".
        const std::string key = m_bEndsWithPeriod ? m_strWord.substr(0, m_strWord.size() - 1) : m_strWord;
        const SPELL_OPTIONS& o = m_options;
        // These options settle a word before the session list or the engine is asked.
        if ((o[SPELL_OPTIONS::IgnoreWordsWithAllCaps] && m_bAllCaps) ||
            (o[SPELL_OPTIONS::IgnoreWordsWithNumbers] && m_bHasDigits) ||
            (o[SPELL_OPTIONS::IgnoreWordsWithMixedCase] && m_bCapAfterFirst) ||
            (o[SPELL_OPTIONS::IgnoreWordsWithSingleLetters] && m_strWord.size() == 1) ||
            (o[SPELL_OPTIONS::IgnoreCapitalizedWords] && m_bFirstCap))
            nDecision = kIgnore;
        // An earlier "all" decision answers for the word, and a change brings its stored
        // replacement along.
        if (nDecision == 0)
            for (const SESSION_ENTRY& entry : m_sessionList)
                if (entry.strWord == key)
                {
                    nDecision = entry.nAction;
                    base = entry.strReplacement;
                    break;
                }
        // Compared exactly, so "the the" is reported but "The the" is not.
        if (nDecision == 0 && o[SPELL_OPTIONS::ReportDoubledWords] && m_strWord == previous)
        {
            bRepeated = true;
            nDecision = kAsk;
        }
        if (nDecision != kIgnore)
            previous = m_strWord;
        // The engine sees "dog" for "dog's"; the ending is put back when the replacement is built.
        std::string checked = m_bPossessive ? m_strWord.substr(0, m_strWord.size() - 2) : m_strWord;
        if (nDecision == 0)
        {
            // The form that gave the result: a word at a sentence's end is also tried without
            // its period, an all-capitals word also with its later letters small.
            std::string form;
            uint32_t r = 0;
            // form and r keep the last attempt, so a later automatic correction is looked up with
            // the spelling that produced the result.
            auto check = [this, &form, &r](const std::string& word) {
                form = word;
                r = m_pEngine->SpellCheckWord(m_nSession, form);
                if (r == kSpellNotFound && m_bEndsWithPeriod && form.size() > 1)
                {
                    form.pop_back();
                    r = m_pEngine->SpellCheckWord(m_nSession, form);
                }
            };
            check(checked);
            if (r == kSpellNotFound && m_bAllCaps && checked.size() > 1)
            {
                // The first letter keeps its capital: "PARIS" is tried again as "Paris", which a
                // dictionary of names can match.
                for (size_t n = 1; n < checked.size(); ++n)
                    checked[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(checked[n])));
                check(checked);
            }
            std::string correction;
            switch (r)
            {
            case kSpellOk: nDecision = kIgnore; break;
            case kSpellCapitalizationError:
                nDecision = o[SPELL_OPTIONS::IgnoreCapitalizationErrors] ? kIgnore : kAsk;
                break;
            case kSpellAbbreviationError:
                nDecision = o[SPELL_OPTIONS::IgnoreAbbreviationErrors] ? kIgnore : kAsk;
                break;
            case kSpellAccentError: nDecision = o[SPELL_OPTIONS::IgnoreAccentErrors] ? kIgnore : kAsk; break;
            case kSpellNounCapitalizationError:
                nDecision = o[SPELL_OPTIONS::IgnoreNounCapitalization] ? kIgnore : kAsk;
                break;
            case kSpellHasAutoCorrection:
                if (o[SPELL_OPTIONS::AutoCorrect] &&
                    m_pEngine->SpellAutoCorrect(m_nSession, form, correction) == kSpellOk)
                {
                    nDecision = kChange;
                    base = correction;
                }
                else
                    nDecision = kAsk;
                break;
            case kSpellNotFound: nDecision = kAsk; break;
            // A result not listed here passes the word over instead of stopping the check.
            default: nDecision = kIgnore; break;
            }
        }
        // Shown and learned without the sentence's period and the possessive ending.
        std::string shown = checked;
        if (m_bEndsWithPeriod && shown.size() > 1 && shown.back() == '.')
            shown.pop_back();
        if (nDecision == kAsk)
        {
            int nSelStart = 0, nSelEnd = 0;
            GetSel(nSelStart, nSelEnd);
            // While the dialog is open only the word without its "'s" is highlighted. The full
            // selection comes back afterwards, because a change replaces the whole word and adds
            // the ending again.
            if (m_bPossessive)
                SetSel(nSelStart, nSelEnd - 2);
            dialog.m_strWord = shown;
            dialog.m_bRepeated = bRepeated;
            dialog.Prepare();
            // Without a dialog hook nobody can answer, so the check stops.
            nDecision = SPELL_HOOKS::Get().RunDialog ? SPELL_HOOKS::Get().RunDialog(dialog) : kStop;
            if (m_bPossessive)
                SetSel(nSelStart, nSelEnd);
            base = dialog.m_strChangeTo;
            if (!m_pEngine || m_nSession == 0)
                break; // the dictionaries could not be opened again after maintenance
        }
        std::string replacement = base;
        // Gives the replacement the form of the word it stands for: "teh." with base "the" becomes
        // "the.", and "TEH" becomes "THE". A period already in the base is not doubled.
        if (m_bEndsWithPeriod && (replacement.empty() || replacement.back() != '.'))
            replacement += '.';
        if (m_bPossessive)
            replacement += "'s";
        if (m_bAllCaps)
            replacement = Upper(replacement);
        // Editor positions count UTF-16 units, while the size of a std::string counts bytes, so
        // lengths are taken from a QString.
        const int nWordLength = static_cast<int>(QString::fromStdString(m_strWord).size());
        auto change = [this, &replacement] {
            ReplaceSel(replacement);
            // Moves past the new text and the character after it: from 10, a replacement of four
            // letters leads to 15.
            m_nPosition += static_cast<int>(QString::fromStdString(replacement).size()) + 1;
        };
        switch (nDecision)
        {
        case kChange: change(); break;
        case kChangeAll:
            // base is stored, not the finished replacement, so each later occurrence gets its own
            // period and capitals. With the list full this word is still changed, but the next one
            // is judged afresh.
            if (m_sessionList.size() < kMaxSessionEntries)
                m_sessionList.push_back({kChange, key, base});
            change();
            break;
        case kIgnore: m_nPosition += nWordLength + 1; break;
        case kIgnoreAll:
            if (m_sessionList.size() < kMaxSessionEntries)
                m_sessionList.push_back({kIgnore, key, base});
            m_nPosition += nWordLength + 1;
            break;
        case kAdd:
            // Without an open user dictionary the word is only skipped, not learned.
            if (m_nUserId != kSpellNotOpen)
                m_pEngine->SpellAddWord(m_nSession, m_nUserId, shown, nullptr);
            m_nPosition += nWordLength + 1;
            break;
        case kAutoCorrect:
            // The replacement is stored along with the word; a plain Add passes null there.
            if (m_nUserId != kSpellNotOpen)
                m_pEngine->SpellAddWord(m_nSession, m_nUserId, shown, &base);
            change();
            break;
        case kStop: bStop = true; break;
        default: break;
        }
    }
    // Leaves the caret at the end of the last selection, with nothing highlighted.
    int nSelStart = 0, nSelEnd = 0;
    GetSel(nSelStart, nSelEnd);
    SetSel(nSelEnd, nSelEnd);
    CloseDictionaries();
}
