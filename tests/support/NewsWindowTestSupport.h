#pragma once

#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "news/notepad/ui/CTextFileHeaderDlg.h"

#include <QMainWindow>
#include <QMdiArea>

#include <string>

// What the tests of the news windows (browser, notepad) set up alike.

// The program's settings store on user.ini and System.ini in the home folder, for every window.
inline void UseIniCacheIn(const std::string& home)
{
    CIniCache& store = theApp.m_iniCache;
    store.RemoveAll();
    store.m_strDefaultFile = home + "user.ini";
    store.m_strSecondFile = store.m_strDefaultFile;
    store.m_strSystemFile = home + "System.ini";
    theApp.m_strSecondIni = store.m_strDefaultFile;
    CPersisIniMDIChildWnd::SetIniCache(&store);
}

// The header dialog's labels of a station with no user fields, read from no file.
inline CTextFileHeaderDlg::SOURCES TestHeaderSources()
{
    CTextFileHeaderDlg::SOURCES sources;
    sources.labels = {"S&lug:", "&Who:", "&Date:", "Time:", "Categor&y:", "Wri&ter:", "&Show:", "&Next:",
                      "Co&mmand:", "Last &Used:", "T&imes Used:", "&Publish Date:", "P&ublish Time:"};
    sources.userLabels.fill(" ");
    return sources;
}

// Shows the main window with the MDI area that the program's templates open their windows in.
inline QMdiArea* ShowMainWindow(QMainWindow& main)
{
    auto* pArea = new QMdiArea(&main);
    main.setCentralWidget(pArea);
    main.resize(1200, 800);
    theApp.m_docManager.SetMdiArea(pArea);
    theApp.m_pMainWnd = &main;
    main.show();
    return pArea;
}
