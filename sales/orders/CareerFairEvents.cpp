/*
 * Supplies the two lists of the career fair order form. The events are read again from the
 * settings file at each call, while the industries and their positions are fixed in the code and
 * built once. The two functions share no state and can be called in either order.
 */
#include "sales/orders/CareerFairEvents.h"

#include "core/settings/CIniCache.h"

#include <fmt/printf.h>

std::vector<CareerFairEvent> LoadCareerFairEvents(CIniCache& store, const std::string& systemIni)
{
    std::vector<CareerFairEvent> events;
    const int nFile = store.GetFileIndex(systemIni);
    // A gap does not end the list: with only numbers 1 and 7 filled, both events come back, in the
    // order of their numbers.
    for (int i = 1; i <= 50; ++i)
    {
        const std::string value = store.GetStringByFileIndex(nFile, "SALES", fmt::sprintf("CareerFairEvent%d", i), "", false);
        // The first blank divides name from date, so "Spring 4/12/2024" splits at index 6. A
        // missing key reads as empty text and has no blank; a blank at index 0 would give an empty
        // name. Both are passed over.
        const size_t blank = value.find(' ');
        if (blank == 0 || blank == std::string::npos)
            continue;
        // A name with a blank in it fails here: "Job Fair 4/12/2024" leaves "Fair 4/12/2024" to
        // parse, which does not begin with a number.
        if (auto date = ParseSlashDate(value.substr(blank + 1)))
            events.push_back({value.substr(0, blank), *date});
    }
    return events;
}

// Returns a reference to one table built at the first call, so callers need not copy it. A vector
// of pairs keeps the order written here, which a sorted map would lose: "Customer Service" stands
// before "Computer Science".
const std::vector<std::pair<std::string, std::vector<std::string>>>& CareerFairIndustries()
{
    // The apostrophes are the typographic right single quote.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> kIndustries = {
        {"Accounting",
         {"Accounting", "Accounting Clerks", "Accounting Personnel", "Accounting Positions-All Levels",
          "Accounting/Finance", "CPA\u2019s", "Medical Billers", "Payroll", "Payroll Clerks"}},
        {"Administrative/Clerical",
         {"Administrative Professionals", "Administrative/Clerical", "Administrative/Clerical Personnel", "Clerical",
          "Clerical Personnel", "Clerical/Secretarial Personnel", "Executive Secretaries-Law", "Receptionist"}},
        {"Banking/Finance",
         {"Finance Managers", "Financial Advisors", "Financial Advisors (Training Program)", "Financial Analyst",
          "Financial Analysts", "Financial Associates", "Financial Sales Professionals",
          "Financial Services Representatives", "Investment Advisors", "Investor Services Representatives",
          "Loan Originators", "Mortgage Loan Analysts", "Personal Bankers", "Personal Financial Analyst Trainers",
          "Personal Financial Analysts", "Tellers"}},
        {"Customer Service", {"Call Center Reps", "Customer Sales & Service", "Customer Service", "Collections Reps"}},
        {"Computer Science",
         {"Database Professional", "IT/IS Professionals", "Network Services", "Web Developers", "Programmers"}},
        {"Engineering",
         {"Engineering", "Civil Engineers", "Electrical Engineers", "Hydraulic Engineers", "Mechanical Engineers",
          "Systems Engineers"}},
        {"Food Service",
         {"Catering", "Catering Coordinator", "Chef", "Cooks", "Counter Help", "Deli-Customer Service",
          "Deli Manager", "Drive-Thru", "Front Counter Help", "Fry Cooks ", "Prep Cooks", "Wait Staff"}},
        {"General", {"Cashiers", "Counter Service Reps", "All Positions", "Landscapers", "Janitorial"}},
        {"Healthcare",
         {"Health Care Professionals", "LPN\u2019s", "LVN\u2019s", "Medical Collectors", "Medical Receptionists",
          "Medicare Administrator", "Patient Care Technicians", "Physicians", "RN\u2019s"}},
        {"Hospitality",
         {"Assistant Front Desk Managers", "Bar-backs", "Bartender", "Concierge", "Food & Beverage Manager",
          "Front Desk Clerk", "Front Desk Clerk-Overnight", "Front Desk Managers", "Hospitality Sales Manager",
          "Hotel Manager", "Housekeeping"}},
    };
    return kIndustries;
}
