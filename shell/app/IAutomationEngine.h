#pragma once

#include "core/records/TaggedRecord.h"

#include <cstdint>
#include <span>
#include <string>

// What the shell asks of the automation engine: the command factory for the stored custom
// commands, and the deck windows that the remote control starts. The automation library
// implements it and hands it to the application object; until then there is none.
class IAutomationEngine
{
public:
    virtual ~IAutomationEngine() = default;

    // A new command of that type id (a Skip for an id without a class) reads its legacy 52-byte
    // record and writes itself as a tagged record, type and length words included, into
    // record (at most 10000 bytes). Gives the command's own type id, or -1 when the type's class
    // is not there yet to read the old record: the caller then keeps the old file as the source.
    virtual int ConvertOldRecord(int nType, std::span<const uint8_t> oldRecord, RecordBuffer& record) = 0;
    // The tagged record that a new Skip command writes, type and length words included.
    virtual RecordBuffer NewSkipRecord() = 0;

    // Decks by their index in the application's deck table (0 to 49).
    virtual bool HasDeck(int nDeckIndex) = 0;
    virtual bool IsDeckRunning(int nDeckIndex) = 0;
    // True, with its text, when that line of the deck's playlist (0 to 2399) is a Label line.
    virtual bool GetLabelText(int nDeckIndex, int nLine, std::string& text) = 0;
    // Makes the line the playlist's current line and starts the deck there.
    virtual void StartDeckAtLine(int nDeckIndex, int nLine) = 0;
    // Stops the deck for good: the automation warning at exit stops every open deck, and a deck
    // stopped so does not start again.
    virtual void StopDeck(int nDeckIndex) = 0;
    // Puts on disk what the open decks still hold for it (play states, as-run entries): the
    // program is ending, and their settings are about to leave the cache.
    virtual void FinishDeckWrites() {}
};
