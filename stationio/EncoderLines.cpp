/*
 * Renders a played item as the text an external encoder expects, one string per message.
 * RenderEncoderLines strips control characters from the fields and chooses the layout by format
 * number. The SXM format goes to RenderSxmMessage instead, which URL-encodes the item's own fields
 * and frames them with a length and a checksum.
 */
#include "stationio/EncoderLines.h"

#include "core/TextEncodings.h"

#include <fmt/printf.h>

#include <cstdlib>

namespace
{

std::string Cut36(const std::string& text)
{
    // Callers cut before encoding, so the limit counts bytes of the raw text and no escape
    // sequence is split.
    return text.substr(0, std::min<size_t>(text.size(), 36));
}

} // namespace

std::string RenderSxmMessage(const NOW_PLAYING_ITEM& item, const SXM_SETTINGS& sxm)
{
    const CTime& t = item.time;
    // Only the low 32 bits are kept, to fit the eight hex digits: 255 ends the event id with
    // 000000FF. Text that does not start with a number gives 0.
    const auto programId = static_cast<uint32_t>(std::strtoull(sxm.strProgramId.c_str(), nullptr, 10));
    std::string body = fmt::sprintf("event_id=%02d%02d%02d%08X", t.GetYear() % 100, t.GetMonth(), t.GetDay(), programId);
    body += "&artist=" + UrlEncode(Cut36(item.strArtist));
    body += "&song_title=" + UrlEncode(Cut36(item.strTitle));
    body += "&album=" + UrlEncode(Cut36(item.strAlbum));
    body += "&channel=" + UrlEncode(sxm.strChannel);
    body += "&program_id=" + UrlEncode(Cut36(sxm.strProgramId));
    body += fmt::sprintf("&duration=%d", item.nLengthSeconds);
    // The XOR of the body's bytes: a body of just AB would give 03. The cast to unsigned char
    // below keeps values above 7F to two hex digits.
    signed char checksum = 0;
    for (const char c : body)
        checksum = static_cast<signed char>(checksum ^ static_cast<signed char>(c));
    const char d = sxm.cDelimiter;
    // Length and checksum cover the body alone, so it must be finished by now, and the newline
    // below counts in neither. With | as delimiter, 98 bytes and checksum 03 give DM|098|03| and
    // then the body.
    std::string message = fmt::sprintf("DM%c%03d%c%02X%c%s", d, static_cast<int>(body.size()), d,
                                       static_cast<unsigned>(static_cast<unsigned char>(checksum)), d, body);
    if (sxm.bNewLineTerminator)
        message += '\n';
    return message;
}

std::vector<std::string> RenderEncoderLines(int32_t nFormat, const NOW_PLAYING_ITEM& item, const std::string& cutName,
                                            const SXM_SETTINGS& sxm)
{
    const std::string cut = StripControlCharacters(cutName);
    const std::string category = StripControlCharacters(item.strCategory);
    const std::string artist = StripControlCharacters(item.strArtist);
    const std::string title = StripControlCharacters(item.strTitle);
    const std::string ms = MinutesSecondsText(item.nLengthSeconds);
    const std::string hms = HoursMinutesSecondsText(item.nLengthSeconds);
    switch (nFormat)
    {
    case kEncoderANDO:
        return {fmt::sprintf("^%s~%s~%s~%s~%s|", title, artist, hms, category, cut)};
    case kEncoderAZTEC:
        return {fmt::sprintf("Artistname=%s\r\nSongtitle=%s\r\nDuration=%s\r\nBASIC=ERASER.BSS\r\n", artist, title, hms)};
    case kEncoderFTLTA:
        return {fmt::sprintf("%s~T~%s~%s~%s^", cut, ms, title, artist)};
    case kEncoderABACAST:
        return {fmt::sprintf("^%s~%s~%s~%s~%s~%s~%s|", title, StripControlCharacters(item.strTag1), hms, category, cut,
                             StripControlCharacters(item.strOutCue), StripControlCharacters(item.strIscii))};
    case kEncoderINOVONICS:
        // Two messages here, so a caller must send each element and not just the first.
        return {fmt::sprintf("DPS=%s - %s\r\n", title, artist), fmt::sprintf("TEXT=%s - %s\r\n", title, artist)};
    case kEncoderINOVONICS_DPS:
        return {fmt::sprintf("DPS=%s - %s\r\n", title, artist)};
    case kEncoderINOVONICS_TEXTONLY:
        return {fmt::sprintf("TEXT=%s - %s\r", title, artist)};
    case kEncoderABACAST2:
        return {fmt::sprintf("%s~%s~%s~%s~%s~%s~%s~%s~%s\r\n", title, artist, hms, category,
                             StripControlCharacters(item.strAlbum), StripControlCharacters(item.strYear),
                             StripControlCharacters(item.strIsrc), StripControlCharacters(item.strOutCue),
                             StripControlCharacters(item.strTag1))};
    case kEncoderSXM:
        return {RenderSxmMessage(item, sxm)};
    default:
        // A format number without a case of its own gets this general line, so the result is never
        // an empty list.
        return {fmt::sprintf("^%s~%s~%s~%s~%s|", cut, category, artist, title, ms)};
    }
}
