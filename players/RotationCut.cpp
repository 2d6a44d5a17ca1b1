#include "players/RotationCut.h"

#include "audio/CAudioFileHeader.h"
#include "automation/CPlayRotationEngine.h"

ROTATION_CUT LookUpRotationCut(CPlayRotationEngine& engine, const std::string& defaultPlayPath,
                               const std::string& name, bool bObeyDates, const CTime& now, bool bAllowRotations,
                               bool bAdvance)
{
    ROTATION_CUT answer;
    if (name.empty())
        return answer;
    const bool bLookForTxt = engine.m_settings.bLookForTxt;
    engine.m_settings.bLookForTxt = true;
    engine.GetNextFile(defaultPlayPath, name, !bObeyDates, &now, true, bAllowRotations, bAdvance, nullptr,
                       &answer.strCut, &answer.pHeader, &answer.nExists, &answer.nFound, &answer.nInvalid, nullptr,
                       CPlayRotationEngine::kDefaultDepth, nullptr);
    engine.m_settings.bLookForTxt = bLookForTxt;
    return answer;
}
