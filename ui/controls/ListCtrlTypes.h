#pragma once

#include "ui/controls/ListItem.h"

#include <QString>

#include <cstdint>

// Column and search records of the report-view lists, as their owners fill them.

enum ListColumnMask : unsigned
{
    LVCF_FMT = 0x0001,
    LVCF_WIDTH = 0x0002,
    LVCF_TEXT = 0x0004,
    LVCF_SUBITEM = 0x0008,
};

enum ListColumnFormat : int
{
    LVCFMT_LEFT = 0,
    LVCFMT_RIGHT = 1,
    LVCFMT_CENTER = 2,
};

enum ListFindFlags : unsigned
{
    LVFI_PARAM = 0x0001,
    LVFI_STRING = 0x0002,
    LVFI_PARTIAL = 0x0008,
    LVFI_WRAP = 0x0020,
};

struct LVCOLUMN
{
    unsigned mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    QString strText;
    int iSubItem = 0;
};

struct LVFINDINFO
{
    unsigned flags = 0;
    QString strText;
    std::intptr_t lParam = 0;
};

// Orders two rows by their item data: negative, zero or positive.
using PFNLVCOMPARE = int (*)(std::intptr_t lParam1, std::intptr_t lParam2, std::intptr_t lParamSort);
