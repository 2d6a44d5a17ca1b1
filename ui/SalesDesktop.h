#pragma once

#include <string>

// Opens a local file with the program the desktop associates with it (the shell's "open");
// failures are not reported.
void OpenWithDesktop(const std::string& path);
