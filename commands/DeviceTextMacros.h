#pragma once

#include "platform/CTime.h"

#include <map>
#include <string>

// The texts of ComTalk and IpTalk lines carry date macros ("(DATE)", "(date)", "(D)", "(d)",
// "(M)", "(m)", "(Y)", "(y)") and hexadecimal escapes ("(0x0D)"), expanded as of the moment the
// line runs.

// ComTalk: built-in macros first, pass after pass; then a name in parentheses is looked up in
// the station's macro table (names lower-cased; a name not in it loses its parentheses). At most
// 100 replacements in all, so a text can never expand without end.
std::string ExpandComTalkMacros(const std::string& text, const CTime& now,
                                const std::map<std::string, std::string>* pMacros);

// IpTalk: the built-in macros without a limit and without the table, then every "|x" followed
// by two hexadecimal characters becomes that byte.
std::string ExpandIpTalkMacros(const std::string& text, const CTime& now);
