#pragma once

#include "core/settings/IniTypes.h"

#include <string>

struct CQVAppUserSettings;

// What the main frame stores of its own placement: the window edges without its frame, as the
// next start places it again.
int MainFrameKeptLeft(int x);
int MainFrameKeptTop(int y);
int MainFrameKeptWidth(int cx);
int MainFrameKeptHeight(int cy);

// The client rectangle whole, or split in halves: side by side with the vertical split, else one
// above the other.
void ComputeSplitRects(const RECT& client, bool bWhole, bool bVertical, RECT& first, RECT& second);

// The layout rules on the values the settings loader read: an autostarted file log counts as one,
// and the arranging layouts open no window at start and allow one of each kind (notepads keep
// their own rule).
void ApplyLayoutRules(CQVAppUserSettings& settings);

// Status pane texts.
constexpr char kVersionText[] = "Version 13.014I";
std::string ClockPaneText(int nHour, int nMinute, int nSecond);
