#pragma once

#include <QRect>
#include <QString>

#include <cstdint>

class QPainter;

// Which members of a list item an insert or a read uses.
enum ListItemMask : unsigned
{
    LVIF_TEXT = 0x0001,
    LVIF_IMAGE = 0x0002,
    LVIF_PARAM = 0x0004,
    LVIF_STATE = 0x0008,
};

enum ListItemState : unsigned
{
    LVIS_FOCUSED = 0x0001,
    LVIS_SELECTED = 0x0002,
};

// One item of a report list: its row, the column (0 for the row itself), text, image, the owner's
// parameter and the selected and focused state.
struct LVITEM
{
    unsigned mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    unsigned state = 0;
    unsigned stateMask = 0;
    QString strText;
    int iImage = -1;
    std::intptr_t lParam = 0;
};

enum OwnerDrawState : unsigned
{
    ODS_SELECTED = 0x0001,
    ODS_FOCUS = 0x0010,
};

// What a list hands to its row painter: where to paint, the row and its state.
struct DRAWITEMSTRUCT
{
    QPainter* pPainter = nullptr;
    QRect rcItem;
    int itemID = -1;
    unsigned itemState = 0;
};
