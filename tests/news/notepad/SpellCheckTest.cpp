#include "support/NewsWindowTestSupport.h"
#include "support/QApplicationEnvironment.h"
#include "support/TestFolder.h"

#include "shell/app/CQVApp.h"
#include "news/notepad/CHunspellEngine.h"
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/CSpellCheck.h"
#include "news/notepad/ui/NotepadServices.h"
#include "news/notepad/ui/SpellDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment);

std::string Slurp(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Hunspell with the Debian dictionary, noting every word it is asked to check.
class RecordingEngine : public CHunspellEngine
{
public:
    explicit RecordingEngine(std::vector<std::string>& checked) : m_checked(checked) {}
    uint32_t SpellCheckWord(uint32_t session, const std::string& word) override
    {
        m_checked.push_back(word);
        return CHunspellEngine::SpellCheckWord(session, word);
    }

private:
    std::vector<std::string>& m_checked;
};

// An engine that gives fixed results for the codes Hunspell has no notion of.
class FixedResultEngine : public CHunspellEngine
{
public:
    FixedResultEngine(uint32_t nSessionResult, uint32_t nWordResult)
        : m_nSessionResult(nSessionResult), m_nWordResult(nWordResult)
    {
    }
    uint32_t SpellOpenSession(int nOptions, uint32_t& session) override
    {
        return m_nSessionResult != 0 ? m_nSessionResult : CHunspellEngine::SpellOpenSession(nOptions, session);
    }
    uint32_t SpellCheckWord(uint32_t, const std::string&) override { return m_nWordResult; }

private:
    uint32_t m_nSessionResult;
    uint32_t m_nWordResult;
};

// A station home with a user folder; every question of the checker is answered by a script.
class SpellCheckTest : public ::testing::Test
{
protected:
    SpellCheckTest()
    {
        UseIniCacheIn(home);
        std::snprintf(theApp.m_stationConfig.szHomeFolder, sizeof theApp.m_stationConfig.szHomeFolder, "%s",
                      home.c_str());
        std::snprintf(theApp.m_stationConfig.szUserFolder, sizeof theApp.m_stationConfig.szUserFolder, "%s",
                      user.c_str());
        m_savedServices = NOTEPAD_SERVICES::Get();
        NOTEPAD_SERVICES::Get().MessageBox = [this](const std::string& text, const std::string&) {
            messages.push_back(text);
        };
        m_savedHooks = SPELL_HOOKS::Get();
        SPELL_HOOKS::Get().MakeEngine = [this] { return std::make_unique<RecordingEngine>(checked); };
        SPELL_HOOKS::Get().RunDialog = [this](QDialog& dialog) {
            auto* pCheck = dynamic_cast<CSpellCheckDlg*>(&dialog);
            if (!pCheck)
                return onOtherDialog ? onOtherDialog(dialog) : int(QDialog::Rejected);
            QUESTION question{pCheck->m_strWord, pCheck->m_pLabel->text().toStdString(),
                              edit.textCursor().selectedText().toStdString(), {}};
            for (int n = 0; n < pCheck->m_pSuggestions->count(); ++n)
                question.suggestions.push_back(pCheck->m_pSuggestions->item(n)->text().toStdString());
            questions.push_back(question);
            if (answers.empty())
                return int(CSpellCheck::kIgnore);
            const auto [nCode, changeTo] = answers.front();
            answers.pop_front();
            pCheck->m_pChangeTo->setText(QString::fromStdString(changeTo));
            pCheck->Decide(nCode);
            return nCode;
        };
    }
    ~SpellCheckTest() override
    {
        NOTEPAD_SERVICES::Get() = m_savedServices;
        SPELL_HOOKS::Get() = m_savedHooks;
        theApp.m_iniCache.RemoveAll();
    }

    void Check(const std::string& text, int nStart = 0, int nEnd = -1)
    {
        edit.setPlainText(QString::fromStdString(text));
        CSpellCheck checker(edit);
        checker.CheckText(nStart, nEnd);
    }
    std::string Text() const { return edit.toPlainText().toStdString(); }

    struct QUESTION
    {
        std::string word;
        std::string label;
        std::string selected;
        std::vector<std::string> suggestions;
    };
    TestFolder folder;
    const std::string home = folder.Path("home/");
    const std::string user = folder.Path("home/USERS/ALICE/");
    const std::string userList = user + "User.pfw";
    const std::string globalList = home + "USERS/PUBLIC/SPELL/Global.pfw";
    QTextEdit edit;
    std::vector<std::string> messages;
    std::vector<std::string> checked;
    std::vector<QUESTION> questions;
    std::deque<std::pair<int, std::string>> answers;
    std::function<int(QDialog&)> onOtherDialog;

private:
    NOTEPAD_SERVICES m_savedServices;
    SPELL_HOOKS m_savedHooks;
};

TEST_F(SpellCheckTest, WordsAreFoundAsTheCheckerDefinesThem)
{
    struct CASE
    {
        const char* text;
        std::vector<std::string> checked;
    };
    const CASE cases[] = {
        {"e.g. well-known don't", {"e.g.", "e.g", "well-known", "don't"}},
        {"you're", {"you", "re"}},
        {"[bracketed words] here", {"here"}},
        {"[open bracket\nnext line", {"next", "line"}},
        {"cat- 1999 dog", {"cat", "dog"}},
        {"Alice's cat", {"Alice", "cat"}},
    };
    for (const CASE& c : cases)
    {
        checked.clear();
        Check(c.text);
        EXPECT_EQ(checked, c.checked) << c.text;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SpellCheckTest, QuestionsCarryTheWordAndChangesKeepItsEnding)
{
    // A repeated word is questioned as such; a word skipped in between keeps the pair.
    Check("See the the cat.");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].word, "the");
    EXPECT_EQ(questions[0].label, "Repeated Word:");

    // A misspelled word at a sentence's end is shown without its period and keeps it.
    questions.clear();
    answers = {{CSpellCheck::kChange, "Word"}};
    Check("A Wrod.");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].word, "Wrod");
    EXPECT_EQ(questions[0].label, "Not In Dictionary:");
    EXPECT_EQ(Text(), "A Word.");

    // A possessive is shown without "'s" selected, and gets it back.
    questions.clear();
    answers = {{CSpellCheck::kChange, "their"}};
    Check("thier's dog");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].word, "thier");
    EXPECT_EQ(questions[0].selected, "thier");
    EXPECT_EQ(Text(), "their's dog");

    // An all-capitals word is checked again with small later letters and written in capitals.
    questions.clear();
    answers = {{CSpellCheck::kChange, "their"}};
    Check("THIER HOUSE");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].word, "Thier");
    EXPECT_EQ(Text(), "THEIR HOUSE");
}

TEST_F(SpellCheckTest, UnknownWordsGetAtMostSixteenSuggestions)
{
    CHunspellEngine engine;
    uint32_t nSession = 0;
    ASSERT_EQ(engine.SpellOpenSession(1, nSession), 0u);
    uint16_t nMain = kSpellNotOpen;
    ASSERT_EQ(engine.SpellOpenLexicon(nSession, home + "USERS/PUBLIC/SPELL/171.lex", kSpellModeReadOnly, nMain), 0u);
    EXPECT_EQ(engine.SpellCheckWord(nSession, "thier"), kSpellNotFound);
    EXPECT_EQ(engine.SpellCheckWord(nSession, "their"), kSpellOk);
    EXPECT_EQ(engine.SpellCheckWord(nSession, "london"), kSpellCapitalizationError);
    std::vector<std::string> suggestions;
    const uint32_t r = engine.SpellSuggest(nSession, "thier", kSpellMaxSuggestions, suggestions);
    EXPECT_TRUE(r == kSpellOk || r == kSpellMoreSuggestions);
    EXPECT_LE(suggestions.size(), 16u);
    EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), "their"), suggestions.end());
    engine.SpellCloseSession(nSession);

    Check("zqxwv");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_LE(questions[0].suggestions.size(), 16u);
}

TEST_F(SpellCheckTest, ChangeAllAutoCorrectAndTheWordListsWork)
{
    // Both lists are made when missing.
    Check("fine");
    EXPECT_TRUE(fs::exists(userList));
    EXPECT_TRUE(fs::exists(globalList));

    // Change All changes the later copies without asking.
    answers = {{CSpellCheck::kChangeAll, "the"}};
    Check("teh cat and teh dog");
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(Text(), "the cat and the dog");

    // A correction of the user's list is applied without a question, the period kept.
    std::ofstream(userList, std::ios::binary) << "thier\ttheir\n";
    questions.clear();
    Check("Not thier car, thier.");
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Text(), "Not their car, their.");

    // AutoCorrect learns the correction; Add learns the word. Both are written to User.pfw.
    answers = {{CSpellCheck::kAutoCorrect, "receive"}, {CSpellCheck::kAdd, ""}};
    Check("recieve zorpification");
    EXPECT_EQ(Text(), "receive zorpification");
    EXPECT_EQ(Slurp(userList), "thier\ttheir\nrecieve\treceive\nzorpification\n");
    questions.clear();
    Check("recieve zorpification");
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(Text(), "receive zorpification");
}

TEST_F(SpellCheckTest, AddAndAutoCorrectNeedTheUserList)
{
    // A user folder that cannot hold the list: a file stands where the folder should be.
    fs::remove_all(user);
    std::ofstream(home + "USERS/ALICE", std::ios::binary) << "x";
    bool bAddEnabled = true;
    SPELL_HOOKS::Get().RunDialog = [&bAddEnabled](QDialog& dialog) {
        auto& check = dynamic_cast<CSpellCheckDlg&>(dialog);
        bAddEnabled = check.m_pAdd->isEnabled() || check.m_pAutoCorrect->isEnabled();
        return int(CSpellCheck::kStop);
    };
    Check("zqxwv");
    EXPECT_FALSE(bAddEnabled);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].rfind("Cannot open user dictionary " + userList + ".\nError: ", 0), 0u);
}

TEST_F(SpellCheckTest, EngineCodesFollowTheOptions)
{
    struct CASE
    {
        uint32_t nCode;
        const char* option;
    };
    const CASE cases[] = {
        {kSpellCapitalizationError, "IgnoreCapitalizationErrors"},
        {kSpellAbbreviationError, "IgnoreAbbreviationErrors"},
        {kSpellAccentError, "IgnoreAccentErrors"},
        {kSpellNounCapitalizationError, "IgnoreNounCapitalization"},
    };
    for (const CASE& c : cases)
        for (bool bIgnore : {false, true})
        {
            theApp.m_iniCache.PutBool("Spelling", c.option, bIgnore);
            SPELL_HOOKS::Get().MakeEngine = [&c] { return std::make_unique<FixedResultEngine>(0, c.nCode); };
            questions.clear();
            Check("word");
            EXPECT_EQ(questions.size(), bIgnore ? 0u : 1u) << c.option;
        }
}

TEST_F(SpellCheckTest, OptionsDialogShowsTheDefaultsAndWritesElevenKeys)
{
    CSpellOptionsDlg dialog;
    std::vector<bool> shown;
    for (QCheckBox* pCheck : dialog.m_pChecks)
        shown.push_back(pCheck->isChecked());
    // Numbers, mixed case, doubled words and AutoCorrect on; the rest off.
    EXPECT_EQ(shown, (std::vector<bool>{false, false, false, false, false, false, true, true, false, true, true}));
    dialog.m_pChecks[SPELL_OPTIONS::IgnoreWordsWithAllCaps]->setChecked(true);
    dialog.m_pChecks[SPELL_OPTIONS::AutoCorrect]->setChecked(false);
    dialog.OnOK();
    theApp.m_iniCache.FlushAll();
    const std::string ini = Slurp(home + "user.ini");
    for (const auto& key : SPELL_OPTIONS::kKeys)
        EXPECT_NE(ini.find(std::string(key.name) + "="), std::string::npos) << key.name;
    EXPECT_NE(ini.find("IgnoreWordsWithAllCaps=Yes"), std::string::npos);
    EXPECT_NE(ini.find("AutoCorrect=No"), std::string::npos);
    EXPECT_NE(ini.find("ReportDoubledWords=Yes"), std::string::npos);
}

TEST_F(SpellCheckTest, DictionaryMaintenanceListsEditsAndMovesWords)
{
    std::ofstream(userList, std::ios::binary) << "thier\ttheir\nrecieve\treceive\nzorp\n";
    CSpellDictMaintDlg dialog;
    ASSERT_TRUE(dialog.Open());
    ASSERT_EQ(dialog.m_pList->count(), 1);
    EXPECT_EQ(dialog.m_pList->item(0)->text().toStdString(), "zorp");
    EXPECT_FALSE(dialog.m_pReplacement->isEnabled());

    dialog.OnView();
    EXPECT_EQ(dialog.m_pView->text().toStdString(), "&View Main");
    EXPECT_TRUE(dialog.m_pReplacement->isEnabled());
    ASSERT_EQ(dialog.m_pList->count(), 2);
    EXPECT_EQ(dialog.m_pList->item(0)->text().toStdString(), "thier (their)");
    dialog.m_pList->setCurrentRow(1);
    dialog.m_pList->setCurrentRow(0);
    EXPECT_EQ(dialog.m_pWord->text().toStdString(), "thier");

    // Global is made when missing; Move All empties the source and keeps the corrections.
    EXPECT_EQ(dialog.m_pMove->text().toStdString(), "&Move To Global");
    dialog.OnMoveAll();
    EXPECT_EQ(dialog.m_pList->count(), 0);
    EXPECT_EQ(Slurp(userList), "zorp\n");
    EXPECT_EQ(Slurp(globalList), "thier\ttheir\nrecieve\treceive\n");
    dialog.m_pDictionary->setCurrentIndex(1);
    EXPECT_EQ(dialog.m_pMove->text().toStdString(), "&Move To User");
    EXPECT_EQ(dialog.m_pList->count(), 2);

    // Moving one correction, with the Replacement edit left empty, keeps its correction.
    dialog.m_pList->setCurrentRow(1);
    ASSERT_EQ(dialog.m_pWord->text().toStdString(), "recieve");
    ASSERT_TRUE(dialog.m_pReplacement->text().isEmpty());
    dialog.OnMove();
    EXPECT_EQ(Slurp(globalList), "thier\ttheir\n");
    EXPECT_EQ(Slurp(userList), "zorp\nrecieve\treceive\n");
    dialog.OnDelete();
    EXPECT_EQ(Slurp(globalList), "");
    EXPECT_TRUE(messages.empty());

    // A word that a line of the list cannot hold is refused.
    dialog.m_pWord->setText("bad\tword");
    dialog.OnAdd();
    EXPECT_EQ(messages, std::vector<std::string>{"Cannot add word to dictionary."});
    dialog.Close();
}

TEST_F(SpellCheckTest, AnEngineThatCannotStartIsReported)
{
    SPELL_HOOKS::Get().MakeEngine = [] { return std::make_unique<FixedResultEngine>(0x808E0042, 0); };
    CSpellDictMaintDlg dialog;
    EXPECT_FALSE(dialog.Open());
    Check("word");
    EXPECT_EQ(messages, (std::vector<std::string>{"Unable to initialize dictionary.  Error: 2156789826",
                                                  "Unable to initialize dictionary.  Error: 2156789826",
                                                  "We can't initialize the spelling verifer."}));
}

TEST_F(SpellCheckTest, AMissingMainDictionaryNamesTheFileThatIsMissing)
{
    const std::string base = folder.Path("hunspell/xx_XX");
    fs::create_directories(folder.Path("hunspell"));
    SPELL_HOOKS::Get().MakeEngine = [base] { return std::make_unique<CHunspellEngine>(base); };
    Check("word");
    std::ofstream(base + ".aff") << "SET UTF-8\n";
    Check("word");
    const std::string error = std::to_string(CHunspellEngine::kErrorNoDictionary);
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Cannot open main dictionary " + base + ".aff\nError: " + error + "\nAborting Spell Checking.",
                  "We can't initialize the spelling verifer.",
                  "Cannot open main dictionary " + base + ".dic\nError: " + error + "\nAborting Spell Checking.",
                  "We can't initialize the spelling verifer."}));
}

TEST_F(SpellCheckTest, TheNotepadMenusRunTheSpelling)
{
    CQVNoteView view;
    view.SetText("One teh two");
    auto find = [&view](const char* text) -> QAction* {
        for (QAction* pMenu : view.GetMenuBar()->actions())
            if (pMenu->menu())
                for (QAction* pAction : pMenu->menu()->actions())
                    if (pAction->text() == text)
                        return pAction;
        return nullptr;
    };
    QAction* pCheck = find("Sp&ell Check Entire Document...");
    ASSERT_NE(pCheck, nullptr);
    ASSERT_TRUE(pCheck->isEnabled());
    answers = {{CSpellCheck::kChange, "the"}};
    pCheck->trigger();
    EXPECT_EQ(view.GetText(), "One the two");

    // A story open read-only is left as it is, and the user is told why.
    view.GetEdit()->setReadOnly(true);
    view.SetText("One teh two");
    answers = {{CSpellCheck::kChange, "the"}};
    pCheck->trigger();
    EXPECT_EQ(view.GetText(), "One teh two");
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(messages, std::vector<std::string>{kReadOnlySpellMessage});
    view.GetEdit()->setReadOnly(false);

    int nOther = 0;
    onOtherDialog = [&nOther](QDialog& dialog) {
        nOther += dynamic_cast<CSpellOptionsDlg*>(&dialog) ? 1 : dynamic_cast<CSpellDictMaintDlg*>(&dialog) ? 10 : 100;
        return int(QDialog::Rejected);
    };
    for (const char* text : {"Spell Options...", "Dictionary Maintenance"})
    {
        QAction* pAction = find(text);
        ASSERT_NE(pAction, nullptr);
        ASSERT_TRUE(pAction->isEnabled());
        pAction->trigger();
    }
    EXPECT_EQ(nOther, 11);
}

} // namespace
