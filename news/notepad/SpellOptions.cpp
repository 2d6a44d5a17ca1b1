/*
 * Loads and saves the spelling switches by walking one table that pairs each stored name with its
 * default, dialog control and label. The row number is also the index into values, so table and
 * enum must stay in step.
 */
#include "news/notepad/SpellOptions.h"

#include "core/settings/CIniCache.h"

namespace
{
constexpr const char* kSection = "Spelling";
}

// Rows follow the order of Option; a swapped row would store one option under another's name.
// Renaming a key detaches the setting a user has already saved. The control numbers do not rise
// with the rows, so they cannot be computed from the index.
const std::array<SPELL_OPTIONS::KEY, SPELL_OPTIONS::kCount> SPELL_OPTIONS::kKeys = {{
    {"IgnoreNounCapitalization", false, 1394, "Ignore no&un capitalization (e.g., Canada)"},
    {"IgnoreCapitalizedWords", false, 1395, "Ignore ca&pitalized words (e.g., The)"},
    {"IgnoreCapitalizationErrors", false, 1387, "Ignore capitali&zation errors (e.g., The)"},
    {"IgnoreAbbreviationErrors", false, 1396, "Ignore a&bbreviation errors (e.g., N.Y.)"},
    {"IgnoreAccentErrors", false, 1397, "Ignore acc&ent errors (e.g., resume')"},
    {"IgnoreWordsWithAllCaps", false, 1388, "Ignore words with a&ll-caps (e.g., ASAP)"},
    {"IgnoreWordsWithNumbers", true, 1389, "Ignore words with &numbers (e.g., Win95)"},
    {"IgnoreWordsWithMixedCase", true, 1390, "Ignore &mixed case (e.g., SuperBase)"},
    {"IgnoreWordsWithSingleLetters", false, 1393, "Ignore &single letter words (e.g., B)"},
    {"ReportDoubledWords", true, 1391, "Report &doubled words (e.g., the the)"},
    {"AutoCorrect", true, 1392, "&Auto correct (e.g., thier -> their)"},
}};

void SPELL_OPTIONS::Load(CIniCache& store)
{
    for (size_t n = 0; n < kKeys.size(); ++n)
        values[n] = store.GetBool(kSection, kKeys[n].name, kKeys[n].bDefault, true);
}

void SPELL_OPTIONS::Save(CIniCache& store) const
{
    for (size_t n = 0; n < kKeys.size(); ++n)
        store.PutBool(kSection, kKeys[n].name, values[n]);
}
