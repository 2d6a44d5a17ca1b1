#pragma once

#include "platform/CTime.h"

#include <string>

struct tagIndexStruct;

// The expired-cut purge without its dialogs: which cuts count as expired, and the move of one
// cut into another folder.
namespace ExpiredCutPurge
{
// A cut whose Stop Date is a real date strictly before the reference moment; an empty or
// garbled date is never expired.
bool IsExpired(const tagIndexStruct& record, const CTime& reference);
// Moves folder + name into the target folder, keeping the name, or, when that name is taken,
// "<title>-%m-%d-%y-%H-%M<own extension>"; its ".mtx" companion follows under the same title.
// Never replaces a file. The new path, or "" when the cut could not be moved; a companion that
// could not follow is named in sidecarLeft.
std::string MoveCut(const std::string& folder, const std::string& name, const std::string& targetFolder,
                    const CTime& now, std::string* pSidecarLeft = nullptr);
} // namespace ExpiredCutPurge
