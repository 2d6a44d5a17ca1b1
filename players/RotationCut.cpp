/*
 * Asks the rotation engine for the cut behind a name and gathers its several output values in one
 * ROTATION_CUT. For the length of that call it switches the engine's text list setting on, so the
 * engine is changed for a moment even when nothing is advanced.
 */
#include "players/RotationCut.h"

#include "audio/CAudioFileHeader.h"
#include "automation/playlist/CPlayRotationEngine.h"

ROTATION_CUT LookUpRotationCut(CPlayRotationEngine& engine, const std::string& defaultPlayPath,
                               const std::string& name, bool bObeyDates, const CTime& now, bool bAllowRotations,
                               bool bAdvance)
{
    ROTATION_CUT answer;
    if (name.empty())
        return answer;
    // Text cuts count here; the engine's own setting is put back however the look-up ends.
    struct LOOK_FOR_TXT
    {
        bool& bSetting;
        // Takes the old value before the constructor's body overwrites it through the reference.
        const bool bSaved;
        explicit LOOK_FOR_TXT(bool& setting) : bSetting(setting), bSaved(setting) { bSetting = true; }
        ~LOOK_FOR_TXT() { bSetting = bSaved; }
        LOOK_FOR_TXT(const LOOK_FOR_TXT&) = delete;
        LOOK_FOR_TXT& operator=(const LOOK_FOR_TXT&) = delete;
    } lookForTxt(engine.m_settings.bLookForTxt);
    // The engine's flag has the opposite sense to bObeyDates, hence the negation.
    engine.GetNextFile(defaultPlayPath, name, !bObeyDates, &now, true, bAllowRotations, bAdvance, nullptr,
                       &answer.strCut, &answer.pHeader, &answer.nExists, &answer.nFound, &answer.nInvalid, nullptr,
                       CPlayRotationEngine::kDefaultDepth, nullptr);
    return answer;
}
