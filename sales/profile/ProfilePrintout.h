#pragma once

#include "sales/db/CustomerProfileRecord.h"

#include <array>
#include <string>
#include <vector>

// The sections a customer profile printout may hold, in the order they always print.
enum ProfilePrintSection
{
    kPrintDecisionMakerInfo,
    kPrintDecisionMakerLifestyle,
    kPrintDecisionMakerFamily,
    kPrintDecisionMakerProfOrgs,
    kPrintDemographicsNeeds,
    kPrintBudget,
    kPrintMisc,
    kPrintSectionCount,
};

struct ProfilePrintSelection
{
    std::array<bool, kPrintSectionCount> sections{};
    bool bEvenIfBlank = false;
};

// One line of the printout, or a break to a new page.
struct ProfilePrintLine
{
    std::string text;
    bool bPageBreak = false;
};

// A long text in lines of at most 70 characters broken at blanks; the text's last word always
// joins the last line. An empty text gives no line.
std::vector<std::string> PrintWrapped(const std::string& text);

// The lines of the selected sections of the profile, with their page breaks.
std::vector<ProfilePrintLine> BuildProfilePrintout(const CustomerProfileRecord& row,
                                                   const ProfilePrintSelection& selection);
