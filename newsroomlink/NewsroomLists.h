#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One running order (rundown) of the newsroom system.
struct NM_RUN_DOWN
{
    std::string Title;
    std::string Id;
    std::string ObjectType;
};

// One story (row) of a rundown.
struct NM_STORY
{
    std::string Title;
    std::string Id;
    std::string ObjectType;
    std::string Slug;
};

// One media item of a rundown: a placeholder a video is to fill, or an item to play or withdraw.
struct NM_PLACE_HOLDER
{
    std::string Id;
    std::string ItemId;
    std::string Slug;
    std::string Abstract;
    std::string Duration;
    std::string StoryId;
    std::string Description;
    std::string Media;
    std::string Filename;
    std::string SourceFilename;
    std::string Tag1;
    std::string Status;
    std::string RunningOrderId;
    std::string Placeholder;
    std::string ObjectId;
    std::string MosAbstract;
};

// The newsroom lists of the application object: the rundowns, the stories of one rundown and the
// media items of stories. The rundown and placeholder pickers watch the update ticks to notice
// that an answer has refilled a list.
class CNewsroomLists
{
public:
    // Empties the placeholder list, from the last record down to the first.
    void ClearRundownItems();
    void ClearRunDowns();
    void ClearStories();

    std::vector<std::unique_ptr<NM_RUN_DOWN>> m_runDowns;
    uint64_t m_nRunDownsTick = 0;
    std::vector<std::unique_ptr<NM_STORY>> m_stories;
    std::vector<std::unique_ptr<NM_PLACE_HOLDER>> m_placeHolders;
    uint64_t m_nPlaceHoldersTick = 0;
    // Set by a running-order request: the answer keeps only the items marked as placeholders.
    bool m_bMosPlaceHoldersOnly = false;
    // Set when the newsroom computer did not answer the request for the list; the next request,
    // or an answer that comes after all, clears it.
    bool m_bRunDownsUnanswered = false;
    bool m_bPlaceHoldersUnanswered = false;
};
