/*
 * Chooses a folder for the demo station and fills it with the few settings files it starts from.
 * LayOut can run again on the same folder, because files already there are kept.
 */
#include "app/DemoHome.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

// An existing file counts as success and is not opened, so changes made to it survive.
bool WriteIfMissing(const fs::path& path, const std::string& text)
{
    std::error_code error;
    if (fs::exists(path, error))
        return true;
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

std::string DemoHome::Folder()
{
    fs::path base;
    // A relative XDG_DATA_HOME is passed over in favour of HOME. With neither usable the result is
    // empty; otherwise it ends in a slash.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        return {};
    return (base / "stationsuite" / "demo-home").string() + "/";
}

bool DemoHome::LayOut(const std::string& folder)
{
    const fs::path home(folder);
    const fs::path user = home / "USERS" / kUserName;
    std::error_code error;
    fs::create_directories(home / "System", error);
    fs::create_directories(user, error);
    if (error)
        return false;
    // The writes below are chained, so the first failure stops the rest.
    const std::string userName = kUserName;
    // One folder holds the system settings and the user list; the file layer finds "SYSTEM"
    // whatever its letter case.
    return WriteIfMissing(home / "System" / "System.ini", "; The demo station's system settings.\r\n") &&
           WriteIfMissing(home / "System" / "$USER.CFG", "u " + userName + " 1\r\n") &&
           WriteIfMissing(user / "$CONFIG.QV", "") &&
           WriteIfMissing(user / (userName + ".ini"), "[TraceLog]\r\nAppTraceLogEnabled=Yes\r\n");
}
