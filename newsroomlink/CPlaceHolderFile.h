#pragma once

#include <string>

// One NewsMaker item as an event reports it: the three elements with their tags, line breaks
// already escaped, as they make up the item's line in the placeholder file.
struct NM_PLACE_HOLDER_EVENT
{
    std::string IdElement;
    std::string SlugElement;
    std::string DescriptionElement;
};

enum class PlaceHolderUpdate
{
    Updated,
    LockNotTaken,      // another program holds the folder lock
    PlaceHolderBusy,   // the placeholder file is there but cannot be opened now
    NewNotCreated,     // the working copy cannot be written
    NotReplaced        // the working copy could not take the placeholder file's place
};

// The text file of NewsMaker items that the video ingest and other programs read: one CR LF line
// per item. Every update runs under the folder lock and builds the whole new content in the
// working copy (the file's name + "New"), which then replaces the file by a rename, so a reader
// or an interrupted update sees either the old or the new content. Any result but Updated leaves
// the placeholder file as it was; the caller keeps the event and tries again later.
class CPlaceHolderFile
{
public:
    explicit CPlaceHolderFile(std::string path);

    // The event's item moves to the end with its new slug and description; an existing line of
    // the same id (in any letter case) goes.
    PlaceHolderUpdate Update(const NM_PLACE_HOLDER_EVENT& event);

    // The elements of an event text; a missing one becomes an empty element.
    static NM_PLACE_HOLDER_EVENT EventFromText(const std::string& eventText);

    const std::string& GetPath() const { return m_strPath; }
    std::string GetNewPath() const { return m_strPath + "New"; }

private:
    PlaceHolderUpdate UpdateLocked(const NM_PLACE_HOLDER_EVENT& event);

    std::string m_strPath;
};
