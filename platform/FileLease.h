#pragma once

#include <string>

// True when no process holds the file open for writing: a read lease (F_SETLEASE, F_RDLCK) is
// granted only then, and it is given back at once. False also when the file cannot be opened or
// the lease is refused for another reason (a file of another owner, a file system without leases).
bool HasNoWriters(const std::string& path);
