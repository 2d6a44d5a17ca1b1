#pragma once

#include "core/settings/IniTypes.h"

#include <cstdint>
#include <string>

// The states of an on-air deck, as stored under "Status".
enum DeckState
{
    DECK_EJECTED = 0,
    DECK_LOADED = 1,
    DECK_CUED = 2,
    DECK_PLAYING = 3,
    DECK_PLAYED = 4,
    DECK_PAUSED = 5,
    DECK_STOPPED = 6,
};

constexpr int kTenDeckCount = 10;
constexpr int kTenDeckPresetCount = 25;
// Cue number that puts a deck last in the stack before renumbering.
constexpr int kCueLast = 10;

// One deck of the on-air screen.
struct tagDECK
{
    int nState = DECK_EJECTED;
    std::string strDisplayName;
    std::string strFile;         // "Name"
    std::string strRotationFile; // "Rotation"
    std::string strSource;       // "RotationNameAndPath"; kept when the deck is ejected
    std::string strDescription;
    std::string strLengthText = "00:00:00";
    std::string strOutCue;
    std::string strArtist;
    std::string strStartDate;
    std::string strStopDate;
    int nLengthSeconds = 0;
    int64_t nLengthMs = 0;
    int nCueNumber = 0; // 0 not stacked, 1 on air, 2 next up, ...
    int nRenumberMark = 0;
    int nChannel = 0;
    RECT rcDeck;
    RECT rcNumber;
    int nIntroType = 0;
    int nIntroMs = 0;
    int nOutroType = 0;
    int nOutroMs = 0;
};

// One preset button of the on-air screen (A is 0, Y is 24).
struct tagPRESET_BUTTON
{
    RECT rcButton;
    std::string strLength = "00:00"; // "%02d:%02d", minutes and seconds
    std::string strDescription;
    std::string strOutCue;
    std::string strArtist;
    std::string strName; // shown on the button
    std::string strFile; // the cut that plays; empty for an empty button
    std::string strRotation; // the rotation list or folder the cut came from
    std::string strIntro;
    std::string strOutro;
    uint8_t bPlaying = 0;
    uint8_t bPlayed = 0; // played since the file was last resolved
};

// Preset actions that the preset gesture keys name.
enum PresetAction
{
    PRESET_ACTION_SELECT = 0,
    PRESET_ACTION_PLAY_OR_STOP = 1,
    PRESET_ACTION_SETUP = 2,
    PRESET_ACTION_LOAD_INTO_DECK = 3,
    PRESET_ACTION_LOAD_INTO_DECK_AND_CUE = 4,
    PRESET_ACTION_LOAD_NEXT_UP_ROTATION = 5,
    PRESET_ACTION_FADE_TO_STOP = 6,
    PRESET_ACTION_EJECT = 7,
};

// The preset engine's channel identifiers start here; the decks' start at 0.
constexpr int kPresetChannelBase = 100;

// Deck actions that the gesture keys name.
enum DeckAction
{
    DECK_ACTION_SELECT = 0,
    DECK_ACTION_PLAY_WITH_STACKING = 1,
    DECK_ACTION_INSTANT_PLAY = 2,
    DECK_ACTION_STACK = 3,
    DECK_ACTION_LOAD = 4,
    DECK_ACTION_LOAD_FROM_IMPORT = 5,
    DECK_ACTION_SET_LOADED = 6,
    DECK_ACTION_EJECT = 7,
    DECK_ACTION_LOAD_NEXT_UP_ROTATION = 8,
    DECK_ACTION_DRAG_AND_DROP = 9,
    DECK_ACTION_FADE_TO_STOP = 10,
};
