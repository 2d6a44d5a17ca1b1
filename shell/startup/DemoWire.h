#pragma once

#include <string>

// The demo station's wire: a capture file with a few sample stories, as an outside capture
// program would have written it, the station configuration lines that name it with the
// categories and priorities of its stories, and an empty file of saved searches. The capture file is on the station's drive W:, which
// the program finds in the home folder's "Drive_W" folder.
namespace DemoWire
{

// "<home>Drive_W/WIRE/WIRE.CAP", the file the configuration names as "W:\WIRE\WIRE.CAP".
std::string CaptureFile(const std::string& homeFolder);

// The capture file and the user's saved searches "$search2.dat" (none yet) when they are missing,
// and the user's "$CONFIG.QV" when it is missing or empty (an empty one is the demo's own older
// start, which named no capture file); false when a file cannot be written.
bool LayOut(const std::string& homeFolder, const std::string& userFolder);

} // namespace DemoWire
