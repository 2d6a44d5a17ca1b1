#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CMallowbyView;
class CMyAsyncSocket;

// One status reply of the playout server: "R<code> <deck> <line> <id> <text>".
struct SERVER_REPLY
{
    std::string strLine; // the whole line
    int nDeck = 0;
    int nLine = 0; // counted from 1, as sent
    int64_t n64Id = 0;
    std::string strText;
};

// Splits a reply line from its fourth character on; numbers that do not parse read as 0. False
// for a line shorter than 10 characters.
bool ParseServerReply(const std::string& line, SERVER_REPLY& reply);

// The automation decks' share of the heartbeat's reply reading: takes every reply line the
// connection holds (a plain-line connection only), routes those for decks 1 to 50 to the open
// deck of that number, and hands every other parsed reply to others (the video player, the
// server's version and alive time); with no others they are dropped.
void ReadServerReplies(CMyAsyncSocket& socket, const std::function<CMallowbyView*(int nDeckIndex)>& deckOf,
                       const std::function<void(const SERVER_REPLY& reply)>& others = {});
