#pragma once

// Button styles as the owners of the shaded button give them; they decide its kind, its text
// format and its look.
enum ButtonStyle : unsigned
{
    BS_PUSHBUTTON = 0x0000,
    BS_CHECKBOX = 0x0002,
    BS_AUTOCHECKBOX = 0x0003,
    BS_RADIOBUTTON = 0x0004,
    BS_AUTORADIOBUTTON = 0x0009,
    BS_OWNERDRAW = 0x000B,
    BS_LEFT = 0x0100,
    BS_RIGHT = 0x0200,
    BS_CENTER = 0x0300,
    BS_TOP = 0x0400,
    BS_BOTTOM = 0x0800,
    BS_VCENTER = 0x0C00,
    BS_PUSHLIKE = 0x1000,
    BS_MULTILINE = 0x2000,
    BS_FLAT = 0x8000,
};
