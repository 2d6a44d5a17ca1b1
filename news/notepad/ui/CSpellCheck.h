#pragma once

#include "news/notepad/ISpellEngine.h"
#include "news/notepad/SpellOptions.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QTextEdit;

// Shown when a spell check is asked for on a story that is open read-only.
constexpr const char* kReadOnlySpellMessage = "This story is open read-only; it cannot be spell checked.";

// What the spelling windows use of the program: the engine and the running of their modal
// dialogs. The program's defaults make the Hunspell engine and run each dialog; tests replace
// them.
struct SPELL_HOOKS
{
    std::function<std::unique_ptr<ISpellEngine>()> MakeEngine;
    // Runs a modal dialog: its result (the Spell Check dialog's decision code).
    std::function<int(QDialog& dialog)> RunDialog;
    static SPELL_HOOKS& Get();
    static SPELL_HOOKS Default();
};

// The dictionary files of the station and the user.
namespace SpellPaths
{
std::string MainDictionary();   // home folder + "USERS/PUBLIC/SPELL/171.lex"
std::string GlobalDictionary(); // home folder + "USERS/PUBLIC/SPELL/Global.pfw"
std::string UserDictionary();   // user's folder + "User.pfw"
} // namespace SpellPaths

// Checks the text of an editor word by word against the spelling engine and asks the user, in
// the Spell Check dialog, about each word the engine does not accept. One checker serves one
// command: it reads the options when made and writes them back when destroyed.
class CSpellCheck
{
public:
    // Decision codes, shared with the Spell Check dialog.
    enum Decision
    {
        kAsk = 101,
        kChange = 102,
        kChangeAll = 103,
        kIgnore = 104,
        kIgnoreAll = 105,
        kAdd = 106,
        kAutoCorrect = 107,
        kStop = 108,
    };
    static constexpr size_t kMaxSessionEntries = 100;

    explicit CSpellCheck(QTextEdit& control);
    virtual ~CSpellCheck();
    CSpellCheck(const CSpellCheck&) = delete;
    CSpellCheck& operator=(const CSpellCheck&) = delete;

    // Both zero: the selection, or from the caret to the end when nothing is selected; an end
    // of -1 is the end of the text.
    void CheckText(int nStart, int nEnd);
    bool OpenDictionaries();
    void CloseDictionaries();
    bool NextWord();
    void LoadOptions();
    void SaveOptions();

    ISpellEngine* Engine() const { return m_pEngine.get(); }
    uint32_t Session() const { return m_nSession; }
    bool IsUserDictionaryOpen() const { return m_nUserId != kSpellNotOpen; }
    const std::string& Word() const { return m_strWord; }

    SPELL_OPTIONS m_options;

private:
    struct SESSION_ENTRY
    {
        int nAction;
        std::string strWord;
        std::string strReplacement;
    };
    void SetSel(int nStart, int nEnd);
    void GetSel(int& nStart, int& nEnd) const;
    std::string GetSelText() const;
    void ReplaceSel(const std::string& text);
    int TextLength() const;
    void Message(const std::string& text, const std::string& caption = std::string());

    QTextEdit& m_control;
    std::unique_ptr<ISpellEngine> m_pEngine;
    uint32_t m_nSession = 0;
    uint16_t m_nMainId = kSpellNotOpen;
    uint16_t m_nGlobalId = kSpellNotOpen;
    uint16_t m_nUserId = kSpellNotOpen;
    std::string m_strWord;
    bool m_bCapAfterFirst = false;
    bool m_bHasDigits = false;
    bool m_bAllCaps = false;
    bool m_bFirstCap = false;
    bool m_bPossessive = false;
    bool m_bEndsWithPeriod = false;
    int m_nPosition = 0;
    int m_nEnd = 0;
    std::vector<SESSION_ENTRY> m_sessionList;
};
