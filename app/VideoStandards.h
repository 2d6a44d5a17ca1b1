#pragma once

#include <string>

// The output video standards of the Stradis decoder board, by name. The code of the standard
// whose name equals the text (letter case ignored); -1 for "Auto" and for an unknown text.
int VideoStandardFromName(const std::string& name);
