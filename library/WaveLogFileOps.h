#pragma once

#include <string>
#include <vector>

// The file work behind the media log's everyday commands (delete, rename, duplicate, Log It),
// kept apart from the window so that it can be run on real files in tests. Paths are in the
// form the window shows; the file layer maps them.
namespace WaveLogFileOps
{
// The files that travel with a cut: a ".wav" keeps its peak files (".pk", ".pkf"), any other
// type its metadata sidecars (".mtx", ".stx"); each is the path without its extension plus the
// companion's.
std::vector<std::string> DeleteCompanions(const std::string& path);

// A name typed for a file in the current folder: refused when it is empty or could reach
// another folder ("/", "\", ":" or "..").
bool IsPlainFileName(const std::string& name);

// The path a rename produces: when the typed extension differs from the old one (letter case
// aside), the old extension is kept after it, so "promo.mp3" for a ".wav" gives "promo.mp3.wav".
std::string RenameTarget(const std::string& oldPath, const std::string& newPath);

enum class RenameResult
{
    Renamed,
    TargetExists,
    Failed,
};

// Renames without ever replacing an existing file, also when another workstation creates the
// target at the same moment.
RenameResult RenameNoReplace(const std::string& from, const std::string& to);

// Renames the cut; a cut that is not a ".wav" takes its ".mtx" and ".stx" along (their
// failures are dropped).
RenameResult RenameWithCompanions(const std::string& oldPath, const std::string& newPath);

// Removes the cut's companions (failures dropped), then the cut; false when the cut is still
// there afterwards.
bool DeleteWithCompanions(const std::string& path);

// Copies the source to the destination through a temporary file in the destination's folder
// that replaces it once complete; with bMove the source is removed only after the destination
// has been checked to hold as many bytes as the source. False with the reason otherwise.
bool DuplicateFile(const std::string& source, const std::string& destination, bool bMove, std::string& error);

// The played log of a folder ("$WavTxtlog.idx"): drops the line of the file name. False when
// the log cannot be loaded or holds no line of the name.
bool DropFromPlayedLog(const std::string& folder, const std::string& name);
constexpr const char* kPlayedLogName = "$WavTxtlog.idx";
} // namespace WaveLogFileOps
