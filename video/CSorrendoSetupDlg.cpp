/*
 * Converts port text to a number; the nine-digit cap keeps std::stoi within the range of int.
 */
#include "video/CSorrendoSetupDlg.h"

#include <algorithm>
#include <cctype>

int CSorrendoSetupDlg::PortFromText(const std::string& text)
{
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return 0;
    return std::stoi(text);
}
