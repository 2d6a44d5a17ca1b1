#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Small text steps the command lines share: legacy record fields, chooser information lines and
// stored paths.

// The text of a fixed field of a legacy record, its last byte taken as the end.
std::string FixedFieldText(const uint8_t* pField, size_t nSize);
// The text of an information line after its label; empty when the line is no longer than it.
std::string AfterLabel(const std::string& line, size_t nLabel);
// Folder and name of a path, the folder keeping its separator ('/' or '\').
void SplitPath(const std::string& path, std::string& folder, std::string& name);
// The folder with a separator at its end; an empty folder stays empty.
std::string FolderWithSeparator(std::string folder);
// Replaces the text's first characters when they equal the old prefix, case ignored.
void ReplacePrefixNoCase(std::string& text, const std::string& oldPrefix, const std::string& newPrefix);
