#pragma once

#include <cstdint>
#include <string>

class CIniCache;

// The installation's site record: the name and number that Web Publish descriptors, notepad
// exports and the now-playing work files carry.
struct SITE_RECORD
{
    std::string strName;
    uint16_t nNumber = 0;
};

// From the station's system settings, [Station] "Site Name" and "Site Number" (0 to 65535). A
// station without them has an empty name and 0.
SITE_RECORD ReadSiteRecord(CIniCache& store);
