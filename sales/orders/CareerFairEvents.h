#pragma once

#include "sales/orders/ProductionRules.h"

#include <string>
#include <utility>
#include <vector>

class CIniCache;

struct CareerFairEvent
{
    std::string strName; // without blanks
    OrderDate date;
};

// "CareerFairEvent1" to "CareerFairEvent50" of section "SALES": "name M/D/YYYY" each; other values
// are passed over. Nothing is created in the file.
std::vector<CareerFairEvent> LoadCareerFairEvents(CIniCache& store, const std::string& systemIni);

// The ten industries of the event form, each with the positions it recruits for.
const std::vector<std::pair<std::string, std::vector<std::string>>>& CareerFairIndustries();
