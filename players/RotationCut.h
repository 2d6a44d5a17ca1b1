#pragma once

#include "platform/CTime.h"

#include <memory>
#include <string>

class CAudioFileHeader;
class CPlayRotationEngine;

// What the rotation engine answers for a cut name or rotation list a person chose.
struct ROTATION_CUT
{
    std::string strCut;
    std::shared_ptr<CAudioFileHeader> pHeader;
    int nExists = 0;  // a file of that name exists
    int nFound = 0;   // a playable cut came back
    int nInvalid = 0; // an existing file's dates are not valid now
};

// The cut to play now for a name the players' buttons and decks hold, looked up from the default
// play folder. Text lists count as rotations here whatever the automation's setting says; dates
// are ignored unless bObeyDates. The list's play-next marker moves only when bAdvance.
ROTATION_CUT LookUpRotationCut(CPlayRotationEngine& engine, const std::string& defaultPlayPath,
                               const std::string& name, bool bObeyDates, const CTime& now, bool bAllowRotations,
                               bool bAdvance);
