#pragma once

#include "automation/commands/CPlaylistCommand.h"
#include "automation/playlist/IPlaylistView.h"
#include "video/PlayoutServerLine.h"
#include "video/VideoServices.h"

#include <optional>

// What the video lines share: their services, their deck's number and servers, and the sends.
class CVideoCommand : public CPlaylistCommand
{
public:
    explicit CVideoCommand(const VIDEO_SERVICES& video) : m_video(video) {}

    // The legacy 52-byte record keeps nothing of a video line, so a playlist holding one is
    // saved tagged.
    bool FitsOldRecord() const override { return false; }

protected:
    int DeckNumber() const;
    PLAYOUT_SERVERS DeckServers() const;
    DECK_VIDEO_SETTINGS DeckVideoSettings() const;
    // The head fields of a line of this deck; nDeck -1 takes the deck's number.
    PLAYOUT_LINE_FIELDS LineFields(int nLine, int nDeck = -1) const;
    // Formats and sends a line to both servers of the deck. A value that cannot stand in a line
    // is refused: nothing is sent, the tech log says why, and the result is false.
    bool SendLine(int nLine, PLAYOUT_LINE kind, const PLAYOUT_LINE_FIELDS& fields, std::string* pError);
    void SendAlert(const std::string& body) const;

    const VIDEO_SERVICES& m_video;
};
