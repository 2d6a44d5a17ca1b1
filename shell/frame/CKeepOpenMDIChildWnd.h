#pragma once

#include "shell/frame/CPersisIniMDIChildWnd.h"

// A document frame whose close box, Alt+F4 and system-menu Close can be refused: while
// KeepsOpen() holds, they leave the window open and the main window's status bar says why.
// CloseAnyway() closes it all the same, as the file-close command does.
class CKeepOpenMDIChildWnd : public CPersisIniMDIChildWnd
{
    Q_OBJECT

public:
    void CloseAnyway();
    // File Close sent to a view: closes the frame that holds it anyway; false when none does.
    static bool CloseFrameOf(QWidget* pView);

protected:
    // Whether a close request that is not CloseAnyway() is refused now.
    virtual bool KeepsOpen() const = 0;
    // Why it is refused: by default, the layout's reason.
    virtual std::string WhyKeptOpen() const { return kLayoutKeepsOpen; }
    void closeEvent(QCloseEvent* pEvent) override;

private:
    bool m_bCloseAllowed = false;
};
