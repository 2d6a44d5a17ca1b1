#pragma once

#include <string>
#include <vector>

// The output video standards of the Stradis decoder board, by name. The code of the standard
// whose name equals the text (letter case ignored); -1 for "Auto" and for an unknown text.
int StradisStandardFromName(const std::string& name);
// The 76 names in the order the setup dialog lists them; a name's position is its list index.
std::vector<std::string> StradisStandardNames();
// The name of the standard with that code; "Auto" for any other code.
std::string StradisStandardToName(int nCode);
// The list index of the standard with that code; 0 (Auto) for any other code.
int StradisStandardToListIndex(int nCode);
// The code at list indexes 1 to 75; -1 for 0 and any other index.
int StradisStandardFromListIndex(int nIndex);
