#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kSalesCustomPitches = 25;
// The name an unused custom pitch type carries.
inline constexpr const char* kUnusedCustomPitch = " BLANK";

// The station's sales settings that the data store reads records and the configuration with. The
// application fills it from its settings files; the store keeps a copy.
struct SalesSettings
{
    // From a pitch's amount text to currency units ("PitchAmountMultiplier").
    int32_t nPitchAmountMultiplier = 1;
    // "TownCategoryMode" is "Category": an account's category field holds a category code, and
    // $SALES.CFG's categories are read. Otherwise it holds a town.
    bool bCategoryMode = false;
    // "CustomPitch1" to "CustomPitch25"; a used type's key is the first character of its name.
    std::array<std::string, kSalesCustomPitches> strCustomPitches{};

    SalesSettings() { strCustomPitches.fill(kUnusedCustomPitch); }
};
