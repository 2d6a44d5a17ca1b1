/*
 * Turns the tagged header of a story file into fields and back. Both readers check the magic, jump
 * to the first tag line and hand tags and values to ParseTag, until bytes that do not look like a
 * tag line mark the start of the body. The writers share GetHeaderText, so a change of field order
 * there reaches files and archives alike. The two tag tables serve reading and writing, so a field
 * added to one is both parsed and written.
 */
#include "core/CTextFileHeader.h"

#include "core/CFileString.h"
#include "core/CFileStringFromPtr.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <chrono>
#include <string_view>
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
    // "US01" to "US09" map to User[0] to User[8]: "US03" gives '3' - '1' = 2. "US00" has no field
    // and ends up among the unknown tags.
    if (tag.size() == 4 && tag.compare(0, 3, "US0") == 0 && tag[3] >= '1' && tag[3] <= '9')
        return &header.User[tag[3] - '1'];
    return nullptr;
}

// The value of a tag line without its line end and one more carriage return left before it.
void TrimLineEnd(std::string& value)
{
    for (int i = 0; i < 2 && !value.empty() && value.back() == '\r'; ++i)
        value.pop_back();
}

// A tag line starts with "FILE", four tag characters and a colon, nine bytes in all. A shorter
// read means that the file ends before another tag line could fit, so those bytes belong to the
// body.
bool IsTagLineStart(const char* head, unsigned count)
{
    return count == 9 && std::string_view(head, 4) == "FILE" && head[8] == ':';
}

} // namespace

void CTextFileHeader::Clear()
{
    *this = CTextFileHeader();
}

void CTextFileHeader::Copy(const CTextFileHeader& other)
{
    *this = other;
}

void CTextFileHeader::SetNewFileDefaults(std::time_t now)
{
    std::tm local{};
    ::localtime_r(&now, &local);
    char time[16] = {};
    char date[16] = {};
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    std::strftime(date, sizeof date, "%m/%d/%Y", &local);
    // Clear replaces the whole object, so the unknown tags are moved out first and put back after
    // it.
    std::vector<std::string> keys = std::move(UnknownTagKeys);
    std::vector<std::string> values = std::move(UnknownTagValues);
    Clear();
    UnknownTagKeys = std::move(keys);
    UnknownTagValues = std::move(values);
    Category = "z";
    Time = time;
    LastUsed = date;
    TimesUsed = "0";
}

// A known tag met twice keeps the last value, while unknown ones are appended each time. The two
// vectors grow together, so a key and its value share an index.
void CTextFileHeader::ParseTag(const std::string& tag, const std::string& value)
{
    if (std::string* pField = FieldOf(*this, tag))
    {
        *pField = value;
        return;
    }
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
    // Clearing first means that a file without a header leaves empty fields, not those of the file
    // read before.
    Clear();
    if (file.GetLength() < kHeaderStart)
        return false;
    file.Seek(0, CFile::begin);
    char magic[kMagicLength] = {};
    const unsigned nRead = file.Read(magic, kMagicLength);
    if (nRead != kMagicLength || std::string(magic, kMagicLength) != kMagic)
    {
        file.Seek(0, CFile::begin);
        return false;
    }
    file.Seek(kHeaderStart, CFile::begin);
    for (;;)
    {
        char head[9] = {};
        const unsigned n = file.Read(head, sizeof head);
        if (!IsTagLineStart(head, n))
        {
            // Gives back the bytes just read, nine or fewer. The count is unsigned and has to be
            // widened before the minus sign, or it would wrap to a huge forward distance.
            file.Seek(-static_cast<int64_t>(n), CFile::current);
            return true;
        }
        std::string value;
        file.ReadString(value);
        TrimLineEnd(value);
        ParseTag(std::string(head + 4, 4), value);
    }
}

void CTextFileHeader::CleanSlug()
{
    for (char& c : Slug)
        if (std::string_view(":,/\\\"&#[]\r\n").find(c) != std::string_view::npos)
            c = '_';
}

// Returns true whatever became of the text, so WriteToPath judges by the length of the file
// instead.
bool CTextFileHeader::WriteToFile(CFileString& file)
{
    CleanSlug();
    std::string text;
    GetHeaderText(text, false);
    file.WriteString(text);
    return true;
}

bool CTextFileHeader::ReadFromArchive(CFile& file)
{
    Clear();
    if (file.GetLength() < kHeaderStart)
        return false;
    CFileStringFromPtr reader;
    reader.SetFile(&file);
    reader.Seek(0, CFile::begin);
    char magic[kMagicLength] = {};
    const unsigned nRead = reader.Read(magic, kMagicLength);
    if (nRead != kMagicLength || std::string_view(magic, kMagicLength) != kMagic)
    {
        reader.Seek(0, CFile::begin);
        return false;
    }
    reader.Seek(kHeaderStart, CFile::begin);
    for (;;)
    {
        char head[9] = {};
        const unsigned n = reader.Read(head, sizeof head);
        if (!IsTagLineStart(head, n))
        {
            // Leaves the file itself at the body, with nothing read ahead.
            reader.Seek(-static_cast<int64_t>(n), CFile::current);
            return true;
        }
        std::string value;
        reader.ReadString(value);
        TrimLineEnd(value);
        // Unlike in ReadFromFile, an empty value here neither overwrites an earlier line of the
        // same tag nor is kept as an unknown tag.
        if (!value.empty())
            ParseTag(std::string(head + 4, 4), value);
    }
}

bool CTextFileHeader::WriteToArchive(CFile& file, bool bSuppressOwner)
{
    std::string text;
    GetHeaderText(text, bSuppressOwner);
    try
    {
        CFileStringFromPtr writer;
        writer.SetFile(&file);
        writer.WriteString(text);
    }
    catch (const CFileException&)
    {
        return false;
    }
    return true;
}

bool CTextFileHeader::WriteToPath(const std::string& path)
{
    CFileString file;
    // modeNoTruncate keeps what an existing file holds; without it, opening would empty the file
    // before its length could be tested.
    if (!file.Open(path, CFile::modeWrite | CFile::modeCreate | CFile::modeNoTruncate | CFile::shareDenyRead))
        return false;
    if (file.GetLength() != 0)
    {
        file.Close();
        return false;
    }
    WriteToFile(file);
    // The line file keeps its write errors to itself: a short file shows them.
    std::string text;
    // Built only after WriteToFile, because that call may have changed the slug.
    GetHeaderText(text, false);
    // Each LF counts as two bytes in the file. With every field empty the text is 13 + 8 * 10 = 93
    // characters in 9 lines, so 102 bytes are expected.
    const uint64_t expected = text.size() + static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n'));
    const bool bWritten = file.GetLength() == expected;
    file.Close();
    return bWritten;
}

bool CTextFileHeader::HasHeader(const std::string& path)
{
    CFileString file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        return false;
    char magic[kMagicLength] = {};
    const bool bHeader = file.GetLength() >= kHeaderStart && file.Read(magic, kMagicLength) == kMagicLength &&
                         std::string_view(magic, kMagicLength) == kMagic;
    file.Close();
    return bHeader;
}

bool CTextFileHeader::ReadFromPath(const std::string& path, const MessageHook& message)
{
    CFileString file;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Only the opening is retried. Once the file opens, the answer of ReadFromFile is final,
        // and a missing header is not reported through the hook.
        if (file.Open(path, CFile::modeRead | CFile::shareDenyNone))
        {
            const bool bHeader = ReadFromFile(file);
            file.Close();
            return bHeader;
        }
    }
    if (message)
        message(fmt::sprintf("Can't open %s\nIt may be in use by someone else.\nPlease try again later.", path));
    // ReadFromFile, which clears the fields itself, was never reached on this path.
    Clear();
    return false;
}
