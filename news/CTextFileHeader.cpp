/*
 * Reads and writes the block of tag lines at the head of a news text file. Two tables tie
 * four-letter tags to string fields, and parsing and writing both go through them, so a tag added
 * to a table works in both directions. ReadFromPath opens a file and hands it to ReadFromFile,
 * which checks the magic text and passes each tag line to ParseTag.
 */
#include "news/CTextFileHeader.h"

#include "core/CFileString.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <chrono>
#include <thread>

namespace
{

struct TAG_FIELD
{
    const char* tag;
    std::string CTextFileHeader::*field;
};

// The first eight are always written; owner and the rest only when not empty.
constexpr TAG_FIELD kAlwaysWritten[] = {
    {"SLUG", &CTextFileHeader::Slug},     {"CATG", &CTextFileHeader::Category},
    {"WHOM", &CTextFileHeader::Who},      {"WRIT", &CTextFileHeader::Writer},
    {"DATE", &CTextFileHeader::Date},     {"SHOW", &CTextFileHeader::Show},
    {"TIME", &CTextFileHeader::Time},     {"NEXT", &CTextFileHeader::NextBroadcastFile},
};
constexpr TAG_FIELD kWrittenWhenSet[] = {
    {"LUSE", &CTextFileHeader::LastUsed},
    {"TUSE", &CTextFileHeader::TimesUsed},
    {"CMD1", &CTextFileHeader::Command1},
};

std::string* FieldOf(CTextFileHeader& header, const std::string& tag)
{
    for (const TAG_FIELD& f : kAlwaysWritten)
        if (tag == f.tag)
            return &(header.*f.field);
    for (const TAG_FIELD& f : kWrittenWhenSet)
        if (tag == f.tag)
            return &(header.*f.field);
    if (tag == "OWNR")
        return &header.Owner;
    // US01 to US09 select User[0] to User[8]: for "US03", '3' - '1' gives 2. "US00" fails the
    // range test and counts as unknown.
    if (tag.size() == 4 && tag.compare(0, 3, "US0") == 0 && tag[3] >= '1' && tag[3] <= '9')
        return &header.User[tag[3] - '1'];
    return nullptr;
}

} // namespace

void CTextFileHeader::Clear()
{
    *this = CTextFileHeader();
}

void CTextFileHeader::ParseTag(const std::string& tag, const std::string& value)
{
    if (std::string* pField = FieldOf(*this, tag))
    {
        *pField = value;
        return;
    }
    // Both vectors grow together, so one index gives a key and its value. Tag "ABCD" is kept as
    // "FILEABCD:".
    UnknownTagKeys.push_back("FILE" + tag + ":");
    UnknownTagValues.push_back(value);
}

void CTextFileHeader::GetHeaderText(std::string& text, bool bSuppressOwner) const
{
    text = std::string(kMagic) + "\n";
    for (const TAG_FIELD& f : kAlwaysWritten)
        text += fmt::format("FILE{}:{}\n", f.tag, this->*f.field);
    if (!bSuppressOwner && !Owner.empty())
        text += "FILEOWNR:" + Owner + "\n";
    for (const TAG_FIELD& f : kWrittenWhenSet)
        if (!(this->*f.field).empty())
            text += fmt::format("FILE{}:{}\n", f.tag, this->*f.field);
    for (int i = 0; i < 9; ++i)
        if (!User[i].empty())
            text += fmt::format("FILEUS0{}:{}\n", i + 1, User[i]);
}

bool CTextFileHeader::ReadFromFile(CFileString& file)
{
    Clear();
    if (file.GetLength() < kHeaderStart)
        return false;
    file.Seek(0, CFile::begin);
    char magic[kMagicLength] = {};
    const unsigned nRead = file.Read(magic, kMagicLength);
    if (nRead != kMagicLength || std::string(magic, kMagicLength) != kMagic)
    {
        // Back to the start, so that the caller can read a file without a header from its first
        // byte.
        file.Seek(0, CFile::begin);
        return false;
    }
    file.Seek(kHeaderStart, CFile::begin);
    for (;;)
    {
        // Nine bytes hold the head of one tag line: "FILE", four tag characters and the colon, as
        // in "FILESLUG:".
        char head[9] = {};
        const unsigned n = file.Read(head, sizeof head);
        if (n != sizeof head || std::string(head, 4) != "FILE" || head[8] != ':')
        {
            // These n bytes belong to the body, or are fewer than nine at the end of the file.
            // Stepping back over them leaves the position where the body begins.
            file.Seek(-static_cast<int64_t>(n), CFile::current);
            return true;
        }
        std::string value;
        file.ReadString(value);
        // Drops at most two carriage returns from the end of the value.
        for (int i = 0; i < 2 && !value.empty() && value.back() == '\r'; ++i)
            value.pop_back();
        ParseTag(std::string(head + 4, 4), value);
    }
}

void CTextFileHeader::CleanSlug()
{
    for (char& c : Slug)
        if (std::string_view(":,/\\\"&#[]\r\n").find(c) != std::string_view::npos)
            c = '_';
}

bool CTextFileHeader::WriteToFile(CFileString& file)
{
    // Changes the Slug field itself, not only the written text. A line break left in the slug
    // would split its tag line.
    CleanSlug();
    std::string text;
    GetHeaderText(text, false);
    file.WriteString(text);
    return true;
}

bool CTextFileHeader::ReadFromPath(const std::string& path, const MessageHook& message)
{
    CFileString file;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        {
            // A file that opens but has no header gives false without a message; the message is
            // for three failed opens.
            const bool bHeader = ReadFromFile(file);
            file.Close();
            return bHeader;
        }
    }
    if (message)
        message(fmt::sprintf("Can't open %s\nIt may be in use by someone else.\nPlease try again later.", path));
    Clear();
    return false;
}
