#pragma once

#include <string>

// The demo station that a newcomer's first start runs on: a home folder outside the source tree
// with the system settings, the station's user list holding one user, the templates of new
// recordings, pictures and videos, the station's audio folder holding a few short cuts, a custom
// folder list naming it, that user's folder with its files folder and station configuration,
// settings that keep the application trace log and make that audio folder the user's, and an
// empty sales account file with its configuration. What exists already is left
// as it is, so the demo keeps what the user changed.
namespace DemoHome
{

constexpr const char* kUserName = "DEMO";

// "$XDG_DATA_HOME/stationsuite/demo-home/", or "~/.local/share/stationsuite/demo-home/" when
// the variable is not set; empty when neither can be found.
std::string Folder();

// Lays out what is missing; false when a folder or file cannot be made.
bool LayOut(const std::string& folder);

} // namespace DemoHome
