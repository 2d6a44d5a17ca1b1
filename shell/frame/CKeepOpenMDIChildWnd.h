#pragma once

#include "shell/frame/CPersisIniMDIChildWnd.h"

// A document frame whose close box, Alt+F4 and system-menu Close can be refused: while
// KeepsOpen() holds, they leave the window open. CloseAnyway() closes it all the same, as the
// file-close command does.
class CKeepOpenMDIChildWnd : public CPersisIniMDIChildWnd
{
    Q_OBJECT

public:
    void CloseAnyway();

protected:
    // Whether a close request that is not CloseAnyway() is refused now.
    virtual bool KeepsOpen() const = 0;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    bool m_bCloseAllowed = false;
};
