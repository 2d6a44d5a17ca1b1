/*
 * Translates the painted controls' format bits into Qt's flags, one exclusive choice per
 * direction, so DT_CENTER wins over DT_RIGHT when both are set.
 */
#include "ui/controls/DrawTextFlags.h"

#include <Qt>

int DrawTextFormatToQt(unsigned nFormat)
{
    int flags = Qt::TextShowMnemonic;
    if (nFormat & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (nFormat & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;

    if (nFormat & DT_SINGLELINE)
    {
        flags |= Qt::TextSingleLine;
        if (nFormat & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (nFormat & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    }
    else
    {
        flags |= Qt::AlignTop;
        // Word breaking is tested only here, so DT_SINGLELINE with DT_WORDBREAK gives one
        // unwrapped line.
        if (nFormat & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    return flags;
}
