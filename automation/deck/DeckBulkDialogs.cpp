/*
 * Holds the logic behind several bulk dialogs of the deck: values kept between openings, the table
 * of command type boxes, the checks on a text replacement and the replacement itself. The kept
 * values are function-level statics, shared by all users of a class for as long as the program
 * runs. ReplaceFileText works on its arguments alone.
 */
#include "automation/deck/DeckBulkDialogs.h"

#include <algorithm>
#include <cctype>

namespace
{
// Changes byte for byte, so the length stays the same and a position found in the lowered text
// also fits the original. The cast to unsigned char is needed because std::tolower is undefined
// for negative values.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return text;
}

// The box captions by type id; null: the type has no box.
constexpr const char* kSkipCaptions[69] = {
    "Play By Name", "Record By Name", nullptr, nullptr, "Wait Until", "Delay For", "Latch Channel",
    "Pulse Channel", "Set Clock", "Go To", "Skip", "Stop", nullptr, nullptr, "Network On", "Network Off", "Load",
    "Wait For Closure", "Wait For Key", "Wait For Channel", "Label", "Go Sub", "Return", "Play Rotation By Name",
    "Rotation Reset", "COM Talk", nullptr, "If Else", "Pulse Wait", "Custom", "Scheduled Break", nullptr,
    "Scheduled Music", "Export", "Be Here At", "Import", "Play Wave", "Record Wave", "Log", "Web", "Sync",
    "Play Wave Rotation", "Check", "Chang Path", "Email", "Control Deck", "Scheduled Web Break", "Set End Time",
    "Splice", "If Day", "If Month", "If Year", "Run", "Day", "Hot Load", "Packager", "Force Input Channel",
    "File Transfer", "Text To Wave", "Play Video File", "Confirm", "Get Media", "Comment",
    "Play Video File Low Level", "Record Video File", "Play Video Segment", "IP Talk", "Load Text Display", "Segue",
};
} // namespace

// Returns a reference to the one shared object, so writing through it changes what the next caller
// reads.
CAutomationFindDlg::KEPT& CAutomationFindDlg::Kept()
{
    static KEPT kept;
    return kept;
}

const std::vector<CSelectCommandToActAsSkipsDlg::BOX>& CSelectCommandToActAsSkipsDlg::Boxes()
{
    static const std::vector<BOX> boxes = [] {
        std::vector<BOX> list;
        int nControl = 1387;
        for (int nType = 0; nType < 69; ++nType)
        {
            // A type without a box uses up no control id: types 0 and 1 get 1387 and 1388, types 2
            // and 3 are passed over, and type 4 gets 1389.
            if (!kSkipCaptions[nType])
                continue;
            // Id 1413 is not given to a box, so "Scheduled Break" has 1412 and the next one,
            // "Scheduled Music", has 1414.
            if (nControl == 1413)
                ++nControl;
            list.push_back({nControl++, nType, kSkipCaptions[nType]});
        }
        return list;
    }();
    return boxes;
}

CAutomationReplaceTextDlg::KEPT& CAutomationReplaceTextDlg::Kept()
{
    static KEPT kept;
    return kept;
}

// Gives the index of the first checked box, or -1 when none is checked. After OnOk has returned
// true it is the only one checked.
int CAutomationReplaceTextDlg::Where() const
{
    for (size_t n = 0; n < m_values.bWhere.size(); ++n)
        if (m_values.bWhere[n])
            return static_cast<int>(n);
    return -1;
}

// The tests run in order and the first that fails sets the message, so one problem is reported at
// a time. The values are kept for the next opening only when all of them pass.
bool CAutomationReplaceTextDlg::OnOk()
{
    const auto checked = [](const auto& boxes) { return std::count(boxes.begin(), boxes.end(), true); };
    if (m_values.nLast < m_values.nFirst)
        m_strError = "The first line must be less than or equal to the last line.";
    else if (m_values.strFind.empty())
        m_strError = "There must be something specified in the find text.";
    else if (m_values.strReplace.empty())
        m_strError = "There must be something specified in the replace text.";
    else if (checked(m_values.bWhere) != 1)
        m_strError = "The must be 1 and only 1 selection checked for Where.";
    else if (checked(m_values.bTypes) == 0)
        m_strError = "There must be atleast one command type enabled.";
    else
    {
        m_strError.clear();
        Kept() = m_values;
        return true;
    }
    return false;
}

// Replaces the first match only, ignoring letter case; the rest of the stored text keeps its case.
// When it returns false, result is left untouched.
bool ReplaceFileText(const std::string& stored, const std::string& find, const std::string& replace, int nWhere,
                     std::string& result)
{
    // An empty search text would match at position 0 and insert the replacement there.
    if (find.empty())
        return false;
    const std::string text = Lower(stored);
    const std::string wanted = Lower(find);
    // Paths may carry either separator; the name is what follows the last one.
    const size_t nLastSeparator = text.find_last_of("\\/");
    // In "C:/Music/Song.wav" the last separator is at 8, so the name starts at 9; without a
    // separator the whole text is the name.
    const size_t nNameStart = nLastSeparator == std::string::npos ? 0 : nLastSeparator + 1;
    size_t nAt = std::string::npos;
    switch (nWhere)
    {
    case CAutomationReplaceTextDlg::kBeginning:
        if (text.compare(0, wanted.size(), wanted) == 0)
            nAt = 0;
        break;
    case CAutomationReplaceTextDlg::kAnywhere: nAt = text.find(wanted); break;
    case CAutomationReplaceTextDlg::kInPath:
        // The part searched ends before the last separator, so a match can neither include that
        // separator nor run on into the name.
        if (nLastSeparator != std::string::npos && nLastSeparator > 0)
            nAt = text.substr(0, nLastSeparator).find(wanted);
        break;
    case CAutomationReplaceTextDlg::kInName: nAt = text.find(wanted, nNameStart); break;
    default: break;
    }
    if (nAt == std::string::npos)
        return false;
    // Cuts from the original text, not the lowered one: finding "song" at 9 and replacing it with
    // "Intro" gives "C:/Music/Intro.wav".
    result = stored.substr(0, nAt) + replace + stored.substr(nAt + wanted.size());
    return true;
}
