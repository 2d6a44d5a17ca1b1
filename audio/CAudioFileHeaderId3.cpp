// The ID3v2 frames that a compressed file's metadata is taken from when it has no sidecar.

#include "audio/CAudioFileHeader.h"

#include "audio/MetadataText.h"

#include <cstring>
#include <fmt/printf.h>

namespace
{
// Fills header fields from the frames of an ID3v2 tag. ApplyId3Frames receives the tag's bytes
// without the ten-byte tag header and looks up one frame after another, each kind with a search
// from the front, so the order of frames of different kinds does not matter. FindId3Frame does the
// stepping from frame to frame, and the text and user-text lookups build on it. A field whose
// frame is missing keeps the value it had.
constexpr size_t kFrameHeader = 10;
// The length is given because the string ends in a NUL that must be part of it; without it the
// view would stop at "XMP".
constexpr std::string_view kXmpOwner("XMP\0", 4);

uint32_t FrameSize(const uint8_t* bytes, bool bSyncsafe)
{
    // A syncsafe size carries seven bits in each byte: 00 00 02 01 is 2 * 128 + 1 = 257, where the
    // plain form below reads 513. Taking the wrong form makes the walk land in the middle of a
    // frame.
    if (bSyncsafe)
        return (static_cast<uint32_t>(bytes[0]) << 21) | (static_cast<uint32_t>(bytes[1]) << 14) |
               (static_cast<uint32_t>(bytes[2]) << 7) | bytes[3];
    return (static_cast<uint32_t>(bytes[0]) << 24) | (static_cast<uint32_t>(bytes[1]) << 16) |
           (static_cast<uint32_t>(bytes[2]) << 8) | bytes[3];
}

std::string_view Bytes(std::span<const uint8_t> tag, size_t offset, size_t length)
{
    return {reinterpret_cast<const char*>(tag.data()) + offset, length};
}

// A frame's text: its data up to the first NUL.
std::string TextOf(std::string_view data)
{
    return std::string(data.substr(0, data.find('\0')));
}

// On false the text is left as it was. ApplyId3Frames reuses one string for all its lookups, so
// the result must be checked before the text is used.
bool FindFrameText(std::span<const uint8_t> tag, std::string_view id, bool bSyncsafe, std::string& text)
{
    size_t offset = 0, length = 0;
    if (!CAudioFileHeader::FindId3Frame(tag, 0, id, bSyncsafe, offset, length))
        return false;
    text = TextOf(Bytes(tag, offset, length));
    return true;
}

constexpr size_t kNotFound = std::string_view::npos;

size_t FindAfter(std::string_view text, size_t previous, char c)
{
    // A missing separator makes all later ones missing too. Without the test, npos + 1 would wrap
    // to 0 and the search would start again at the front.
    return previous == kNotFound ? kNotFound : text.find(c, previous + 1);
}

// The two-digit number right after a separator; 0 when the separator is missing.
int TwoDigitsAfter(std::string_view text, size_t separator)
{
    return separator == kNotFound ? 0 : static_cast<int>(LeadingDecimal(Mid(text, separator + 1, 2)));
}

// "year-month-day" 'T' "hh:mm:ss" as the header's "month/day/year hh:mm:ss".
std::string KillDateToStopDate(std::string_view value)
{
    // Each separator is searched for behind the one before it. "2024-03-05T14:07:09" becomes
    // "03/05/2024 14:07:09"; a bare "2024-03-05" has no 'T', so its time becomes 00:00:00.
    const size_t dash1 = value.find('-');
    const size_t dash2 = FindAfter(value, dash1, '-');
    const size_t t = FindAfter(value, dash2, 'T');
    const size_t colon1 = FindAfter(value, t, ':');
    const size_t colon2 = FindAfter(value, colon1, ':');
    const auto year = static_cast<int>(LeadingDecimal(Mid(value, 0, 4)));
    return fmt::sprintf("%02d/%02d/%04d %02d:%02d:%02d", TwoDigitsAfter(value, dash1),
                        TwoDigitsAfter(value, dash2), year, TwoDigitsAfter(value, t),
                        TwoDigitsAfter(value, colon1), TwoDigitsAfter(value, colon2));
}
} // namespace

bool CAudioFileHeader::FindId3Frame(std::span<const uint8_t> tag, size_t start, std::string_view id,
                                    bool bSyncsafe, size_t& dataOffset, size_t& dataLength)
{
    // The offset is compared first so that the unsigned subtraction cannot wrap. Fewer than ten
    // remaining bytes cannot hold a frame header and end the walk.
    for (size_t offset = start; offset < tag.size() && tag.size() - offset >= kFrameHeader;)
    {
        const uint8_t* frame = tag.data() + offset;
        // The header is four id bytes, four size bytes and two flag bytes. The size does not count
        // the header itself, hence the extra ten in every step.
        const uint32_t size = FrameSize(frame + 4, bSyncsafe);
        // A frame that claims more than the tag holds ends the frames.
        if (size > tag.size() - offset - kFrameHeader)
            return false;
        // The length test protects memcmp, which reads four bytes of the id.
        if (id.size() == 4 && std::memcmp(frame, id.data(), 4) == 0)
        {
            dataOffset = offset + kFrameHeader;
            dataLength = size;
            // Text frames start with an encoding byte; the text is taken as single bytes.
            if (id[0] == 'T' && dataLength > 0)
            {
                // Offset and length move together, so their sum is still the end of the frame. A
                // "TIT2" frame of size 6 yields 5 bytes of text, starting 11 bytes after the
                // frame's start.
                ++dataOffset;
                --dataLength;
            }
            return true;
        }
        offset += kFrameHeader + size;
    }
    return false;
}

bool CAudioFileHeader::FindId3UserText(std::span<const uint8_t> tag, std::string_view description,
                                       bool bSyncsafe, std::string& value)
{
    size_t offset = 0, length = 0;
    // Several TXXX frames may be present, told apart by their description. Offset plus length is
    // the start of the next frame, so the search goes on right behind the one just examined.
    for (size_t start = 0; FindId3Frame(tag, start, "TXXX", bSyncsafe, offset, length); start = offset + length)
    {
        const std::string_view data = Bytes(tag, offset, length);
        if (data.substr(0, description.size()) == description)
        {
            // The extra one skips the NUL between description and value: "AudioVAULT/Category" has
            // 19 characters, so its value begins at index 20.
            value = TextOf(Mid(data, description.size() + 1, std::string_view::npos));
            return true;
        }
    }
    return false;
}

void CAudioFileHeader::ApplyId3Frames(std::span<const uint8_t> tag, bool bSyncsafe)
{
    std::string text;
    if (FindFrameText(tag, "TIT2", bSyncsafe, text))
        Description = text;
    if (FindId3UserText(tag, "AudioVAULT/KillDate", bSyncsafe, text))
        StopDate = KillDateToStopDate(text);
    if (FindId3UserText(tag, "AudioVAULT/Category", bSyncsafe, text))
        Category = text;
    // TLEN holds the length as decimal text in milliseconds, the unit of LengthInMS.
    if (FindFrameText(tag, "TLEN", bSyncsafe, text))
        LengthInMS = LeadingDecimal(text);
    if (FindFrameText(tag, "TCOM", bSyncsafe, text))
        Artist = text;
    if (FindFrameText(tag, "TYER", bSyncsafe, text))
        Year = text;
    size_t offset = 0, length = 0;
    // PRIV frames belong to different owners, so the walk continues until the owner matches. The
    // NUL within kXmpOwner keeps a longer owner name that starts with "XMP" from matching.
    for (size_t start = 0; FindId3Frame(tag, start, "PRIV", bSyncsafe, offset, length); start = offset + length)
    {
        const std::string_view data = Bytes(tag, offset, length);
        if (data.substr(0, kXmpOwner.size()) == kXmpOwner)
        {
            Tag1 = TextOf(data.substr(kXmpOwner.size()));
            break;
        }
    }
}
