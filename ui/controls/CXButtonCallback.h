#pragma once

// Mouse key flags of a click, as the button's owners receive them.
enum MouseKeyFlags : unsigned
{
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
};

// Told about right clicks on a shaded button that carries a callback identifier.
class CXButtonCallback
{
public:
    virtual ~CXButtonCallback() = default;
    virtual void OnButtonRightClick(unsigned /*nFlags*/, int /*nId*/) {}
};
