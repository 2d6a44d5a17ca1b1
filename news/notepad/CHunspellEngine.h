#pragma once

#include "news/notepad/ISpellEngine.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Hunspell;

// The spelling engine over Hunspell. The main dictionary (any path ending in ".lex") is the
// Hunspell pair "<base>.aff"/"<base>.dic" given at construction; every other dictionary is one
// of the program's own word lists: one entry a line, "word" or "word<Tab>replacement".
// Word lists are shared between workstations: each change reads the file again and writes it
// through a temporary file and a rename.
class CHunspellEngine : public ISpellEngine
{
public:
    // Error numbers of this engine.
    static constexpr uint32_t kErrorNoSession = 0x808E1001;
    static constexpr uint32_t kErrorNoDictionary = 0x808E1002;
    static constexpr uint32_t kErrorFileMissing = 0x808E1003;
    static constexpr uint32_t kErrorFileUnreadable = 0x808E1004;
    static constexpr uint32_t kErrorFileNotWritten = 0x808E1005;
    static constexpr uint32_t kErrorReadOnly = 0x808E1006;
    static constexpr uint32_t kErrorBadWord = 0x808E1007;
    static constexpr uint32_t kErrorWordMissing = 0x808E1008;
    static constexpr uint32_t kErrorListDone = 0x808E1009;
    static constexpr uint32_t kErrorTooManyOpen = 0x808E100A;

    // The Debian American English dictionary.
    static constexpr const char* kDefaultDictionary = "/usr/share/hunspell/en_US";

    explicit CHunspellEngine(std::string mainDictionaryBase = kDefaultDictionary);
    ~CHunspellEngine() override;

    uint32_t SpellOpenSession(int nOptions, uint32_t& session) override;
    void SpellCloseSession(uint32_t session) override;
    uint32_t SpellOpenLexicon(uint32_t session, const std::string& path, int nMode, uint16_t& id) override;
    uint32_t SpellCreateLexicon(uint32_t session, const std::string& path, uint16_t& id) override;
    void SpellCloseLexicon(uint32_t session, uint16_t id) override;
    uint32_t SpellCheckWord(uint32_t session, const std::string& word) override;
    uint32_t SpellSuggest(uint32_t session, const std::string& word, int nMax,
                          std::vector<std::string>& suggestions) override;
    uint32_t SpellAddWord(uint32_t session, uint16_t id, const std::string& word,
                          const std::string* pReplacement) override;
    uint32_t SpellDeleteWord(uint32_t session, uint16_t id, const std::string& word) override;
    uint32_t SpellFirstWord(uint32_t session, uint16_t id, std::string& word) override;
    uint32_t SpellNextWord(uint32_t session, uint16_t id, std::string& word) override;
    uint32_t SpellAutoCorrect(uint32_t session, const std::string& word, std::string& replacement) override;
    // The main dictionary's path names the Hunspell file that is missing (the .dic when both are there).
    std::string LexiconFile(const std::string& path) const override;

private:
    struct LEXICON
    {
        bool bMain = false;
        bool bReadOnly = false;
        std::string strPath;
        std::vector<std::pair<std::string, std::string>> entries; // word, replacement
        size_t nNext = 0;
    };
    struct SESSION
    {
        std::map<uint16_t, LEXICON> lexicons;
        uint16_t nNextId = 1;
    };

    SESSION* Find(uint32_t session);
    LEXICON* Find(uint32_t session, uint16_t id);
    Hunspell* MainDictionary();
    bool MainOpen(const SESSION& state) const;
    // Whether a word list or the main dictionary knows the word in this exact form.
    bool Knows(const SESSION& state, const std::string& word, const std::string** ppReplacement);
    static uint32_t ReadList(const std::string& path, std::vector<std::pair<std::string, std::string>>& entries);
    static uint32_t WriteList(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries);

    std::string m_strMainBase;
    std::unique_ptr<Hunspell> m_pMain;
    bool m_bMainTried = false;
    std::map<uint32_t, SESSION> m_sessions;
    uint32_t m_nNextSession = 1;
};
