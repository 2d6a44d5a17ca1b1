#pragma once

#include <string>

// The title of a numbered cart file: prepended text, the number (with leading zeros up to
// nMinDigits when that is 1 to 9) and appended text.
std::string FormatCartAliasTitle(const std::string& prepend, int nNumber, int nMinDigits, const std::string& append);

// A line of a legacy "$CART.CAT" / "$CART.STS" file names a category when it starts with a
// letter and a blank: the name is the rest from its third character. Empty otherwise.
std::string LegacyCartName(const std::string& line);
