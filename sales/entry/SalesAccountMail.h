#pragma once

#include <string>

struct SalesEntry;

// The account summary the call-entry screen mails: "Trovella Contact: <account>" and the contact
// details, one CR LF ended line each.
std::string AccountMailSubject(const SalesEntry& record);
std::string AccountMailBody(const SalesEntry& record);
