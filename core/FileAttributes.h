#pragma once

#include <string>

class CFile;

// Copies the rest of source into destination through a 32,768-byte block, stopping after the
// first short read, and closes both files. False when a read or write failed (what was copied
// until then stays written).
bool CopyFileContents(CFile& source, CFile& destination);

// The station's read-only attribute is the owner's write permission: a file the owner may not
// write counts as read-only.
bool IsReadOnlyFile(const std::string& path);
// Sets or clears the attribute (setting it takes every write permission away, clearing it gives
// the owner's back) and sets the modification time to now. Failures are dropped.
void SetReadOnlyFile(const std::string& path, bool bReadOnly);
