#pragma once

#include "core/CTextFileHeader.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

// A story file as a notepad reads and writes it: the optional tagged header and the body, with
// CR LF line ends in the file.
struct NOTE_STORY
{
    CTextFileHeader header;
    bool bHasHeader = false;
    std::string body; // as in the file
};

// Reads the story; false with the system's message in error when it cannot be read.
bool ReadNoteStory(const std::string& path, NOTE_STORY& story, std::string& error);

// Writes the header (unless pHeader is null) and the body. The new contents go to a temporary
// file in the same folder that then replaces the story in one step, with the story's permission
// bits, so that a failed write leaves the old story whole. A file whose permissions allow no
// writing is refused whoever runs the program. False with the system's message in error.
bool WriteNoteStory(const std::string& path, const CTextFileHeader* pHeader, bool bSuppressOwner,
                    const std::string& body, std::string& error);

// True when the file exists and its permission bits allow nobody to write it (the platform's
// read-only attribute); root's power to write anyway does not count.
bool IsWriteProtectedStory(const std::string& path);

// The modification time in seconds, 0 when the file does not exist.
int64_t GetFileTime(const std::string& path);
// The modification time to the nanosecond, {0, 0} when the file does not exist; and setting
// exactly that time back (a zero time or a missing file is left alone).
timespec GetFileStamp(const std::string& path);
void SetFileStamp(const std::string& path, const timespec& stamp);
bool FileExists(const std::string& path);
bool DeleteFileQuietly(const std::string& path);
// Copies a file's bytes; false with the system's message.
bool CopyWholeFile(const std::string& from, const std::string& to, std::string& error);

// The text of the editor (LF line ends) as the file holds it (CR LF), and back.
std::string ToFileLineEnds(const std::string& text);
std::string ToEditorLineEnds(const std::string& text);

// True when the bytes are well-formed UTF-8; a story that is not is Windows-1252 text.
bool IsValidUtf8(std::string_view bytes);

// What the text-formatting tool is given: blank lines get one blank, lone carriage returns a
// line feed.
std::string PrepareFormatToolText(const std::string& text);
