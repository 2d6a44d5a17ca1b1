#pragma once

#include <string>

// Writes the bytes to a temporary file in the target's folder and renames it over the target,
// so that another workstation reading the shared file sees the old or the new one, never half.
// False, with the target unchanged, when either step fails.
bool WriteFileReplacing(const std::string& path, const std::string& bytes);
// The same with the new file's permission bits given; on failure pError (when given) gets the
// system's error text.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, unsigned mode, std::string* pError);
// The same, keeping the permission bits of the file it replaces, so that a private file stays
// private and a shared one shared; a new file gets those a plain create would give it.
bool WriteFileReplacingKeepingMode(const std::string& path, const std::string& bytes);
