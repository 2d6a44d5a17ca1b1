// The broadcast cart and scot chunks, read in place of a missing tagged block when the station
// asks for it.

#include "audio/CAudioFileHeader.h"

#include "audio/MetadataText.h"

#include <algorithm>
#include <fmt/printf.h>

namespace
{
// Cart chunk fields: byte offsets within the chunk data and widths.
constexpr size_t kCartTitle = 4, kCartArtist = 68, kCartCategory = 260, kCartOutCue = 388;
constexpr size_t kCartTextWidth = 64;
constexpr size_t kCartStartDate = 452, kCartStartTime = 462, kCartEndDate = 470, kCartEndTime = 480;
constexpr size_t kCartDateWidth = 10, kCartTimeWidth = 8;
constexpr size_t kCartTagText = 2048;
// A 3000-byte chunk gives a tag text width of 3000 - 2050 = 950, so the text taken from offset
// 2048 stops two bytes before the end of the chunk.
constexpr uint32_t kCartTagTextEnd = 2050;
constexpr uint32_t kMaxCartTagText = 7999;

// Scot chunk fields.
constexpr uint32_t kScotReadLimit = 424;
constexpr size_t kScotTitle = 4, kScotTitleWidth = 43;
constexpr size_t kScotLength = 52, kScotLengthWidth = 5;
constexpr size_t kScotArtist = 267, kScotArtistWidth = 34;
constexpr size_t kScotYear = 301, kScotYearWidth = 4;
constexpr size_t kScotIntro = 335, kScotIntroWidth = 2;
constexpr int64_t kMaxScotCueMs = 600000;

// "year-month-day" and "hh-mm-ss" as the header's "month/day/year hh:mm:ss".
std::string CartDateTime(std::string_view date, std::string_view time)
{
    // "2024-03-15" with "14-05-09" becomes "03/15/2024 14:05:09". An empty part is left out, so a
    // time without a date starts with a blank.
    std::string text;
    if (!date.empty())
        text = fmt::sprintf("%s/%s/%s", Mid(date, 5, 2), Mid(date, 8, 2), Mid(date, 0, 4));
    if (!time.empty())
        text += fmt::sprintf(" %s:%s:%s", Mid(time, 0, 2), Mid(time, 3, 2), Mid(time, 6, 2));
    return text;
}

// The index must lie inside the field, as string_view's operator[] does no bounds check.
int Digit(std::string_view field, size_t index)
{
    return field[index] - '0';
}
} // namespace

void CAudioFileHeader::ReadCartChunk(const MMCKINFO& riff)
{
    MMCKINFO cart;
    cart.ckid = MakeFourCC("cart");
    if (FindChunk(cart, &riff, 0) != 0 || cart.cksize == 0)
        return;
    const std::string bytes = ReadChunkBytes(cart);
    // A short read gives up before the first assignment, so the header is not left half filled.
    if (bytes.size() != cart.cksize)
        return;
    Description = FixedText(bytes, kCartTitle, kCartTextWidth);
    Artist = FixedText(bytes, kCartArtist, kCartTextWidth);
    Category = FixedText(bytes, kCartCategory, kCartTextWidth);
    OutCue = FixedText(bytes, kCartOutCue, kCartTextWidth);
    StartDate = CartDateTime(FixedText(bytes, kCartStartDate, kCartDateWidth),
                             FixedText(bytes, kCartStartTime, kCartTimeWidth));
    StopDate = CartDateTime(FixedText(bytes, kCartEndDate, kCartDateWidth),
                            FixedText(bytes, kCartEndTime, kCartTimeWidth));
    // The sizes are unsigned: without this test a shorter chunk would wrap the subtraction round
    // to a huge width.
    if (cart.cksize > kCartTagTextEnd)
        Tag1 = FixedText(bytes, kCartTagText, std::min(cart.cksize - kCartTagTextEnd, kMaxCartTagText));
    // Reached only once the chunk was taken in. SettingsForReadsApart refuses reads on other
    // threads while these chunks are looked for, because such a read may write its file.
    m_bWriteBack = true;
}

void CAudioFileHeader::ReadScotChunk(const MMCKINFO& riff)
{
    MMCKINFO scot;
    scot.ckid = MakeFourCC("scot");
    if (FindChunk(scot, &riff, 0) != 0 || scot.cksize == 0)
        return;
    // The size is cut in a copy, and the short-read test below compares with that cut size. The
    // last field used ends at byte 337, well within the limit.
    MMCKINFO limited = scot;
    limited.cksize = std::min(scot.cksize, kScotReadLimit);
    const std::string bytes = ReadChunkBytes(limited);
    if (bytes.size() != limited.cksize)
        return;
    // A chunk too short for a field leaves that field alone.
    if (bytes.size() > kScotTitle)
        Description = TrimTrailingBlanks(FixedText(bytes, kScotTitle, kScotTitleWidth));
    if (bytes.size() > kScotArtist)
        Artist = TrimTrailingBlanks(FixedText(bytes, kScotArtist, kScotArtistWidth));
    if (bytes.size() > kScotYear)
        Year = TrimTrailingBlanks(FixedText(bytes, kScotYear, kScotYearWidth));

    // The digits are indexed directly, so the whole field must be there (57 bytes), not just its
    // start as for the texts above.
    if (bytes.size() >= kScotLength + kScotLengthWidth)
    {
        // "mm:ss": the out cue starts that long before the end of the file.
        const std::string_view field(bytes.data() + kScotLength, kScotLengthWidth);
        // "03:25" gives 3 * 60000 + 25 * 1000 = 205000; index 2, the separator, is skipped.
        const int64_t lengthMs = (Digit(field, 0) * 10 + Digit(field, 1)) * 60000 +
                                 (Digit(field, 3) * 10 + Digit(field, 4)) * 1000;
        // LengthInMS must be set by now. A file of 210500 ms leaves 5500 ms, shown as "5.500"; a
        // result of zero, below zero or above ten minutes leaves the outro fields as they were.
        const int64_t outro = static_cast<int32_t>(LengthInMS & 0xFFFFFFFF) - lengthMs;
        if (outro > 0 && outro <= kMaxScotCueMs)
        {
            OutroMs = static_cast<int32_t>(outro);
            OutroTime = fmt::sprintf("%d.%03d", OutroMs / 1000, OutroMs % 1000);
            OutroType = kFadeEndOfMusic;
            OutroFade = "EOM";
        }
    }
    if (bytes.size() >= kScotIntro + kScotIntroWidth)
    {
        // The field holds whole seconds: "12" gives an IntroMs of 12000 and the text "12", with no
        // fraction to show.
        const int64_t intro = LeadingDecimal(std::string_view(bytes).substr(kScotIntro, kScotIntroWidth)) * 1000;
        if (intro > 0 && intro <= kMaxScotCueMs)
        {
            IntroMs = static_cast<int32_t>(intro);
            IntroTime = fmt::sprintf("%d", IntroMs / 1000);
            IntroType = kFadeEndOfMusic;
            IntroFade = "EOM";
        }
    }
    m_bWriteBack = true;
}
