// The audio player's script files and the list columns read from a cut's comment.

#include "players/AudioPlayerScript.h"

#include "audio/CAudioObject.h"
#include "audio/CMmioFile.h"
#include "audio/CommentTags.h"
#include "core/CFileString.h"
#include "core/TextEncodings.h"
#include "core/CTextFileHeader.h"
#include "platform/PathMap.h"
#include "players/CQVCartModel.h"

#include <cstdio>
#include <vector>

namespace AudioPlayerScript
{
namespace
{
// Script text and list rows are converted into each other here, and script documents are read and
// written. AppendScriptEntry takes the path out of its brackets, splits it with RowFromEntry,
// probes the file and fills further columns from its comment; ScriptEntries goes the other way.
// ReadDocument separates a header from the text, DocumentBytes joins the two again, and
// WriteReplacing puts finished bytes on disk.
constexpr uint32_t kCommentSize = 20000;
// The tags of the metadata block in their fixed order; a value runs to the next tag.
constexpr const char* kTagOrder[] = {"DESC", "OUTC", "LPLD", "TPLD", "SAVD", "CATG", "STAT", "ARST",
                                     "STRT", "STOP", "INTM", "OTTM", "INFD", "OTFD", "CDAT"};

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string TagValue(const std::string& block, size_t nTag)
{
    // The closing tag is the next one in kTagOrder, so nTag may be at most 13, one short of the
    // last entry. For 0 the value lies between ZELKDESC: and ZELKOUTC:.
    return CommentTagValue(block, std::string("ZELK") + kTagOrder[nTag] + ":",
                           std::string("ZELK") + kTagOrder[nTag + 1] + ":", CommentTagEnd::Empty);
}

size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("\\/");
}
} // namespace

void ReadCommentColumns(const std::string& path, WAVE_LIST_ROW& row)
{
    // The zero fill makes the comment an empty string when the file can't be opened.
    std::vector<char> buffer(kCommentSize, 0);
    CMmioFile file;
    // A failed read may have left bytes behind; a zero in front makes them read as no comment.
    if (file.Open(path) && !file.ReadInfoChunk("ICMT", buffer.data(), kCommentSize))
        buffer[0] = 0;
    file.Close();
    CommentColumns(buffer.data(), row);
}

void CommentColumns(const std::string& comment, WAVE_LIST_ROW& row)
{
    const size_t begin = comment.find("ZELKBEGN");
    const size_t end = comment.find("ZELKENDL");
    // Both markers must be there and in order, otherwise the row keeps the columns it came with.
    if (begin == std::string::npos || end == std::string::npos || end <= begin)
        return;
    const std::string block = comment.substr(begin, end - begin);
    row.columns[1] = TagValue(block, 0); // DESC
    row.columns[2] = TagValue(block, 1); // OUTC
    row.columns[4] = TagValue(block, 7); // ARST
}

WAVE_LIST_ROW RowFromEntry(const std::string& entry)
{
    const std::string path = Trim(entry);
    WAVE_LIST_ROW row;
    const size_t nSlash = LastSeparator(path);
    const size_t nDot = path.rfind('.');
    const size_t nNameStart = nSlash == std::string::npos ? 0 : nSlash + 1;
    // A dot in a folder name doesn't count: "/a.b/spot.mp3" gives "spot" and ".mp3", while in
    // "/a.b/spot" the last dot lies before the name starts at 5, so name and extension stay empty.
    if (nDot != std::string::npos && nDot >= nNameStart)
    {
        row.columns[0] = path.substr(nNameStart, nDot - nNameStart);
        row.strExtension = path.substr(nDot);
    }
    // The closing separator is kept, so folder, name and extension can simply be strung together
    // again.
    row.columns[3] = nSlash == std::string::npos ? std::string() : path.substr(0, nSlash + 1);
    return row;
}

bool ReadNextBracketedEntry(const std::string& data, size_t& pos, std::string& text)
{
    const size_t open = data.find('[', pos);
    const size_t close = open == std::string::npos ? std::string::npos : data.find(']', open);
    if (close == std::string::npos)
    {
        // substr throws when the start lies beyond the end, hence the min.
        text = data.substr(std::min(pos, data.size()));
        pos = data.size();
        return false;
    }
    // The text starts at pos, not at the bracket, so anything in front comes along: "ab[x]cd"
    // first gives "ab[x]" and moves pos to 5, then the next call returns false with "cd".
    text = data.substr(pos, close + 1 - pos);
    pos = close + 1;
    return true;
}

std::string HeaderBlock(const std::string& slug)
{
    return "KT32_SCRIPT1\r\nFILESLUG:" + slug +
           "\r\nFILECATG:\r\nFILEWHOM:\r\nFILEWRIT:\r\nFILEDATE:\r\nFILESHOW:\r\nFILETIME:\r\nFILENEXT:\r\n\r\n"
           "AudioPlayer Script File\r\n=======================\r\n\r\n";
}

bool WriteReplacing(const std::string& path, const std::string& bytes)
{
    // The temporary file sits beside the target, so the rename stays within one folder.
    const std::string temporary = path + ".$$$";
    CFileString file;
    if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    bool bWritten = true;
    try
    {
        file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
        file.Flush();
    }
    catch (...)
    {
        // Swallowing the exception lets a failed write still reach the close and the removal of
        // the temporary file.
        bWritten = false;
    }
    file.Close();
    if (bWritten && ::rename(ResolvePath(temporary).c_str(), ResolvePath(path).c_str()) == 0)
        return true;
    std::remove(ResolvePath(temporary).c_str());
    return false;
}

bool ReadDocument(const std::string& path, CTextFileHeader& header, bool& bHasHeader, std::string& text)
{
    // The header is cleared before the open, so a failed read leaves no fields of an earlier
    // script; text is not touched in that case.
    header.Clear();
    bHasHeader = CTextFileHeader::HasHeader(path);
    CFileString file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return false;
    if (bHasHeader)
        header.ReadFromFile(file);
    // This depends on the header having been read first: it takes whatever follows the file
    // position, so the text starts after the header.
    text = ReadToEnd(file);
    file.Close();
    return true;
}

std::string ReadToEnd(CFileString& file)
{
    std::string data;
    char buffer[4096];
    for (unsigned n; (n = file.Read(buffer, sizeof buffer)) > 0;)
        data.append(buffer, n);
    return data;
}

std::string DocumentBytes(const CTextFileHeader& header, const std::string& text)
{
    std::string headerText;
    header.GetHeaderText(headerText, false);
    std::string bytes;
    for (const std::string* pPart : {static_cast<const std::string*>(&headerText), &text})
        for (size_t i = 0; i < pPart->size(); ++i)
        {
            const char c = (*pPart)[i];
            // Only a line feed without a carriage return before it gets one, so "a\nb\r\n" becomes
            // "a\r\nb\r\n" and existing pairs are not doubled. Each part is judged separately.
            if (c == '\n' && (i == 0 || (*pPart)[i - 1] != '\r'))
                bytes += '\r';
            bytes += c;
        }
    return bytes;
}

std::string NextBroadcastPath(const std::string& next, const std::string& scriptPath)
{
    // A drive letter counts as absolute too. Otherwise "two" named in "/s/one.txt" gives
    // "/s/two.txt".
    const bool bAbsolute = next.starts_with('/') || next.starts_with('\\') ||
                           (next.size() >= 2 && next[1] == ':');
    if (bAbsolute)
        return next + ".txt";
    const size_t nSlash = LastSeparator(scriptPath);
    return (nSlash == std::string::npos ? std::string() : scriptPath.substr(0, nSlash + 1)) + next + ".txt";
}

bool IsPlainLocalPath(const std::string& path)
{
    if (path.empty() || path.find("://") != std::string::npos || path.starts_with("\\\\") || path.starts_with("//"))
        return false;
    size_t start = 0;
    // The path is compared step by step, so "a..b" passes and "a/.." does not; the last step,
    // which has no separator after it, is checked as well.
    while (start <= path.size())
    {
        const size_t end = std::min(path.find_first_of("\\/", start), path.size());
        if (path.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace AudioPlayerScript

std::string CQVCartModel::ScriptEntries() const
{
    std::string text;
    for (const WAVE_LIST_ROW& row : m_rows)
    {
        // Rows from the folder search carry no extension, as that search takes only .wav files.
        const std::string extension = row.strExtension.empty() ? std::string(".wav") : row.strExtension;
        text += "[" + row.columns[3] + row.columns[0] + extension + "]\r\n";
    }
    return text;
}

void CQVCartModel::AppendScriptEntry(const std::string& entry, std::string* pMissing)
{
    std::string path;
    FindBracketedText(entry, path);
    WAVE_LIST_ROW row = AudioPlayerScript::RowFromEntry(path);
    // A cut that can't be opened still gets its row, marked as not found, so the list keeps the
    // script's order.
    row.bFound = m_ProbePlayer->Open(path);
    m_ProbePlayer->Eject();
    if (!row.bFound && pMissing)
        *pMissing += path + "\r\n";
    AudioPlayerScript::ReadCommentColumns(path, row);
    AppendRow(row);
}
