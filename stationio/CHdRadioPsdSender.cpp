/*
 * Turns an audio file's header into an HD Radio program-service message and sends it through the
 * hdr_psdgen library. The category lists decide first whether the file is announced at all. The
 * title, artist and album then go out as UTF-8 text, and the category travels in a small XML
 * comment. The settings and name lists are only read after construction.
 */
#include "stationio/CHdRadioPsdSender.h"

#include "audio/CAudioFileHeader.h"
#include "stationio/CNowPlayingFileOutput.h"
#include "stationio/HdRadioPsd.h"

#include <fmt/printf.h>

#include <algorithm>
#include <strings.h>

namespace
{

// An entry ends at the next comma; a list that starts with a comma is one entry.
bool ListHolds(const std::string& list, const std::string& category)
{
    if (!list.empty() && list.front() == ',')
        return ::strcasecmp(list.c_str(), category.c_str()) == 0;
    // Entries are compared without trimming, so a space after a comma belongs to the next entry.
    // The loop also runs when start equals the size, so "A," has a second, empty entry that
    // matches an empty category.
    size_t start = 0;
    while (start <= list.size())
    {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos)
            comma = list.size();
        if (::strcasecmp(list.substr(start, comma - start).c_str(), category.c_str()) == 0)
            return true;
        start = comma + 1;
    }
    return false;
}

std::string Commas(std::string text)
{
    std::replace(text.begin(), text.end(), '_', ',');
    return text;
}

// The text frames are marked UTF-8; headers hold Windows-1252.
std::string FrameText(const std::string& text)
{
    return Commas(CNowPlayingFileOutput::Utf8Text(text));
}

} // namespace

// A non-empty excluded list decides alone and the included list is then not consulted: with NEWS
// excluded and MUSIC included, SPORTS is still sent.
bool CHdRadioPsdSender::IsCategorySent(const std::string& category) const
{
    if (!m_settings.strCategoriesExcluded.empty())
        return !ListHolds(m_settings.strCategoriesExcluded, category);
    if (!m_settings.strCategoriesIncluded.empty())
        return ListHolds(m_settings.strCategoriesIncluded, category);
    return true;
}

// The two name lists are parallel, matched by index, and the first match wins. If the status list
// is too short for that index, the header's own status is used.
std::string CHdRadioPsdSender::CategoryName(const CAudioFileHeader& header) const
{
    for (size_t i = 0; i < m_categoryNames.size(); ++i)
        if (::strcasecmp(m_categoryNames[i].c_str(), header.Category.c_str()) == 0)
            return i < m_statusNames.size() ? m_statusNames[i] : header.Status;
    return header.Status;
}

// The name look-up uses the category as stored; only the printed text has underscores turned into
// commas, so Soft_Rock appears as Soft,Rock.
std::string CHdRadioPsdSender::CommentDescription(const CAudioFileHeader& header) const
{
    return fmt::sprintf("<RRS v=\"%s\"><cat name=\"%s\">%s</cat></RRS>", CNowPlayingFileOutput::XmlText(m_settings.strVersion),
                        CNowPlayingFileOutput::XmlText(CategoryName(header)),
                        CNowPlayingFileOutput::XmlText(Commas(header.Category)));
}

// Failures are not reported to the caller. The comma operator discards the result of printing the
// message, so that step cannot stop the send.
void CHdRadioPsdSender::SendHdRadioPsd(const CAudioFileHeader& header)
{
    if (!m_settings.bMasterEnable || !IsCategorySent(header.Category))
        return;
    hdr_psdgen_enableErrorLog(1, stdout);
    HDR_PSD_MSG* pMsg = nullptr;
    if (hdr_psdgen_allocPsdMsg(&pMsg) != 1)
        return;
    const std::string address = m_settings.strAddress.substr(0, 63);
    const std::string description = CommentDescription(header);
    // Each step runs only when the one before succeeded; the message goes in every case.
    const bool bSent = hdr_psdgen_enablePsdCore(pMsg, 1) == 1 && hdr_psdgen_enablePsdComment(pMsg, 1) == 1 &&
                       hdr_psdgen_setPsdTitle(pMsg, FrameText(header.Description).c_str()) == 1 &&
                       hdr_psdgen_setPsdArtist(pMsg, FrameText(header.Artist).c_str()) == 1 &&
                       hdr_psdgen_setPsdAlbum(pMsg, FrameText(header.Album).c_str()) == 1 &&
                       hdr_psdgen_setPsdComment(pMsg, description.c_str(), ">ZEVI IS ON THE AIR<") == 1 &&
                       (hdr_psdgen_fprintPsdMsg(pMsg, stdout, 1), true) &&
                       hdr_psdgen_createPsdMsg(pMsg, static_cast<uint16_t>(m_settings.nContentId)) == 1 &&
                       hdr_psdgen_sendPsdMsg(pMsg, address.c_str(), m_settings.nPort, 0) == 1;
    (void)bSent;
    hdr_psdgen_deletePsdMsg(pMsg);
}
