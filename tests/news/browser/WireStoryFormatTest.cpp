/*
 * Tests how stored stories are turned into display lines, and the helpers that squeeze and split
 * lines and choose the format options. The fixture writes stories to a capture file, opens a store
 * on it and collects the lines that FormatStory leaves in a shared buffer. The remaining tests
 * call the store's static functions directly and need no file. Expected lines end in kEnd where
 * the story's text had a line end that is marked.
 */
#include "WireTestSupport.h"

#include "news/browser/CWireStoryFile.h"

namespace
{

// The single byte that marks a line end in the formatted text; a line broken for its length goes
// without it.
const std::string kEnd = "\xB7";

// Neighbouring characters always differ, so squeezing has nothing to remove, and the digit at a
// cut shows where the cut was made.
std::string Digits(int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += static_cast<char>('0' + i % 10);
    return text;
}

class WireStoryFormatTest : public ::testing::Test
{
protected:
    // Writes the stories, opens the store on them and formats each, in order, through one
    // cursor.
    std::vector<std::vector<std::string>> Format(const std::vector<CAPTURE_STORY>& stories, int nCursor = 0)
    {
        CaptureFileWriter writer(m_capturePath, 64);
        for (const CAPTURE_STORY& story : stories)
            writer.AddStory(story);
        // The store is no capture station and finds no index, so it rebuilds from the file just
        // written.
        CWireStoryFile store(1024, 0);
        store.SetConfig(*MakeWireConfig(m_capturePath, false));
        EXPECT_EQ(store.AllocateRing(), 0);
        EXPECT_EQ(store.Open(), 0);
        std::vector<std::vector<std::string>> formatted;
        // Slots run from newest to oldest, so counting i down from the last story gives the order
        // in which they were written.
        for (int i = static_cast<int>(stories.size()) - 1; i >= 0; --i)
        {
            const int nSlot = (store.GetHead() + i) % 1024;
            const int nLines = store.FormatStory(nSlot, *m_lines, nCursor);
            std::vector<std::string> lines;
            // The lines are copied out because the next FormatStory call fills the same buffer
            // again.
            for (int n = 0; n < nLines; ++n)
                lines.emplace_back((*m_lines)[n].data());
            formatted.push_back(lines);
        }
        // A negative slot is answered with no lines.
        EXPECT_EQ(store.FormatStory(-1, *m_lines, nCursor), 0);
        return formatted;
    }
    std::vector<std::string> FormatOne(const CAPTURE_STORY& story) { return Format({story}).front(); }

    // The sequence number is 1 in each case, so a second story in the same file must be given
    // another.
    static CAPTURE_STORY Coded(const std::string& text, uint16_t nFormatCode, char cPriority = 'n')
    {
        CAPTURE_STORY story = Story(1, text);
        story.nFormatCode = nFormatCode;
        story.cPriority = cPriority;
        return story;
    }

    WireFolder m_folder;
    std::string m_capturePath = m_folder.Path("feed.cap");
    std::unique_ptr<WireStoryLines> m_lines = std::make_unique<WireStoryLines>();
};

TEST_F(WireStoryFormatTest, StoriesBecomeDisplayLines)
{
    using Lines = std::vector<std::string>;
    // A line end at the end of the text opens one more line, hence the trailing empty string. With
    // code 26 "\r" and "\n" each end a line; with code 1000 "\r" is dropped. The body tags match
    // as <Body> and </body> but not in full capitals. Of 85 digits the first line keeps 79, and
    // the last six, "901234", go to the second.
    const struct
    {
        const char* name;
        // Literals such as "\x0B" "Da" are written in two parts because a hex escape would
        // otherwise swallow the following D and a as digits.
        CAPTURE_STORY story;
        Lines lines;
    } cases[] = {
        {"fractions of priority f", Coded("12{\n", 1000, 'f'), {"121/2" + kEnd, ""}},
        {"81 characters ending in a blank", Coded(std::string(80, 'A') + " B\n", 1000),
         {std::string(80, 'A') + " ", "B" + kEnd, ""}},
        {"repeated characters are squeezed", Coded(std::string(85, '-'), 1000), {std::string(79, '-')}},
        {"long word carries two characters", Coded(Digits(85), 1000), {Digits(79), Digits(85).substr(79)}},
        {"accent escape D a", Coded("\x0B" "Da\n", 38), {"\xE1" + kEnd, ""}},
        {"accent escape !", Coded("\x0B!\n", 38), {"\xA1" + kEnd, ""}},
        {"escape x y consumed", Coded("1\x0Bxy2", 38), {"12"}},
        {"carriage returns kept", Coded("A\r\nB", 26), {"A" + kEnd, kEnd, "B"}},
        {"carriage returns ignored", Coded("A\r\nB", 1000), {"A" + kEnd, "B"}},
        {"Spanish", Coded("[a]\n", 34, 'f'), {"\xF1" "a\xED" + kEnd, ""}},
        {"body only", Coded("skip<Body>\nin\n</body>lost\n", 116), {kEnd, "in" + kEnd}},
        {"body only in capitals", Coded("<BODY>\nin\n</BODY>\n", 116), {}},
        {"tab indents a paragraph", Coded("one\n\ttwo", 1000), {"one" + kEnd, "  two"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatOne(c.story), c.lines) << c.name;
}

TEST_F(WireStoryFormatTest, LongStoryStopsAtTheLineLimit)
{
    std::string text;
    for (int i = 0; i < 1200; ++i)
        text += "line\n";
    const std::vector<std::string> lines = FormatOne(Story(1, text));
    // 1200 line ends are cut to the 1024 lines that the buffer takes, and the last one is an
    // ordinary full line.
    ASSERT_EQ(lines.size(), 1024u);
    EXPECT_EQ(lines.back(), "line" + kEnd);
}

TEST_F(WireStoryFormatTest, EscapeCutAtAStorysEndLeavesTheNextStoryAlone)
{
    // The first story fills its block exactly and ends inside an escape.
    CAPTURE_STORY cut = Coded(std::string(251, 'x') + "\x0B" "D", 38);
    cut.bTerminate = false;
    CAPTURE_STORY next = Coded("a\n", 38);
    next.nSequence = 2;
    const auto formatted = Format({cut, next}, 1);
    ASSERT_EQ(formatted.size(), 2u);
    // Had the pending escape survived on the shared cursor, the leading "a" would have completed
    // it and come out as "\xE1", as in the accent case above.
    EXPECT_EQ(formatted[1], (std::vector<std::string>{"a" + kEnd, ""}));
}

TEST(WireLineTest, SqueezeAndSplit)
{
    // A run of blanks at the end disappears, a run of another character there shrinks to one, and
    // a run of blanks inside the line becomes a single blank.
    const struct
    {
        std::string in;
        std::string squeezed;
    } squeezes[] = {
        {"ab  ", "ab"}, {"ab---", "ab-"}, {"a   b c", "a b c"}, {"abc", "abc"},
    };
    for (const auto& c : squeezes)
    {
        std::string line = c.in;
        CWireStoryFile::SqueezeLine(line);
        EXPECT_EQ(line, c.squeezed) << c.in;
    }

    std::string line = "word " + std::string(80, 'x');
    std::string carry;
    // Just the first 81 of the 85 characters count: the break after the blank leaves 5 in the line
    // and carries 81 - 5 = 76.
    CWireStoryFile::SplitLine(line, carry, 81);
    EXPECT_EQ(line, "word ");
    EXPECT_EQ(carry, std::string(76, 'x'));
}

TEST(WireFormatOptionsTest, CodesAndExtensionChooseTheOptions)
{
    WIRE_BLOCK start{};
    // Four bytes are copied, the closing zero included. The version follows at offset 4 and the
    // format code at offset 6, both little-endian.
    std::memcpy(reinterpret_cast<uint8_t*>(&start) + kWireExtHeaderOffset, "EXT", 4);
    uint8_t* ext = reinterpret_cast<uint8_t*>(&start) + kWireExtHeaderOffset;
    WriteLittleEndian16(ext + 4, 1);
    WriteLittleEndian16(ext + 6, 0);
    WIRE_INDEX_RECORD record{};
    record.cPriority = '!';
    record.cCategory = 's';
    WIRE_FORMAT_OPTIONS options;
    CWireStoryFile::GetFormatOptions(options, record, start);
    EXPECT_FALSE(options.bParagraphIndent);
    EXPECT_TRUE(options.bMarkLineEnds); // code 0 turns it off, category s on again

    WriteLittleEndian16(ext + 4, 2); // another version: no extension
    record.cCategory = 'a';
    // Code 0 is still in the block and would turn the marks off; that they are on shows that the
    // code was not read.
    CWireStoryFile::GetFormatOptions(options, record, start);
    EXPECT_TRUE(options.bMarkLineEnds);
    WriteLittleEndian16(ext + 4, 1);
    WriteLittleEndian16(ext + 6, 80);
    CWireStoryFile::GetFormatOptions(options, record, start);
    EXPECT_TRUE(options.bTabExpansion);
    EXPECT_FALSE(options.bMarkParagraphBeforeIndent);
}

} // namespace
