#pragma once

#include <optional>
#include <string>
#include <vector>

// One line of a folder list file ("CusDir32.dat", "Ingest32.dat"): "alias;path", and in the
// ingest list further folders behind more semicolons. Fields are trimmed; every folder ends
// with a separator.
struct FOLDER_LIST_LINE
{
    std::string strAlias;
    std::string strPath;
    std::vector<std::string> extraFolders;
};

// Nothing for a line without a ";" after its first character, or with an empty alias or path.
std::optional<FOLDER_LIST_LINE> ParseFolderListLine(const std::string& line);

// The folders of the tree under root that have no sub-folders of their own, breadth first; a
// folder named "wire" and everything under it is left out. Each comes as its own name and path
// (ending with a separator).
struct FOLDER_ALIAS;
std::vector<FOLDER_ALIAS> FindLeafFolders(const std::string& root);

// Why a new custom folder cannot be added, as the message to show; empty when it can. The
// alias may hold neither ";" (it ends the alias on the line) nor a control character (a line
// break would split the line).
std::string CheckCustomFolderEntry(const std::string& alias, const std::string& path);
// The same for the name of a new subfolder.
std::string CheckSubfolderName(const std::string& name);

// Adds the line "alias;path" at the end of a folder list file; a list that is not there yet is
// an empty one. The new list is written beside it as "<file>.tmp" and renamed over it, so a
// reader never sees half a list. False, with the message to show, when the temporary file or an
// existing list cannot be opened.
bool AppendFolderListLine(const std::string& listFile, const std::string& alias, const std::string& path,
                          std::string& error);
