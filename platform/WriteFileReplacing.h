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

// True when the open descriptor is the file the path names now: a file renamed over after the
// open (another workstation's rewrite) must be opened again, or its old content would be used.
bool DescriptorNamesPath(int fd, const std::string& path);
// Replaces the content of a file held open for writing through fd, under share marks that keep
// everyone else out. The new content goes through a temporary file and a rename when the
// replacement can keep the file what it was (owner, group, permission bits and access list); a
// file that is a symbolic link, whose ownership cannot be kept, or whose folder refuses the
// rename is rewritten in place through fd instead. A new content that cannot be written beside
// the file (no space, too large) leaves the file untouched. False, with pError set, on failure.
bool ReplaceHeldFile(int fd, const std::string& path, const std::string& bytes, std::string* pError = nullptr);
