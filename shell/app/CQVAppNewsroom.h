#pragma once

#include "newsroomlink/NewsroomLists.h"

#include <cstddef>
#include <memory>
#include <string>

class CMosLink;
class CMosRelay;
class CNewsMakerLink;
class CMyAsyncSocket;
class CQVApp;

// The newsroom link's part of the application object: the rundown, story and placeholder lists
// (m_runDowns, m_stories, m_placeHolders and their update ticks, ClearRundownItems), the MOS link
// over the four connections start-up made, the relay command port, and the NewsMaker link with
// its news service binding and login state, which live for the whole run. A base of CQVApp.
class CQVAppNewsroom : public CNewsroomLists
{
public:
    CQVAppNewsroom();
    ~CQVAppNewsroom();
    CQVAppNewsroom(const CQVAppNewsroom&) = delete;
    CQVAppNewsroom& operator=(const CQVAppNewsroom&) = delete;

    // Appends an entry to the daily MOS log of the logs folder when [TraceLog] "App Trace Log
    // MOS Enabled" is on and a connection is given.
    void WriteMosLog(const std::string& text, const CMyAsyncSocket* pSocket, const std::string& message);
    // Asks the newsroom system for one running order (only with the ROSS_MOS provider); without
    // bAllItems the answer keeps only placeholders. True in every case.
    bool RequestMosRunningOrder(std::string roId, bool bAllItems);
    // The automation deck's request for one running order: no provider test, nothing emptied, the
    // placeholder list's tick set to 0 so the deck notices the answer.
    void RequestMosRunningOrderForDeck(const std::string& roId);

    // The newsroom lists from the provider of [MOS] "Provider", each under the wait cursor.
    // Refills the rundown list (MOS: empties it and asks; the answer fills it later).
    bool GetRundownList();
    // Refills the story list with the rundown's stories (NewsMaker, Rundown Creator).
    bool GetStoryList(const std::string& rundownId);
    // Appends the story's media items that the selection mode admits (NewsMaker, Rundown
    // Creator); empties nothing, so a caller may walk the story list meanwhile.
    bool GetPlaceHolderList(const std::string& storyId, int mode);
    // False only when the NewsMaker call failed or Rundown Creator could not be reached.

    // With the NewsMaker provider: logs in with the [NewsMaker] settings (a failure goes to the
    // trace log). Returns the logged-in flag; other providers only return it.
    bool NewsMakerLogin();
    // With the NewsMaker provider: writes the items the service's events report into the
    // placeholder file. Other providers touch no file. True in every case.
    bool UpdatePlaceHolderFile();
    CNewsMakerLink& NewsMakerLink() { return *m_pNewsMakerLink; }
    // With the NewsMaker provider: publishes a video file's status ("UPDATED" or "DELETED") from
    // its metadata (path given) or withdraws a placeholder (empty path, the record given), under
    // the wait cursor. A file whose header lacks a NewsMaker file ID sends nothing. The file's
    // header takes the new status when it differs. True when the service took the last object.
    bool SendNewsMakerObjectStatus(const std::string& path, const std::string& status,
                                   const NM_PLACE_HOLDER* pPlaceHolder);

    // The newsroom answers are read as plain text (newsroomlink/NewsroomText.h).
    static bool ExtractBetween(const std::string& text, size_t startPos, const std::string& startMarker,
                               const std::string& endMarker, std::string* value, std::string* wrapped,
                               bool escapeLineBreaks, size_t* nextPos);
    static bool ExtractXmlElement(const std::string& text, size_t startPos, const std::string& tag,
                                  std::string* value, std::string* wrapped, bool escapeLineBreaks, size_t* nextPos);
    static bool NextJsonObject(const std::string& text, size_t& pos, std::string& object);
    static bool GetJsonValue(const std::string& members, const std::string& name, std::string* valueText,
                             int* valueNumber);

    // Made on first use from the settings start-up read, so only after start-up.
    CMosLink& MosLink();
    CMosRelay& MosRelay();

private:
    CQVApp& App();

    // The relay refers to the link: it goes first.
    std::unique_ptr<CMosLink> m_pMosLink;
    std::unique_ptr<CMosRelay> m_pMosRelay;
    std::unique_ptr<CNewsMakerLink> m_pNewsMakerLink;
};
