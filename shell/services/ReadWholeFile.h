#pragma once

#include <string>

// Reads a whole file through the program's file layer: the path is mapped like every other file
// path, and a folder or a read error gives false instead of an exception. *pError, when given,
// gets the system's error number of the failure.
bool ReadWholeFile(const std::string& path, std::string& bytes, int* pError = nullptr);
