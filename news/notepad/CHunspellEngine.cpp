/*
 * Checks and corrects spelling with sessions that each hold numbered lexicons. A caller opens a
 * session, opens lexicons in it, and then passes both numbers to the word calls. Word lists are
 * kept in memory per open lexicon and are asked before Hunspell; the Hunspell pair is loaded at
 * most once per engine and shared by its sessions. Adding or deleting a word merges with the file
 * on disk, writes it, and only then changes the copy in memory.
 */
#include "news/notepad/CHunspellEngine.h"

#include <hunspell.hxx>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

// Compares backwards from both ends, ignoring case, so "MAIN.LEX" ends with ".lex". The size check
// comes first because equal would otherwise read past the start of a shorter text.
bool EndsWith(const std::string& text, const std::string& tail)
{
    if (text.size() < tail.size())
        return false;
    return std::equal(tail.rbegin(), tail.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char above 127 can be.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Lowers the rest of the word as well: "NASA" becomes "Nasa".
std::string Capitalized(std::string text)
{
    text = Lower(text);
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

bool IsUpper(char c)
{
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}

bool HasLower(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
}

// The forms of a word that a word list entry also accepts: a capital at the start of a sentence,
// and the whole word in capitals.
std::vector<std::string> ListForms(const std::string& word)
{
    // The exact word comes first, and SpellAutoCorrect relies on that index. "NASA" gives NASA,
    // nasa and Nasa; "Thier" gives Thier and thier; "nasa" gives only itself.
    std::vector<std::string> forms{word};
    if (word.empty() || !IsUpper(word[0]))
        return forms;
    if (!HasLower(word))
    {
        forms.push_back(Lower(word));
        forms.push_back(Capitalized(word));
    }
    else
    {
        std::string first = word;
        first[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(first[0])));
        forms.push_back(first);
    }
    return forms;
}

// A word list line holds no line break and the word no tab.
bool IsStorable(const std::string& word, const std::string* pReplacement)
{
    // ReadList cuts a line at its first tab and drops a trailing CR, so these characters would not
    // come back as they were written.
    if (word.empty() || word.find_first_of("\t\r\n") != std::string::npos)
        return false;
    return !pReplacement || pReplacement->find_first_of("\t\r\n") == std::string::npos;
}

} // namespace

CHunspellEngine::CHunspellEngine(std::string mainDictionaryBase) : m_strMainBase(std::move(mainDictionaryBase)) {}

// Defined here because the header only declares Hunspell, and unique_ptr needs the complete type
// to delete it.
CHunspellEngine::~CHunspellEngine() = default;

// The pointer leads into the map and stays valid while other sessions come and go, until this one
// is closed.
CHunspellEngine::SESSION* CHunspellEngine::Find(uint32_t session)
{
    const auto it = m_sessions.find(session);
    return it == m_sessions.end() ? nullptr : &it->second;
}

CHunspellEngine::LEXICON* CHunspellEngine::Find(uint32_t session, uint16_t id)
{
    SESSION* pState = Find(session);
    if (!pState)
        return nullptr;
    const auto it = pState->lexicons.find(id);
    return it == pState->lexicons.end() ? nullptr : &it->second;
}

Hunspell* CHunspellEngine::MainDictionary()
{
    if (!m_bMainTried)
    {
        // Set before the attempt, so a missing pair is looked for only once; files installed later
        // are not picked up by this engine object.
        m_bMainTried = true;
        const std::string aff = m_strMainBase + ".aff", dic = m_strMainBase + ".dic";
        std::error_code error;
        // Both files must exist before Hunspell is constructed. The error_code overload reports a
        // failed lookup as false instead of throwing.
        if (std::filesystem::is_regular_file(aff, error) && std::filesystem::is_regular_file(dic, error))
            m_pMain = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
    }
    return m_pMain.get();
}

// A pair loaded for another session is not enough: this session must itself have a main lexicon
// open. A true result also means m_pMain is not null, which the callers depend on.
bool CHunspellEngine::MainOpen(const SESSION& state) const
{
    return m_pMain && std::any_of(state.lexicons.begin(), state.lexicons.end(),
                                  [](const auto& entry) { return entry.second.bMain; });
}

uint32_t CHunspellEngine::SpellOpenSession(int, uint32_t& session)
{
    session = m_nNextSession++;
    // When the counter wraps round to 0, that number is skipped, so 0 is never given out as a
    // session.
    if (session == 0)
        session = m_nNextSession++;
    // The subscript creates the empty session; without it Find would not know the number.
    m_sessions[session];
    return kSpellOk;
}

void CHunspellEngine::SpellCloseSession(uint32_t session)
{
    // The session's lexicons go with it. Nothing needs saving, since each change was written when
    // it was made.
    m_sessions.erase(session);
}

// A failure leaves entries untouched, because they are cleared only once the file is open.
// SpellAddWord and SpellDeleteWord count on this.
uint32_t CHunspellEngine::ReadList(const std::string& path, std::vector<std::pair<std::string, std::string>>& entries)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return kErrorFileMissing;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return kErrorFileUnreadable;
    entries.clear();
    std::string line;
    while (std::getline(file, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        // Without a tab, substr takes the whole line as the word and the replacement stays empty.
        // A line that starts with a tab has no word and is skipped.
        const size_t tab = line.find('\t');
        std::string word = line.substr(0, tab);
        std::string replacement = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        if (word.empty())
            continue;
        // A repeated word keeps its first position but takes the replacement of its last line,
        // even an empty one.
        const auto it = std::find_if(entries.begin(), entries.end(), [&word](const auto& e) { return e.first == word; });
        if (it != entries.end())
            it->second = replacement;
        else
            entries.emplace_back(std::move(word), std::move(replacement));
    }
    return kSpellOk;
}

uint32_t CHunspellEngine::WriteList(const std::string& path,
                                    const std::vector<std::pair<std::string, std::string>>& entries)
{
    // The process number keeps two programs on one machine from writing the same temporary file.
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return kErrorFileNotWritten;
        for (const auto& [word, replacement] : entries)
            file << word << (replacement.empty() ? "" : "\t") << replacement << "\n";
        // Buffered data can still fail to reach the disk, so the stream is tested after the flush
        // and before the old list is replaced.
        file.flush();
        if (!file)
        {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return kErrorFileNotWritten;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        return kErrorFileNotWritten;
    }
    return kSpellOk;
}

uint32_t CHunspellEngine::SpellOpenLexicon(uint32_t session, const std::string& path, int nMode, uint16_t& id)
{
    // Set first, so every failing return leaves the caller with an id that means not open.
    id = kSpellNotOpen;
    SESSION* pState = Find(session);
    if (!pState)
        return kErrorNoSession;
    // Ids count up and are not reused after a close. Once the counter reaches the value that means
    // not open, this session can open no more lexicons.
    if (pState->nNextId == kSpellNotOpen)
        return kErrorTooManyOpen;
    LEXICON lexicon;
    lexicon.strPath = path;
    lexicon.bReadOnly = nMode == kSpellModeReadOnly;
    if (EndsWith(path, ".lex"))
    {
        // The station's main dictionary stands for the configured Hunspell pair.
        if (!MainDictionary())
            return kErrorNoDictionary;
        lexicon.bMain = true;
        // The main dictionary is read-only whatever mode was asked for, so adding and deleting
        // words in it are refused.
        lexicon.bReadOnly = true;
    }
    else if (const uint32_t result = ReadList(path, lexicon.entries); result != kSpellOk)
        return result;
    // A number is used up only by a lexicon that really opened.
    id = pState->nNextId++;
    pState->lexicons.emplace(id, std::move(lexicon));
    return kSpellOk;
}

uint32_t CHunspellEngine::SpellCreateLexicon(uint32_t session, const std::string& path, uint16_t& id)
{
    id = kSpellNotOpen;
    if (!Find(session))
        return kErrorNoSession;
    // Such a path would be opened as the Hunspell pair, not as a word list.
    if (EndsWith(path, ".lex"))
        return kErrorReadOnly;
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The result is not looked at here; if the folder is still missing, WriteList fails and
    // reports it.
    if (!parent.empty())
        std::filesystem::create_directories(parent, error);
    // Writing an empty list also empties one that already exists at this path.
    if (const uint32_t result = WriteList(path, {}); result != kSpellOk)
        return result;
    return SpellOpenLexicon(session, path, kSpellModeReadWrite, id);
}

void CHunspellEngine::SpellCloseLexicon(uint32_t session, uint16_t id)
{
    if (SESSION* pState = Find(session))
        pState->lexicons.erase(id);
}

// Looks only in word lists; main lexicons are skipped and the caller asks Hunspell itself. Lists
// are searched in the order they were opened, and the first match wins, even one without a
// replacement. The pointer handed back leads into that list and is set only when the result is
// true.
bool CHunspellEngine::Knows(const SESSION& state, const std::string& word, const std::string** ppReplacement)
{
    for (const auto& [id, lexicon] : state.lexicons)
    {
        if (lexicon.bMain)
            continue;
        for (const auto& entry : lexicon.entries)
            if (entry.first == word)
            {
                *ppReplacement = &entry.second;
                return true;
            }
    }
    return false;
}

uint32_t CHunspellEngine::SpellCheckWord(uint32_t session, const std::string& word)
{
    SESSION* pState = Find(session);
    if (!pState)
        return kErrorNoSession;
    // Since word lists come first, a word with a replacement is reported for correction even if
    // Hunspell would accept it.
    for (const std::string& form : ListForms(word))
    {
        const std::string* pReplacement = nullptr;
        if (Knows(*pState, form, &pReplacement))
            return pReplacement->empty() ? kSpellOk : kSpellHasAutoCorrection;
    }
    // With no main dictionary open in the session, a word outside the lists counts as not found.
    if (!MainOpen(*pState))
        return kSpellNotFound;
    if (m_pMain->spell(word))
        return kSpellOk;
    // Known only with capitals: "london" for London, "nasa" for NASA.
    if (!word.empty() && !IsUpper(word[0]))
    {
        std::string upper = word;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (m_pMain->spell(Capitalized(word)) || m_pMain->spell(upper))
            return kSpellCapitalizationError;
    }
    return kSpellNotFound;
}

uint32_t CHunspellEngine::SpellSuggest(uint32_t session, const std::string& word, int nMax,
                                       std::vector<std::string>& suggestions)
{
    suggestions.clear();
    SESSION* pState = Find(session);
    if (!pState)
        return kErrorNoSession;
    // Having nothing to ask is not an error: the result is success with an empty list.
    if (!MainOpen(*pState) || word.empty())
        return kSpellOk;
    std::vector<std::string> all = m_pMain->suggest(word);
    // A negative maximum counts as 0. With 8 suggestions and a maximum of 5, the first 5 are
    // returned with the code for more; a maximum of 0 returns that code with an empty list.
    const size_t nLimit = static_cast<size_t>(std::max(0, nMax));
    const bool bMore = all.size() > nLimit;
    if (bMore)
        all.resize(nLimit);
    suggestions = std::move(all);
    return bMore ? kSpellMoreSuggestions : kSpellOk;
}

uint32_t CHunspellEngine::SpellAddWord(uint32_t session, uint16_t id, const std::string& word,
                                       const std::string* pReplacement)
{
    if (!Find(session))
        return kErrorNoSession;
    LEXICON* pLexicon = Find(session, id);
    if (!pLexicon)
        return kErrorNoDictionary;
    if (pLexicon->bReadOnly)
        return kErrorReadOnly;
    if (!IsStorable(word, pReplacement))
        return kErrorBadWord;
    // Another workstation may have changed the list since it was read.
    std::vector<std::pair<std::string, std::string>> entries = pLexicon->entries;
    // The result is ignored on purpose of the fall-back: if the file cannot be read, entries still
    // holds the copy in memory, and the write below creates the file again from it.
    ReadList(pLexicon->strPath, entries);
    const std::string replacement = pReplacement ? *pReplacement : std::string();
    const auto it = std::find_if(entries.begin(), entries.end(), [&word](const auto& e) { return e.first == word; });
    // Adding a known word replaces its replacement, so a null pReplacement turns an
    // auto-correction into a plain word.
    if (it != entries.end())
        it->second = replacement;
    else
        entries.emplace_back(word, replacement);
    if (const uint32_t result = WriteList(pLexicon->strPath, entries); result != kSpellOk)
        return result;
    // Reached only after the write succeeded, so a failed save leaves the list in memory as it
    // was.
    pLexicon->entries = std::move(entries);
    return kSpellOk;
}

uint32_t CHunspellEngine::SpellDeleteWord(uint32_t session, uint16_t id, const std::string& word)
{
    if (!Find(session))
        return kErrorNoSession;
    LEXICON* pLexicon = Find(session, id);
    if (!pLexicon)
        return kErrorNoDictionary;
    if (pLexicon->bReadOnly)
        return kErrorReadOnly;
    std::vector<std::pair<std::string, std::string>> entries = pLexicon->entries;
    // Thanks to this second read, a word that another workstation added can be deleted here too.
    // The match is exact, with no other capitalization tried.
    ReadList(pLexicon->strPath, entries);
    const auto it = std::find_if(entries.begin(), entries.end(), [&word](const auto& e) { return e.first == word; });
    if (it == entries.end())
        return kErrorWordMissing;
    entries.erase(it);
    if (const uint32_t result = WriteList(pLexicon->strPath, entries); result != kSpellOk)
        return result;
    pLexicon->entries = std::move(entries);
    return kSpellOk;
}

uint32_t CHunspellEngine::SpellFirstWord(uint32_t session, uint16_t id, std::string& word)
{
    LEXICON* pLexicon = Find(session, id);
    if (!pLexicon)
        return kErrorNoDictionary;
    // Restarts the walk; the position is kept in the lexicon, so two walks over the same one would
    // disturb each other.
    pLexicon->nNext = 0;
    return SpellNextWord(session, id, word);
}

uint32_t CHunspellEngine::SpellNextWord(uint32_t session, uint16_t id, std::string& word)
{
    word.clear();
    LEXICON* pLexicon = Find(session, id);
    if (!pLexicon)
        return kErrorNoDictionary;
    // The words of the main dictionary are not listed. At the end the position stays put, so
    // further calls keep returning the same code until SpellFirstWord is called.
    if (pLexicon->bMain || pLexicon->nNext >= pLexicon->entries.size())
        return kErrorListDone;
    word = pLexicon->entries[pLexicon->nNext++].first;
    return kSpellOk;
}

uint32_t CHunspellEngine::SpellAutoCorrect(uint32_t session, const std::string& word, std::string& replacement)
{
    replacement.clear();
    SESSION* pState = Find(session);
    if (!pState)
        return kErrorNoSession;
    const std::vector<std::string> forms = ListForms(word);
    for (size_t n = 0; n < forms.size(); ++n)
    {
        const std::string* pReplacement = nullptr;
        // A form known without a replacement does not end the search; the next form is tried.
        if (Knows(*pState, forms[n], &pReplacement) && !pReplacement->empty())
        {
            replacement = *pReplacement;
            // "Thier" at the start of a sentence becomes "Their".
            if (n > 0 && IsUpper(word[0]))
                replacement[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(replacement[0])));
            return kSpellOk;
        }
    }
    return kErrorWordMissing;
}

std::string CHunspellEngine::LexiconFile(const std::string& path) const
{
    if (!EndsWith(path, ".lex"))
        return path;
    std::error_code error;
    const std::string aff = m_strMainBase + ".aff";
    // Only the .aff file is tested: if it is missing it is named, otherwise the .dic is. With the
    // base "/d/en" and no "/d/en.aff", the result is "/d/en.aff".
    return std::filesystem::is_regular_file(aff, error) ? m_strMainBase + ".dic" : aff;
}
