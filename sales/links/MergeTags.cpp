/*
 * Finds, repairs and replaces the merge tags of letter templates, working from one table of
 * comment and star forms. The repair step first joins tags that were broken up, so that the exact,
 * case-sensitive searches of the recogniser and the replacement can match them. The recogniser
 * takes the medium price in other spellings than the table, which the replacement uses as it
 * stands.
 */
#include "sales/links/MergeTags.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace
{

// The row number is the index passed to GetMergeTag and ReplaceMergeTag, so moving a row changes
// which value it receives.
constexpr std::array<MergeTag, kMergeTagCount> kTags{{
    {"<!-- qv account name --!>", "** qv account name **"},
    {"<!-- qv account id --!>", "** qv account id **"},
    {"<!-- qv contact name --!>", "** qv contact name **"},
    {"<!-- qv contact title --!>", "** qv contact title **"},
    {"<!-- qv phone --!>", "** qv phone **"},
    {"<!-- qv fax --!>", "** qv fax **"},
    {"<!-- qv address1 --!>", "** qv address1 **"},
    {"<!-- qv address2 --!>", "** qv address2 **"},
    {"<!-- qv city --!>", "** qv city **"},
    {"<!-- qv state --!>", "** qv state **"},
    {"<!-- qv zip --!>", "** qv zip **"},
    {"<!-- qv email --!>", "** qv email **"},
    {"<!-- qv evnt --!>", "** qv evnt **"},
    {"<!-- qv evnt quota --!>", "** qv evnt quota **"},
    {"<!-- qv evnt start sell --!>", "** qv evnt start sell **"},
    {"<!-- qv evnt stop sell --!>", "** qv evnt stop sell **"},
    {"<!-- qv evnt start air --!>", "** qv evnt start air **"},
    {"<!-- qv evnt stop air --!>", "** qv evnt stop air **"},
    {"<!-- qv evnt brand --!>", "** qv evnt brand **"},
    {"<!-- qv evnt home team --!>", "** qv evnt home team **"},
    {"<!-- qv evnt visitor team --!>", "** qv evnt visitor team **"},
    {"<!-- qv evnt length --!>", "** qv evnt length **"},
    {"<!-- qv evnt price low --!>", "** qv evnt price low **"},
    {"<!-- qv evnt freq low --!>", "** qv evnt freq low **"},
    {"<!-- qv evnt price med--!>", "** qv evnt price med**"},
    {"<!-- qv evnt freq med --!>", "** qv evnt freq med **"},
    {"<!-- qv evnt price high --!>", "** qv evnt price high **"},
    {"<!-- qv evnt freq high --!>", "** qv evnt freq high **"},
    {"<!-- qv logo 1 --!>", "** qv logo 1 **"},
    {"<!-- qv logo 2 --!>", "** qv logo 2 **"},
    {"<!-- qv logo 3 --!>", "** qv logo 3 **"},
    {"<!-- qv last caller --!>", "** qv last caller **"},
    {"<!-- qv sales rep --!>", "** qv sales rep **"},
    {"<!-- qv rep name long --!>", "** qv rep name long **"},
    {"<!-- qv event name long --!>", "** qv event name long **"},
    {"<!-- qv user tag 1 --!>", "** qv user tag 1 **"},
    {"<!-- qv user tag 2 --!>", "** qv user tag 2 **"},
    {"<!-- qv user tag 3 --!>", "** qv user tag 3 **"},
    {"<!-- qv user tag 4 --!>", "** qv user tag 4 **"},
    {"<!-- qv user tag 5 --!>", "** qv user tag 5 **"},
    {"<!-- qv last caller long --!>", "** qv last caller long **"},
    {"<!-- qv current rep --!>", "** qv current rep **"},
    {"<!-- qv current rep long --!>", "** qv current rep long **"},
    {"<!-- qv current date --!>", "** qv current date **"},
}};

// Row of the medium price in kTags, counted from 0; it must move along with that row, or
// ContainsMergeTag would swap out the wrong tag.
constexpr int kMediumPriceRow = 24;
constexpr MergeTag kFileTestMediumPrice{"<!-- qv evnt price med --!>", "** qv evnt price med**"};
constexpr MergeTag kRepairMediumPrice{"<!-- qv evnt price med --!>", "** qv evnt price med **"};

// Distances from "<" to ">", so 18 to 39 means runs of 19 to 40 characters with both brackets.
constexpr size_t kShortestRepairRun = 18;
constexpr size_t kLongestRepairRun = 39;

// Without a NUL, find gives npos and the minimum falls back to the full length.
std::string_view UpToNul(std::string_view text)
{
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

// The search goes on behind the inserted text, so a value that contains the tag itself is not
// replaced again. The searched text must not be empty, since it would match at every position and
// the loop would not end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

// The index must lie between 0 and kMergeTagCount - 1; it is not checked here.
const MergeTag& GetMergeTag(int index)
{
    return kTags[static_cast<size_t>(index)];
}

bool ContainsMergeTag(std::string_view text, bool bRepairForms)
{
    for (int n = 0; n < kMergeTagCount; ++n)
    {
        const MergeTag& tag =
            n != kMediumPriceRow ? kTags[static_cast<size_t>(n)] : (bRepairForms ? kRepairMediumPrice : kFileTestMediumPrice);
        if (text.find(tag.comment) != std::string_view::npos || text.find(tag.star) != std::string_view::npos)
            return true;
    }
    return false;
}

size_t LongestMergeTag()
{
    // Starts from the repair form because it has one blank more than the table's medium price. The
    // longest is the visitor team's comment form with 30 characters, so a block scan overlaps by
    // 29.
    size_t longest = std::string_view(kRepairMediumPrice.comment).size();
    for (const MergeTag& tag : kTags)
        longest = std::max({longest, std::string_view(tag.comment).size(), std::string_view(tag.star).size()});
    return longest;
}

void RepairMergeTags(std::string& text)
{
    size_t start = 0;
    for (;;)
    {
        // Measured anew on each pass, because a repaired run can be shorter than the one it
        // replaced.
        const size_t end = UpToNul(text).size();
        const size_t open = text.find('<', start);
        if (open == std::string::npos || open >= end)
            return;
        const size_t close = text.find('>', open + 1);
        if (close == std::string::npos || close >= end)
            return;
        // The next search starts just behind this "<", not behind the ">", so a stray "<" does not
        // hide a tag that opens within its run. Setting it before the checks lets each "continue"
        // move on.
        start = open + 1;
        const size_t distance = close - open;
        if (distance < kShortestRepairRun || distance > kLongestRepairRun)
            continue;
        std::string run = text.substr(open, distance + 1);
        std::transform(run.begin(), run.end(), run.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (run.find("qv") == std::string::npos)
            continue;
        // Lower-casing comes first, so "QV" and "\EMDASH" are caught too. "<!-- QV account", CR
        // LF, " name --!>" has a distance of 26 and becomes "<!-- qv account name --!>".
        ReplaceAll(run, "\r\n", "");
        ReplaceAll(run, "\\emdash", "--");
        // Other bracketed runs keep their letter case and line breaks, since only a recognised tag
        // is written back.
        if (ContainsMergeTag(run, true))
            text.replace(open, distance + 1, run);
    }
}

void ReplaceMergeTag(std::string& text, int index, const std::string& value)
{
    const MergeTag& tag = kTags[static_cast<size_t>(index)];
    // The star pass runs over the result of this one, so a star form inside the inserted value is
    // replaced as well.
    ReplaceAll(text, tag.comment, value);
    ReplaceAll(text, tag.star, value);
}
