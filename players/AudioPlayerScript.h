#pragma once

#include "players/AudioPlayer.h"

#include <string>

class CFileString;
class CTextFileHeader;

// The audio player's script files: a story text header, a title, and one "[path]" line per cut;
// and what the player reads of a cut's own metadata for its list columns.
namespace AudioPlayerScript
{
// Desc, Outcue and Artist from the tagged block of the file's "ICMT" comment; left empty when the
// file has none.
void ReadCommentColumns(const std::string& path, WAVE_LIST_ROW& row);
// The same from the comment's text: each value runs from its tag to the tag that follows it in
// the block's fixed order, with CR and LF as blanks, trimmed; empty when either tag is missing.
void CommentColumns(const std::string& comment, WAVE_LIST_ROW& row);
// A script entry as a row: Name is the text between the last separator and the last dot (empty
// when no dot follows the separator), Path everything up to the separator, the extension kept.
WAVE_LIST_ROW RowFromEntry(const std::string& path);
// The next entry from pos: from a "[" up to the next "]" ("]" before any "[" is passed over).
// False at the end, with what was collected since pos.
bool ReadNextBracketedEntry(const std::string& data, size_t& pos, std::string& text);
// The header block of a script saved under that file name.
std::string HeaderBlock(const std::string& slug);
// Replaces the file with the bytes through a temporary file and a rename; false when any step
// failed, and the old file is then left as it was.
bool WriteReplacing(const std::string& path, const std::string& bytes);
// The file's text for the script pane: the header read off first when the file has one.
bool ReadDocument(const std::string& path, CTextFileHeader& header, bool& bHasHeader, std::string& text);
// The rest of an open file from where it stands.
std::string ReadToEnd(CFileString& file);
// The bytes of the script pane's document: the header, then the text with CR LF line ends.
std::string DocumentBytes(const CTextFileHeader& header, const std::string& text);
// The script a header's next-file name points at: a bare or relative name is taken in the
// folder of the script that holds it; ".txt" is added.
std::string NextBroadcastPath(const std::string& next, const std::string& scriptPath);
// A local path without ".." steps (no URL, no share); such a path can be checked by folder.
bool IsPlainLocalPath(const std::string& path);
} // namespace AudioPlayerScript
