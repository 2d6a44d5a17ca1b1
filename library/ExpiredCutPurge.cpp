/*
 * Decides whether a cut's stop date has passed, and moves a cut with its companion file into
 * another folder without overwriting anything.
 */
#include "library/ExpiredCutPurge.h"

#include "core/PathText.h"
#include "library/MaintenanceFiles.h"
#include "library/RotationMaintenance.h"
#include "library/tagIndexStruct.h"

#include <fmt/printf.h>

namespace ExpiredCutPurge
{
bool IsExpired(const tagIndexStruct& record, const CTime& reference)
{
    CTime stop;
    return RotationMaintenance::ParseStopDate(record.strStopDate, stop) && stop < reference;
}

std::string MoveCut(const std::string& folder, const std::string& name, const std::string& targetFolder,
                    const CTime& now, std::string* pSidecarLeft)
{
    const std::string target = AppendBackslash(targetFolder);
    const size_t point = name.rfind('.');
    const std::string title = point == std::string::npos ? name : name.substr(0, point);
    const std::string extension = point == std::string::npos ? std::string() : name.substr(point);
    std::string newTitle = title;
    // On 5 March at 14:07 a taken "a.b.wav" gets the title "a.b-03-05-", the two-digit year, then
    // "-14-07". If that name is taken too, the move fails and the result is empty.
    if (MaintenanceFileExists(target + name))
        newTitle = fmt::sprintf("%s-%02d-%02d-%02d-%02d-%02d", title, now.GetMonth(), now.GetDay(), now.GetYear() % 100,
                                now.GetHour(), now.GetMinute());
    const std::string newPath = target + newTitle + extension;
    if (!MoveNoReplace(folder + name, newPath))
        return {};
    const std::string sidecar = folder + title + ".mtx";
    // A cut that is itself an ".mtx" has no companion to move. The cut stays moved when its
    // companion fails; pSidecarLeft is written only then, so the caller must clear it beforehand.
    if (extension != ".mtx" && MaintenanceFileExists(sidecar) && !MoveNoReplace(sidecar, target + newTitle + ".mtx") &&
        pSidecarLeft)
        *pSidecarLeft = sidecar;
    return newPath;
}
} // namespace ExpiredCutPurge
