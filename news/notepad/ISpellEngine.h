#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The spelling engine as the spell checker and dictionary maintenance use it: a session with
// dictionaries named by 16-bit ids, and the engine's result codes.
constexpr uint16_t kSpellNotOpen = 0xFFFF;

constexpr uint32_t kSpellOk = 0;
constexpr uint32_t kSpellCapitalizationError = 0x808E4050;
constexpr uint32_t kSpellAbbreviationError = 0x808E4051;
constexpr uint32_t kSpellAccentError = 0x808E4052;
constexpr uint32_t kSpellNounCapitalizationError = 0x808E4056;
constexpr uint32_t kSpellHasAutoCorrection = 0x808E4057;
constexpr uint32_t kSpellNotFound = 0x808E5012;
constexpr uint32_t kSpellMoreSuggestions = 0x808E5013;

// Open modes of a dictionary.
constexpr int kSpellModeReadWrite = 0;
constexpr int kSpellModeReadOnly = 256;

// At most this many suggestions are asked for.
constexpr int kSpellMaxSuggestions = 16;

class ISpellEngine
{
public:
    virtual ~ISpellEngine() = default;
    // 0 = open; any other value is an error number.
    virtual uint32_t SpellOpenSession(int nOptions, uint32_t& session) = 0;
    virtual void SpellCloseSession(uint32_t session) = 0;
    virtual uint32_t SpellOpenLexicon(uint32_t session, const std::string& path, int nMode, uint16_t& id) = 0;
    // Creates an empty dictionary file and opens it for writing.
    virtual uint32_t SpellCreateLexicon(uint32_t session, const std::string& path, uint16_t& id) = 0;
    virtual void SpellCloseLexicon(uint32_t session, uint16_t id) = 0;
    // 0 = correct, or one of the error codes above.
    virtual uint32_t SpellCheckWord(uint32_t session, const std::string& word) = 0;
    // 0 or kSpellMoreSuggestions: at most nMax suggestions, best first.
    virtual uint32_t SpellSuggest(uint32_t session, const std::string& word, int nMax,
                                  std::vector<std::string>& suggestions) = 0;
    // With a replacement the word becomes an automatic correction.
    virtual uint32_t SpellAddWord(uint32_t session, uint16_t id, const std::string& word,
                                  const std::string* pReplacement) = 0;
    virtual uint32_t SpellDeleteWord(uint32_t session, uint16_t id, const std::string& word) = 0;
    // 0 while a word is returned; another value when the list is done.
    virtual uint32_t SpellFirstWord(uint32_t session, uint16_t id, std::string& word) = 0;
    virtual uint32_t SpellNextWord(uint32_t session, uint16_t id, std::string& word) = 0;
    // 0 when an open dictionary holds an automatic correction of the word.
    virtual uint32_t SpellAutoCorrect(uint32_t session, const std::string& word, std::string& replacement) = 0;
    // The file that a dictionary path stands for, for naming it in messages.
    virtual std::string LexiconFile(const std::string& path) const { return path; }
};
