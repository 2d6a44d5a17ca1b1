#pragma once

#include "ui/controls/CFileTreeCtrlItemInfo.h"

#include <string>
#include <vector>

// The rules of the file tree that need no window.

// The masks of a filter text: split at "," and ";", blanks trimmed, empty pieces dropped.
std::vector<std::string> SplitFilterText(const std::string& text);
// The masks joined by ",".
std::string JoinFilterText(const std::vector<std::string>& masks);

// "<folder>/New Folder", or "<folder>/New Folder (n)" from 2 up, the first that does not exist.
std::string UniqueNewFolderPath(const std::string& folder);

// The order of siblings: the user's folder, Documents, Computer, Network, then everything else
// by name, files last by name; names compare without regard to letter case.
bool FileTreeSiblingLess(const CFileTreeCtrlItemInfo& a, const CFileTreeCtrlItemInfo& b);

// A drive's root: "/" here, or a drive letter's "C:\" as settings may still carry it.
bool IsDriveRootPath(const std::string& path);
// The path is the folder itself or lies inside it (letter case ignored, either separator).
// On true, rest gets what follows the folder and its separator.
bool PathIsInFolder(const std::string& path, const std::string& folder, std::string* pRest = nullptr);
// The label of a file under the extension modes: 0 without extension, 1 and 2 the whole name
// (file titles on this system keep their extension).
std::string FileLabel(const std::string& name, int nExtensionMode, bool& bExtensionHidden);
