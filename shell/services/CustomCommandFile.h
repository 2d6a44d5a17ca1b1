#pragma once

#include "shell/app/CQVAppShellData.h"

#include <cstdint>
#include <span>
#include <string>

// "Custom2.dat": format 1, count 100, then per entry its name with a NUL, its 16-bit type id, a
// 16-bit length and that many bytes of the command's tagged record. Little-endian.
std::string WriteCustomCommandFile(const CustomCommandTable& table);
// False, with the table untouched, for a wrong format or count, or an entry that runs past the
// end of the file.
bool ReadCustomCommandFile(std::span<const uint8_t> bytes, CustomCommandTable& table);

// Legacy "Custom.dat": a 2-byte header, then 100 records of a 26-byte name, a 16-bit type id and
// the command's 52-byte old record.
constexpr size_t kLegacyHeaderSize = 2;
constexpr size_t kLegacyNameSize = 26;
constexpr size_t kLegacyDataSize = 52;
constexpr size_t kLegacyRecordSize = kLegacyNameSize + 2 + kLegacyDataSize;
