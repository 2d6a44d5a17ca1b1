/*
 * Builds ID3v2.4 tags field by field and sends each as one UDP datagram. A new message has both
 * frame groups off, so the caller switches core or comment on before the matching setters accept
 * text. Create then turns the fields into bytes, which send and messageBytes only read, so a field
 * set later goes out only after another create. Failing calls return 0 through Fail, which also
 * writes a line to the one error-log stream that the messages share.
 */
#include "stationio/HdRadioPsd.h"

#include "stationio/CMyAsyncSocket.h"

#include <string>

struct HDR_PSD_MSG
{
    bool bCore = false;
    bool bComment = false;
    std::string strTitle;
    std::string strArtist;
    std::string strAlbum;
    std::string strCommentDescription;
    std::string strComment;
    std::string bytes; // made by create
};

namespace
{

FILE* g_pErrorLog = nullptr; // the error log's stream; none when off

int Fail(const char* what)
{
    if (g_pErrorLog)
        std::fprintf(g_pErrorLog, "PSD: %s\n", what);
    return 0;
}

std::string SyncSafe(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 7)
        bytes[static_cast<size_t>(i)] = static_cast<char>(value & 0x7F);
    return bytes;
}

// The size counts the content only, not the ten bytes of id, size and flags. Exactly four
// characters of id are copied, so it must have that many.
std::string Frame(const char* id, const std::string& content)
{
    return std::string(id, 4) + SyncSafe(static_cast<uint32_t>(content.size())) + std::string(2, '\0') + content;
}

constexpr char kUtf8 = 3;

} // namespace

int hdr_psdgen_enableErrorLog(int bEnable, FILE* pStream)
{
    // The stream remains the caller's and is never closed here; it must stay open until logging is
    // switched off.
    g_pErrorLog = bEnable ? pStream : nullptr;
    return 1;
}

int hdr_psdgen_allocPsdMsg(HDR_PSD_MSG** ppMsg)
{
    if (!ppMsg)
        return Fail("no message handle");
    *ppMsg = new HDR_PSD_MSG;
    return 1;
}

int hdr_psdgen_enablePsdCore(HDR_PSD_MSG* pMsg, int bEnable)
{
    if (!pMsg)
        return Fail("no message");
    // Switching a group off keeps its texts but makes create leave its frames out.
    pMsg->bCore = bEnable != 0;
    return 1;
}

int hdr_psdgen_enablePsdComment(HDR_PSD_MSG* pMsg, int bEnable)
{
    if (!pMsg)
        return Fail("no message");
    pMsg->bComment = bEnable != 0;
    return 1;
}

int hdr_psdgen_setPsdTitle(HDR_PSD_MSG* pMsg, const char* text)
{
    if (!pMsg || !text || !pMsg->bCore)
        return Fail("title without core frames");
    pMsg->strTitle = text;
    return 1;
}

int hdr_psdgen_setPsdArtist(HDR_PSD_MSG* pMsg, const char* text)
{
    if (!pMsg || !text || !pMsg->bCore)
        return Fail("artist without core frames");
    pMsg->strArtist = text;
    return 1;
}

int hdr_psdgen_setPsdAlbum(HDR_PSD_MSG* pMsg, const char* text)
{
    if (!pMsg || !text || !pMsg->bCore)
        return Fail("album without core frames");
    pMsg->strAlbum = text;
    return 1;
}

int hdr_psdgen_setPsdComment(HDR_PSD_MSG* pMsg, const char* description, const char* text)
{
    if (!pMsg || !description || !text || !pMsg->bComment)
        return Fail("comment without comment frame");
    pMsg->strCommentDescription = description;
    pMsg->strComment = text;
    return 1;
}

int hdr_psdgen_fprintPsdMsg(HDR_PSD_MSG* pMsg, FILE* pStream, int /*bVerbose*/)
{
    if (pMsg && pStream)
        std::fprintf(pStream, "PSD title \"%s\" artist \"%s\" album \"%s\" comment \"%s\"\n", pMsg->strTitle.c_str(),
                     pMsg->strArtist.c_str(), pMsg->strAlbum.c_str(), pMsg->strCommentDescription.c_str());
    return 1;
}

int hdr_psdgen_createPsdMsg(HDR_PSD_MSG* pMsg, uint16_t contentId)
{
    if (!pMsg)
        return Fail("no message");
    std::string frames;
    if (pMsg->bCore)
    {
        frames += Frame("TIT2", kUtf8 + pMsg->strTitle);
        frames += Frame("TPE1", kUtf8 + pMsg->strArtist);
        frames += Frame("TALB", kUtf8 + pMsg->strAlbum);
    }
    // The zero byte ends the description; without it a reader could not tell where the text
    // begins.
    if (pMsg->bComment)
        frames += Frame("COMM", kUtf8 + std::string("eng") + pMsg->strCommentDescription + '\0' + pMsg->strComment);
    // High byte first: 0x0102 gives 01 02. Assigning instead of appending lets create run again on
    // the same message.
    pMsg->bytes = std::string{static_cast<char>(contentId >> 8), static_cast<char>(contentId & 0xFF)};
    // The explicit length 6 keeps the two zero bytes after the version, which a plain C string
    // would lose.
    pMsg->bytes += std::string("ID3\x04\x00\x00", 6) + SyncSafe(static_cast<uint32_t>(frames.size())) + frames;
    return 1;
}

int hdr_psdgen_sendPsdMsg(HDR_PSD_MSG* pMsg, const char* address, int port, int /*flags*/)
{
    // Empty bytes mean that create has not run: even without frames it stores the content id and
    // the tag header.
    if (!pMsg || pMsg->bytes.empty() || !address || port <= 0 || port > 65535)
        return Fail("nothing to send, or no importer");
    CMyAsyncSocket::SendUdpDatagram(address, port, pMsg->bytes);
    return 1;
}

int hdr_psdgen_deletePsdMsg(HDR_PSD_MSG* pMsg)
{
    delete pMsg;
    return 1;
}

std::string hdr_psdgen_messageBytes(const HDR_PSD_MSG* pMsg)
{
    return pMsg ? pMsg->bytes : std::string();
}
