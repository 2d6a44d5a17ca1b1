/*
 * Renders one now-playing item as text in the layout the deck settings choose and delivers it to a
 * local, FTP or HTTP target. Write runs the whole path: FileName builds the target from the item's
 * own time, Render builds the text, and WriteFile picks the transport from the start of the path.
 * The text helpers differ in what they escape, because CDATA sections and element content break on
 * different characters. No state is kept between calls, and a failed write comes back as false
 * without a retry.
 */
#include "stationio/CNowPlayingFileOutput.h"

#include "core/files/CFTPFile.h"
#include "core/Windows1252.h"

#include <curl/curl.h>
#include <fmt/printf.h>

#include <strings.h>

namespace
{

constexpr size_t kOffsetBuffer = 301; // the record, its terminator and one spare character

// The lead byte's high bits give each sequence's length, and the bytes after it must have the form
// 10xxxxxx. A Windows-1252 "é" (0xE9) followed by two plain letters announces three bytes, finds a
// letter where a continuation belongs, and fails. An empty text passes.
bool IsValidUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const auto c = static_cast<unsigned char>(text[i]);
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

std::string AsUtf8(const std::string& text)
{
    const std::string clean = StripControlCharacters(text);
    // One bad sequence has the whole text read as Windows-1252, including parts that were valid
    // UTF-8.
    return IsValidUtf8(clean) ? clean : Windows1252ToUtf8(clean);
}

bool IsHttpPath(const std::string& path)
{
    return ::strncasecmp(path.c_str(), "http://", 7) == 0 || ::strncasecmp(path.c_str(), "https://", 8) == 0;
}

struct UploadSource
{
    const std::string* pText;
    size_t offset = 0;
};

// Hands libcurl the next piece and moves offset past it; 0 at the end means no more. The source
// only points at the text, which must outlive the transfer.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* context)
{
    auto* source = static_cast<UploadSource*>(context);
    const size_t n = std::min(size * count, source->pText->size() - source->offset);
    source->pText->copy(buffer, n, source->offset);
    source->offset += n;
    return n;
}

// Claims the whole block as handled, since a smaller count would make libcurl abort the transfer.
size_t DropAnswer(char*, size_t size, size_t count, void*) { return size * count; }

// An HTTP path takes the file with a PUT; the server's certificate is checked.
bool PutHttpFile(const std::string& url, const std::string& bytes)
{
    CURL* pCurl = curl_easy_init();
    if (!pCurl)
        return false;
    UploadSource source{&bytes};
    curl_easy_setopt(pCurl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(pCurl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(pCurl, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(pCurl, CURLOPT_READDATA, &source);
    curl_easy_setopt(pCurl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, DropAnswer);
    curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(pCurl, CURLOPT_TIMEOUT, 30L);
    // An answer of 400 or above then fails the transfer; otherwise a refused upload would count as
    // written.
    curl_easy_setopt(pCurl, CURLOPT_FAILONERROR, 1L);
    const CURLcode result = curl_easy_perform(pCurl);
    curl_easy_cleanup(pCurl);
    return result == CURLE_OK;
}

std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

std::string CNowPlayingFileOutput::OffsetDuration(int seconds)
{
    // 3725 gives "01:02:05", 245 gives "   04:05" and 7 gives "      07", each 8 characters wide
    // so that the right edges line up.
    if (seconds >= 3600)
        return fmt::sprintf("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    if (seconds >= 60)
        return fmt::sprintf("   %02d:%02d", seconds / 60, seconds % 60);
    return fmt::sprintf("      %02d", seconds);
}

std::string CNowPlayingFileOutput::OffsetRecord(const NOW_PLAYING_DECK_SETTINGS& deck, const NOW_PLAYING_ITEM& item,
                                                const std::string& cutName)
{
    // The fields are laid into the whole buffer, so a long last field may run over the place
    // the blank record keeps for its terminator; the record then ends after that field's text.
    std::string record(kOffsetBuffer, ' ');
    const std::string fields[kOffsetFields] = {cutName,    item.strCategory, OffsetDuration(item.nLengthSeconds),
                                               item.strTitle, item.strArtist, item.strAlbum};
    for (int i = 0; i < kOffsetFields; ++i)
    {
        const auto offset = static_cast<size_t>(deck.offsets[i]);
        // Offset 0 leaves the field out. An offset past the buffer must stop here, or the
        // subtraction below would wrap around.
        if (offset == 0 || offset >= kOffsetBuffer)
            continue;
        const std::string text = StripControlCharacters(fields[i]);
        // The smallest of text, width and remaining room counts: a 40-character title at offset
        // 290 with width 30 is cut to 11. Replacing count characters with count keeps the record's
        // length, so later offsets stay true; where fields overlap, the later one overwrites.
        const size_t count = std::min({text.size(), static_cast<size_t>(deck.widths[i]), kOffsetBuffer - offset});
        record.replace(offset, count, text, 0, count);
    }
    const size_t last = record.find_last_not_of(' ');
    if (last == std::string::npos)
        return std::string(298, ' ') + "\n\r";
    return record.substr(0, last + 1) + "\n\r";
}

std::string CNowPlayingFileOutput::Utf8Text(const std::string& text)
{
    return AsUtf8(text);
}

std::string CNowPlayingFileOutput::CdataText(const std::string& text)
{
    std::string out = AsUtf8(text);
    // "a]]>b" becomes "a]]]]><![CDATA[>b": the first section ends after "]]" and a new one starts
    // with ">". The replacement is 15 characters long, so the search goes on at "b" and does not
    // look at the inserted text again.
    for (size_t at = out.find("]]>"); at != std::string::npos; at = out.find("]]>", at + 15))
        out.replace(at, 3, "]]]]><![CDATA[>");
    return out;
}

std::string CNowPlayingFileOutput::XmlText(const std::string& text)
{
    std::string out;
    for (const char c : AsUtf8(text))
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string CNowPlayingFileOutput::Render(const NOW_PLAYING_DECK_SETTINGS& deck, const NOW_PLAYING_ITEM& item,
                                          const std::string& cutName)
{
    // A format without a case of its own gets the Offset record. The first layout's duration has
    // no hours, so 3725 seconds gives 62:05, and its affiliate id stands outside CDATA, hence
    // XmlText.
    switch (deck.nFileFormat)
    {
    case kFileSecureNet:
        return fmt::sprintf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<NowPlaying>\n"
                            "  <Current>\n"
                            "\t<AffiliateID>%s</AffiliateID>\n"
                            "\t<Artist><![CDATA[%s]]></Artist>\n"
                            "\t<Title><![CDATA[%s]]></Title>\n"
                            "\t<Album><![CDATA[%s]]></Album>\n"
                            "\t<Duration>%0d:%02d</Duration>\n"
                            "\t<Category><![CDATA[%s]]></Category>\n"
                            "\t<RecordLabel><![CDATA[%s]]></RecordLabel>\n"
                            "\t<ISRC><![CDATA[%s]]></ISRC>\n"
                            "  </Current>\n"
                            "</NowPlaying>\n",
                            XmlText(deck.strAffiliateId), CdataText(item.strArtist), CdataText(item.strTitle),
                            CdataText(item.strAlbum), item.nLengthSeconds / 60, item.nLengthSeconds % 60,
                            CdataText(item.strCategory), CdataText(item.strOutCue), CdataText(item.strIsrc));
    case kFileOrban:
        return fmt::sprintf("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "  <event>\n"
                            "\t<Artist><![CDATA[%s]]></Artist>\n"
                            "\t<Title><![CDATA[%s]]></Title>\n"
                            "  </event>\n",
                            CdataText(item.strArtist), CdataText(item.strTitle));
    case kFileStreamMyStation:
        return fmt::sprintf("%s - %s", StripControlCharacters(item.strArtist), StripControlCharacters(item.strTitle));
    default:
        return OffsetRecord(deck, item, cutName);
    }
}

std::string CNowPlayingFileOutput::FileName(const NOW_PLAYING_DECK_SETTINGS& deck, const CTime& t)
{
    // Path and name are joined as they are, so the path must bring its own closing separator.
    if (!deck.bPrependTime)
        return deck.strFilePath + deck.strFileName;
    return fmt::sprintf("%s%04d-%02d-%02d-%02d-%02d-%02d-%s", deck.strFilePath, t.GetYear(), t.GetMonth(), t.GetDay(),
                        t.GetHour(), t.GetMinute(), t.GetSecond(), deck.strFileName);
}

bool CNowPlayingFileOutput::WriteFile(const std::string& path, const std::string& text)
{
    // This way bypasses the file class and its text mode, so the line ends are converted here.
    if (IsHttpPath(path))
        return PutHttpFile(path, WithCrLf(text));
    CFTPFile file;
    if (!file.Open(path, CFile::modeWrite | CFile::modeCreate | CFile::typeText))
        return false;
    file.WriteString(text);
    // An FTP upload happens on close, so its failure shows only in this result.
    return file.CloseWithResult();
}

bool CNowPlayingFileOutput::Write(const NOW_PLAYING_DECK_SETTINGS& deck, const NOW_PLAYING_ITEM& item,
                                  const std::string& cutName)
{
    return WriteFile(FileName(deck, item.time), Render(deck, item, cutName));
}
