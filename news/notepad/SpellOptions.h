#pragma once

#include <array>

class CIniCache;

// The eleven spelling options of section "Spelling" of the user's settings, in the order of the
// options dialog's checkboxes.
struct SPELL_OPTIONS
{
    enum Option
    {
        IgnoreNounCapitalization,
        IgnoreCapitalizedWords,
        IgnoreCapitalizationErrors,
        IgnoreAbbreviationErrors,
        IgnoreAccentErrors,
        IgnoreWordsWithAllCaps,
        IgnoreWordsWithNumbers,
        IgnoreWordsWithMixedCase,
        IgnoreWordsWithSingleLetters,
        ReportDoubledWords,
        AutoCorrect,
        kCount
    };
    struct KEY
    {
        const char* name;
        bool bDefault;
        int nControl;
        const char* label;
    };
    static const std::array<KEY, kCount> kKeys;

    std::array<bool, kCount> values{};

    bool operator[](Option option) const { return values[option]; }
    // Read with the store's boolean reader, created with the default when missing.
    void Load(CIniCache& store);
    // Written as "Yes" or "No".
    void Save(CIniCache& store) const;
};
