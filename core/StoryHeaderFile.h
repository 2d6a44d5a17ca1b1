#pragma once

#include <string>

class CTextFileHeader;

enum class StoryHeaderWrite
{
    Written,
    Unreadable, // the file could not be read; it is left as it was
    NotWritten, // the new file could not be made; the old one is left whole
};

// Puts the header (its slug cleaned) in front of the file's body, replacing any header the file
// had: the new text goes to a temporary file that is renamed over the old one, so the file is
// never left half written.
StoryHeaderWrite PutStoryHeaderInFront(const std::string& path, CTextFileHeader& header);
