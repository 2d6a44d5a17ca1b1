/*
 * Empties the newsroom lists one record at a time from the back, leaving ticks and flags alone.
 */
#include "newsroomlink/NewsroomLists.h"

void CNewsroomLists::ClearRundownItems()
{
    while (!m_placeHolders.empty())
        m_placeHolders.pop_back();
}

void CNewsroomLists::ClearRunDowns()
{
    while (!m_runDowns.empty())
        m_runDowns.pop_back();
}

void CNewsroomLists::ClearStories()
{
    while (!m_stories.empty())
        m_stories.pop_back();
}
