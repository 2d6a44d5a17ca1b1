#pragma once

// Text formats of the painted controls, kept as the flag values the owners know; they are turned
// into Qt's text flags only when the text is drawn.
enum DrawTextFormat : unsigned
{
    DT_LEFT = 0x00,
    DT_CENTER = 0x01,
    DT_RIGHT = 0x02,
    DT_VCENTER = 0x04,
    DT_BOTTOM = 0x08,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
};

// Qt's alignment and text flags for a format. Vertical centring and bottom alignment apply to
// single-line text only; other text starts at the top.
int DrawTextFormatToQt(unsigned nFormat);
