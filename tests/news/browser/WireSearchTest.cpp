/*
 * Checks which wire stories a search matches, first by the index record and then by the body text.
 * Stories go through m_writer into a capture file, OpenStore() reads them into a CWireStoryFile,
 * and SelectStory() points the search at one of them by its slot. MatchIndexRecord() tests the
 * category and priority sets and the headline words, while MatchBody() runs the two steps of
 * MatchStoryText(). Stories have to be written before OpenStore(), and the search needs its
 * configuration, store and slot before it can match.
 */
#include "WireTestSupport.h"

#include "news/browser/CWireSearch.h"
#include "news/browser/CWireStoryFile.h"

namespace
{

class WireSearchTest : public ::testing::Test
{
protected:
    WireSearchTest() { m_search.SetConfig(*m_config); }

    // Opens the store on the stories written so far and points the search at the story.
    void OpenStore()
    {
        // The ring is allocated before Open() fills it. A failing ASSERT leaves only this helper
        // and not the test that called it.
        m_store = std::make_unique<CWireStoryFile>(1024, 0);
        m_store->SetConfig(*m_config);
        ASSERT_EQ(m_store->AllocateRing(), 0);
        ASSERT_EQ(m_store->Open(), 0);
        m_search.SetStore(m_store.get());
    }
    void SelectStory(uint16_t nSequence)
    {
        // Follows the ring from its head for as many steps as there are records, since slot
        // numbers need not start at 0. If no record has the sequence number, the slot chosen
        // before stays.
        uint16_t nSlot = m_store->GetHead();
        for (uint16_t i = 0; i < m_store->GetCount(); ++i, nSlot = m_store->NextSlot(nSlot))
            if (m_store->GetRecord(nSlot).Sequence() == nSequence)
                m_search.SetSlot(nSlot);
    }
    int MatchBody()
    {
        // The call with 0 prepares the match and the call with 1 does it. Preparation results
        // other than 1 are recoded: 0 becomes -1, which keeps "no body words" apart from the 0 of
        // a text that does not match.
        const int nPrepared = m_search.MatchStoryText(0);
        return nPrepared == 1 ? m_search.MatchStoryText(1) : -nPrepared - 1;
    }
    void SetWords(char (*words)[kSearchWordSize], std::initializer_list<const char*> texts)
    {
        // The list must not be longer than the array of words. An empty text still uses up a
        // place, and the last byte of each word is left as it was, zero after Reset().
        int i = 0;
        for (const char* text : texts)
            std::strncpy(words[i++], text, kSearchWordSize - 1);
    }

    // The capture path, the configuration and the writer are built from the members above them, so
    // the order counts. m_search stands after m_store and is destroyed before the store it points
    // to.
    WireFolder m_folder;
    std::string m_capturePath = m_folder.Path("feed.cap");
    std::unique_ptr<STATION_CONFIG> m_config = MakeWireConfig(m_capturePath, false);
    CaptureFileWriter m_writer{m_capturePath, 64};
    std::unique_ptr<CWireStoryFile> m_store;
    CWireSearch m_search;
};

TEST_F(WireSearchTest, ClearedSearchHasTheDefaultsWithoutChoices)
{
    m_search.Clear();
    const WIRE_SEARCH_RECORD& record = m_search.Search();
    EXPECT_STREQ(record.szName, "UNTITLED SEARCH");
    EXPECT_EQ(std::vector<uint8_t>(record.byStartDate, record.byStartDate + 3), (std::vector<uint8_t>{1, 1, 80}));
    EXPECT_EQ(std::vector<uint8_t>(record.byStopDate, record.byStopDate + 3), (std::vector<uint8_t>{12, 31, 99}));
    EXPECT_EQ(record.byTarget, 2);
    EXPECT_EQ(record.byCategories[0], 0);
    // Seven bits from the top, one for each day of the week; the lowest stays clear.
    EXPECT_EQ(record.byDaysOfWeek, 0xFE);
    EXPECT_EQ(record.byTimesOfDay[1], 0xF0);
    m_search.Reset();
    // Reset() differs from Clear() in choosing the table's entries: 0x80, 0x40 and 0x20 for the
    // three categories.
    EXPECT_EQ(m_search.Search().byCategories[0], 0xE0);

    // Index 1 is the table's second entry, so its bit is 0x80 shifted right by one, 0x40. The
    // priorities stay fully chosen, so that only the category narrows the search.
    EXPECT_EQ(m_search.MakeSetSearch(1, CWireSearch::kCategory), "Category Search [SPORTS]");
    EXPECT_EQ(m_search.Search().byCategories[0], 0x40);
    EXPECT_EQ(m_search.Search().byPriorities[0], 0xE0);
    EXPECT_EQ(m_search.MakeWordSearch("vote", CWireSearch::kBody), "Text Search [vote]");
    // The word is kept as typed here; it turns into capitals when a match is made.
    EXPECT_STREQ(m_search.Search().szBodyWords[0], "vote");
}

TEST_F(WireSearchTest, FreshSearchMatchesEveryTableEntry)
{
    m_writer.AddStory(Story(1));
    OpenStore();
    // Neither Clear() nor Reset() is called on this object, so it shows the state that a new
    // search starts with.
    CWireSearch fresh;
    fresh.SetConfig(*m_config);
    fresh.SetStore(m_store.get());
    fresh.SetSlot(m_store->GetHead());
    EXPECT_EQ(fresh.Search().byCategories[0], 0xE0);
    EXPECT_EQ(fresh.Search().byPriorities[0], 0xE0);
    EXPECT_EQ(fresh.MatchIndexRecord(), 1);
}

TEST_F(WireSearchTest, IndexRecordsPassTheSetsAndTheHeadlineWords)
{
    // This store is never opened on a capture file. The records are put straight into its ring, so
    // the index match is tested without any story text.
    m_store = std::make_unique<CWireStoryFile>(1024, 0);
    m_store->SetConfig(*m_config);
    ASSERT_EQ(m_store->AllocateRing(), 0);
    m_search.SetStore(m_store.get());
    // Adds a record, which becomes the head, and matches it with a search that takes everything
    // except for what setUp changes. Reset() has to come before setUp, or the words and modes of
    // the previous call would still count.
    const auto match = [&](const char* slug, char cCategory, auto setUp) {
        WIRE_INDEX_RECORD record = CaptureFileWriter::MakeRecord(Story(1), 0);
        std::memcpy(record.szSlug, slug, std::min<std::size_t>(std::strlen(slug), kWireSlugSize));
        record.cCategory = cCategory;
        m_store->AddRecord(1, &record);
        m_search.SetSlot(m_store->GetHead());
        m_search.Reset();
        setUp(m_search.Search());
        return m_search.MatchIndexRecord();
    };
    const auto none = [](WIRE_SEARCH_RECORD&) {};
    EXPECT_EQ(match("Budget vote", 'a', none), 1);
    // No table entry has the code 'q', so the record is refused although all the category bits are
    // set.
    EXPECT_EQ(match("Budget vote", 'q', [](WIRE_SEARCH_RECORD& r) { std::memset(r.byCategories, 0xFF, 19); }), 0);
    EXPECT_EQ(match("Budget vote", 'a', [](WIRE_SEARCH_RECORD& r) { std::memset(r.byPriorities, 0, 7); }), 0);
    EXPECT_EQ(match("Budget vote", 's', [](WIRE_SEARCH_RECORD& r) { r.byCategories[0] = 0x80; }), 0);
    // One word is enough in the default OR mode, and VOTE finds "vote" because case is ignored.
    EXPECT_EQ(match("Budget vote", 'a', [this](WIRE_SEARCH_RECORD& r) { SetWords(r.szHeadlineWords, {"tax", "VOTE"}); }), 1);
    // Empty words are left out of the AND; otherwise the first one would have to be found too.
    EXPECT_EQ(match("Budget vote", 'a', [this](WIRE_SEARCH_RECORD& r) {
                  SetWords(r.szHeadlineWords, {"", "vote"});
                  r.byHeadlineMode = kSearchModeAnd;
              }),
              1);
    EXPECT_EQ(match("Budget vote", 'a', [this](WIRE_SEARCH_RECORD& r) {
                  SetWords(r.szHeadlineWords, {"tax", "vote"});
                  r.byHeadlineMode = kSearchModeAnd;
              }),
              0);
    // The 25th character of the slug is not looked at.
    EXPECT_EQ(match("xxxxxxxxxxxxxxxxxxxxxxxxZ", 'a', [this](WIRE_SEARCH_RECORD& r) { SetWords(r.szHeadlineWords, {"z"}); }), 0);
    // With one x less the Z is the 24th character, the last one that is looked at.
    EXPECT_EQ(match("xxxxxxxxxxxxxxxxxxxxxxxZ", 'a', [this](WIRE_SEARCH_RECORD& r) { SetWords(r.szHeadlineWords, {"z"}); }), 1);
    // Matching changes the search itself: the word set as "z" has been turned into capitals in
    // place.
    EXPECT_STREQ(m_search.Search().szHeadlineWords[0], "Z");
}

TEST_F(WireSearchTest, BodyWordsAreSoughtInEachTextBlock)
{
    std::string block1 = "The council met today about the BUDGET.";
    // Pads the first block to its full 253 characters, 250 and "spl", so that "it" begins the
    // second block and "split" is whole in neither.
    block1 += std::string(250 - block1.size(), ' ') + "spl";
    ASSERT_EQ(block1.size(), 253u);
    m_writer.AddStory(Story(1, block1 + "it vote held."));
    // The space after \x04 is needed: without it the compiler would read the b of "budget" as one
    // more hexadecimal digit.
    m_writer.AddStory(Story(2, "Nothing here\x04 budget after the end mark"));
    OpenStore();
    const struct
    {
        const char* name;
        uint16_t nSequence;
        std::initializer_list<const char*> words;
        uint8_t nMode;
        // The value from MatchBody(): 1 for a match, 0 for none, -1 without body words and 3 for
        // an unknown mode.
        int nResult;
    } cases[] = {
        {"OR, second word in the second block", 1, {"weather", "vote"}, kSearchModeOr, 1},
        {"AND over two blocks", 1, {"budget", "VOTE"}, kSearchModeAnd, 1},
        {"AND with a missing word", 1, {"budget", "rain"}, kSearchModeAnd, 0},
        {"word split across blocks", 1, {"split"}, kSearchModeOr, 0},
        {"start block not searched", 1, {"STORY 1"}, kSearchModeOr, 0},
        {"text after 0x04 not searched", 2, {"budget"}, kSearchModeOr, 0},
        {"no body words", 1, {""}, kSearchModeOr, -1},
        {"unknown mode", 1, {"vote"}, 7, 3},
    };
    for (const auto& c : cases)
    {
        m_search.Reset();
        SetWords(m_search.Search().szBodyWords, c.words);
        m_search.Search().byBodyMode = c.nMode;
        SelectStory(c.nSequence);
        EXPECT_EQ(MatchBody(), c.nResult) << c.name;
    }
    // The last case has an unknown mode, yet its word was turned into capitals all the same.
    EXPECT_STREQ(m_search.Search().szBodyWords[0], "VOTE");

    // A story whose first block no longer starts it does not match.
    WIRE_BLOCK text{};
    // Block 0 was the start of story 1. It keeps the sequence number but now has the text type.
    // The store is not opened again, so its index still lists the story and SelectStory() finds
    // it; the refusal comes from what the file holds at the time of the match.
    text.byType = CaptureFileWriter::kTextType;
    WriteLittleEndian16(text.bySequence, 1);
    m_writer.WriteBlock(0, text, true);
    m_search.Reset();
    SetWords(m_search.Search().szBodyWords, {"vote"});
    SelectStory(1);
    EXPECT_EQ(MatchBody(), 0);
}

} // namespace
