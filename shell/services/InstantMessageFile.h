#pragma once

#include "platform/CTime.h"

#include <cstdint>
#include <string>
#include <vector>

// The layout of a user's message file "<message folder><USER>.MSG": a 32-bit little-endian
// counter of messages written at offset 0, zeros up to 1024, then 20 slots of 120 bytes, each
// a scrambled text ended and padded with zeros. Message n (from 0) lives in slot n modulo 20.
constexpr uint32_t kMessageHeaderSize = 1024;
constexpr uint32_t kMessageSlotSize = 120;
constexpr uint32_t kMessageSlots = 20;
constexpr uint32_t kMessageMaxText = kMessageSlotSize - 1;
constexpr uint32_t kMessageCounterFold = 40;

// The counter after one more message: it stays at most 40 by folding into 21 to 40, which
// keeps its value modulo 20 (40 is followed by 21).
uint32_t NextMessageCounter(uint32_t counter);
uint64_t MessageSlotOffset(uint32_t messageNumber);

// The line as it is stored: "--- <text> from <sender> hh:mm MM/DD/YYYY  ", cut to 119
// characters. Control characters become blanks, so none of them can scramble into a NUL, CR
// or LF.
std::string BuildStoredMessage(const std::string& text, const std::string& sender, const CTime& now);

// The users that have a message file in the folder: the names of the files ending exactly in
// ".MSG" (upper case), without it. An empty folder means the current folder.
std::vector<std::string> ListMessageUsers(const std::string& folder);
// Which of the names to select: those equal to a recipient ignoring case, else the first one.
std::vector<bool> PreselectRecipients(const std::vector<std::string>& names,
                                      const std::vector<std::string>& recipients);
