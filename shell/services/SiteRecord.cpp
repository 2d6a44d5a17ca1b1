/*
 * Reads the site's name and number from the system settings into a plain record.
 */
#include "shell/services/SiteRecord.h"

#include "core/settings/CIniCache.h"

#include <algorithm>

SITE_RECORD ReadSiteRecord(CIniCache& store)
{
    SITE_RECORD site;
    site.strName = store.GetSystemString("Station", "Site Name", "", false);
    // Clamped before the cast, or 70000 would wrap to 4464.
    site.nNumber = static_cast<uint16_t>(
        std::clamp(store.GetSystemInt("Station", "Site Number", 0, false), 0, static_cast<int>(UINT16_MAX)));
    return site;
}
