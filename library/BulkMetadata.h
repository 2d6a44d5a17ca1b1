#pragma once

#include "platform/CTime.h"

#include <array>
#include <string>

class CAudioFileHeader;
class CWavelogEditor;

// The media log's bulk updates of cut metadata: the editor's enabled fields into many cuts, the
// names of a cut's folders into its header, and the fields an audio grabber put into file names.
namespace BulkMetadata
{
constexpr int kInfoFieldCount = 8;
// "Description", "OutCue", "Artist", "Album", "Year", "ISRC", "ISCII", "Tag1".
const char* InfoFieldName(int nCode);
// The header field of a path-into-info code; a code outside the table is the Description.
std::string& InfoField(CAudioFileHeader& header, int nCode);

// True when the bulk form of the editor has at least one field enabled.
bool AnyFieldEnabled(const CWavelogEditor& editor);
// Copies the editor's enabled fields into the header.
void ApplyMassUpdate(const CWavelogEditor& editor, CAudioFileHeader& header);

// The two folder names above the files of a folder (ending with a separator): Path2 is the
// folder's own name, Path3 the one above it. False when the folder is not deep enough.
bool SplitPathLevels(const std::string& folder, std::string& path2, std::string& path3);
// Fills the empty fields the three codes name with Path1, Path2 and Path3, in that order.
void ApplyPathIntoInfo(CAudioFileHeader& header, const std::array<int, 3>& codes, const std::string& path1,
                       const std::string& path2, const std::string& path3);

// "CODE^Artist^Description[^Album^Year^ISRC^OutCue].ext": false when the name is not of that
// form; otherwise the new name (code + extension) and the fields taken into the header.
bool ExtractInfoFromName(const std::string& name, std::string& newName, CAudioFileHeader& header);
// "%s,%s,%02d/%02d/%04d %02d:%02d\n"
std::string ExtractLogLine(const std::string& oldPath, const std::string& newPath, const CTime& started);
} // namespace BulkMetadata
