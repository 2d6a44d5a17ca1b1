#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

class CFile;
class CFileString;

// The tagged header at the start of a story, script or notepad file: the magic line
// "KT32_SCRIPT1", then one line "FILE" + 4-letter tag + ":" + value per field, then the body.
// Holds the fields of one file; readers accept tags in any order, writers use a fixed order.
class CTextFileHeader
{
public:
    static constexpr const char* kMagic = "KT32_SCRIPT1";
    static constexpr unsigned kMagicLength = 12;
    static constexpr unsigned kHeaderStart = 14; // after the magic and its line end

    using MessageHook = std::function<void(const std::string& text)>;

    void Clear();
    // This header becomes a copy of the other, its unknown tags included.
    void Copy(const CTextFileHeader& other);
    // The fields of a new story at the time given: category "z", the time, today as last used
    // and no uses; every other field empty. The unknown tags stay.
    void SetNewFileDefaults(std::time_t now = std::time(nullptr));
    // Stores the value in the field of the tag (case matters), or keeps it as an unknown tag.
    void ParseTag(const std::string& tag, const std::string& value);
    // The header text with LF line ends; the owner line is left out when asked.
    void GetHeaderText(std::string& text, bool bSuppressOwner) const;

    // Reads the header and leaves the file at the body; false, with the file at its start, when
    // the file has no header.
    bool ReadFromFile(CFileString& file);
    // Replaces the characters of the slug that would break a file name or a list by '_'.
    void CleanSlug();
    // Writes the header at the file's position, with the slug cleaned.
    bool WriteToFile(CFileString& file);
    // The header of an archive's file, read from where the archive has reached (the caller
    // gives the archive's buffered bytes back first): tag lines with an empty value are passed
    // over, and the file is left at the first byte of the body. File errors reach the caller.
    bool ReadFromArchive(CFile& file);
    // Writes the header, slug as it stands, at the position of an archive's file; false on a
    // file error.
    bool WriteToArchive(CFile& file, bool bSuppressOwner);
    // Writes the header into a new story file that holds nothing yet, denying others reading
    // while it writes. A file that exists with anything in it is refused (false), so that no
    // body is ever left behind a header of another length.
    bool WriteToPath(const std::string& path);
    // True when the file opens, is at least 14 bytes long and begins with the magic.
    static bool HasHeader(const std::string& path);
    // Opens the path for reading (three tries, 10 ms apart) and reads its header; a path that
    // cannot be opened is reported through the hook.
    bool ReadFromPath(const std::string& path, const MessageHook& message = {});

    std::string Slug;
    std::string Category;
    std::string Who;
    std::string Writer;
    std::string Date;
    std::string Show;
    std::string Time;
    std::string NextBroadcastFile;
    std::string Owner;
    std::string LastUsed;
    std::string TimesUsed;
    std::string Command1;
    std::string User[9];
    std::vector<std::string> UnknownTagKeys;
    std::vector<std::string> UnknownTagValues;
};
