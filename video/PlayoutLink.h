#pragma once

#include "automation/AutomationServices.h"
#include "video/PlayoutServerLine.h"
#include "video/VideoServices.h"

#include <functional>
#include <string>

class CMyAsyncSocket;

// Sends a line to a deck's primary and secondary server, both looked up by endpoint now.
// Servers that are not configured are left out and count as reached.
bool SendToDeckServers(const VIDEO_SERVICES& services, const PLAYOUT_SERVERS& servers, const std::string& text,
                       std::string* pError);
// Drops the replies the deck's connections hold for this id only: other lines and decks share
// the connections and keep theirs.
void ClearRepliesForId(const VIDEO_SERVICES& services, const PLAYOUT_SERVERS& servers, int64_t n64Id);

// Where the replies of the playout servers go.
struct PLAYOUT_REPLY_ROUTES
{
    // Decks 1 to 50: the automation deck of that number (line: the reply line, then its parts).
    std::function<void(const std::string& line, const PLAYOUT_REPLY& reply)> ToAutomationDeck;
    // Decks 1001 to 1003: the three-deck video player.
    std::function<void(const std::string& line, const PLAYOUT_REPLY& reply)> ToThreeDeckPlayer;
    // The answer to a version request: program and communication version texts.
    std::function<void(const std::string& program, const std::string& comm)> SetServerVersions;
    // A reply for no deck of ours: the server is alive.
    std::function<void()> MarkServerAlive;
};

// Reads and routes every status reply the connection has queued. A connection that receives
// anything but plain lines is left alone.
void ReadPlayoutReplies(CMyAsyncSocket& socket, const PLAYOUT_REPLY_ROUTES& routes);
// "R2 0 0 0 Success. Program Version 5.1, Comm 1.6" gives "SDN Version 5.1" and "SDN Comm 1.6".
bool ParseServerVersions(const std::string& line, std::string& program, std::string& comm);
// The version request, sent on the first pooled connection.
constexpr const char* kGetVersionsLine = "C 0, 0, 0, GetVersions;";
