#pragma once

#include "library/FolderEntries.h"

#include <cstdint>
#include <string>
#include <string_view>

// The text forms that the two folder indexes ("$Wavelog125.idx" of the media log and
// "$FileSelect125.idx" of the chooser) share, and the rules about which names they index.

// "% 3u KB", "% 3u MB" or "% 3u GB": the size rounded to whole units of 1,000, 1,000,000 or
// 1,000,000,000 bytes. A count that rounds to 1000 keeps its four digits.
std::string FormatIndexFileSize(uint64_t bytes);
// The bytes a size text stands for: the leading count (blanks before it skipped) times the unit
// named by the character after the blank that follows it ("K" when the text ends first); an
// unknown unit gives 0.
int64_t ParseIndexFileSize(std::string_view text);
// "HH:MM:SS.hh" with the hours not wrapped at 24.
std::string FormatIndexLength(int64_t ms);
// "ARHS" with blanks for the attributes not set; this file system has no archive or system
// attribute, so those are always blank.
std::string FormatIndexAttributes(const FOLDER_ENTRY& entry);

// The name with each of  : , / \ "  replaced by "-".
std::string SanitizeIndexName(std::string name);
// A metadata text as an index field: every comma becomes "_".
std::string IndexFieldText(std::string text);

// The text after the name's last dot; empty when there is none. The view is of the name itself.
std::string_view ExtensionViewAfterLastDot(std::string_view name);
std::string ExtensionAfterLastDot(const std::string& name);
// The text from the name's last dot on, dot included, in lower case; empty without a dot.
std::string LowerExtensionWithDot(const std::string& name);
// Temporary copies: the last eight characters (the whole name when shorter), in lower case,
// begin with ".tmp." or equal ".tmp" from their fifth character on.
bool HasTemporaryTail(const std::string& name);
// The ".mtx" sidecar's name of a file: the name up to its last dot, then ".mtx".
std::string SidecarName(const std::string& name);

// ASCII letters in lower case; other bytes as they are.
std::string LowerCaseText(std::string text);
