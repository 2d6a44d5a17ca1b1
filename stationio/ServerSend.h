#pragma once

#include <chrono>
#include <string>

class CMyAsyncSocket;

// Sends the text on one pooled connection: a server that hung up since the last heartbeat is
// noticed first, a first connect still under way gets its chance, then one reconnect follows.
// Each wait is bounded by wait. True for an empty text.
bool SendToServerWithReconnect(CMyAsyncSocket& socket, const std::string& text, std::chrono::milliseconds wait);
// Sends the text to both playout servers; a null connection counts as reached. False only when
// neither was reached; the error text, when given, names the server that was not.
bool SendToPlayoutServers(CMyAsyncSocket* pPrimary, CMyAsyncSocket* pSecondary, const std::string& text,
                          std::string* pError, std::chrono::milliseconds wait);
