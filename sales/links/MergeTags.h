#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The letter merge tags: 44 values, each named in a template by a comment form
// ("<!-- qv account name --!>") and a star form ("** qv account name **").

inline constexpr int kMergeTagCount = 44;

// The tags as the merge replaces them, in replacement order. The medium price is written without
// the blank before its closing marker ("med--!>", "med**"); only those two forms are replaced.
struct MergeTag
{
    const char* comment;
    const char* star;
};
const MergeTag& GetMergeTag(int index);

// True when the text holds any tag the recogniser knows: the merge tags, the medium price in the
// forms given. bRepairForms picks the repair step's medium price forms ("med --!>", "med **")
// rather than the file test's ("med --!>", "med**").
bool ContainsMergeTag(std::string_view text, bool bRepairForms = false);

// The longest tag text the recogniser knows; a scan in blocks overlaps by one less than this.
size_t LongestMergeTag();

// Joins tags a word processor broke up: each run from a "<" to the next ">" of 19 to 40
// characters that holds "qv" is lower-cased, loses its CR LF pairs and has "\emdash" turned into
// "--"; the run is replaced by that when it then holds a known tag. Looks no further than the
// first NUL byte.
void RepairMergeTags(std::string& text);

// Replaces every tag of row index (comment form, then star form) by the value.
void ReplaceMergeTag(std::string& text, int index, const std::string& value);
