#pragma once

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/app/CQVApp.h"
#include "core/settings/CIniCache.h"
#include "players/ui/C10DeckView.h"

#include <QMainWindow>
#include <QMdiArea>

#include <string>

// A main window whose MDI area the program's document templates open their frames in; the
// frames keep their values in the test's store, and the on-air windows are registered.
class OnAirWindowHost
{
public:
    OnAirWindowHost(CIniCache& store, const std::string& ini)
    {
        CIniCache& appStore = theApp.m_iniCache;
        appStore.RemoveAll();
        appStore.m_strDefaultFile = ini;
        CPersisIniMDIChildWnd::SetIniCache(&store);
        store.m_strDefaultFile = ini;
        RegisterOnAirWindows();
    }
    ~OnAirWindowHost()
    {
        theApp.m_docManager.SetMdiArea(nullptr);
        theApp.m_pMainWnd = nullptr;
        C10DeckView::ServicesFactory() = nullptr;
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
        theApp.m_iniCache.RemoveAll();
    }
    // The templates, and the main window shown with its MDI area.
    void Show()
    {
        theApp.RegisterDocumentTemplates();
        auto* pArea = new QMdiArea(&m_main);
        m_main.setCentralWidget(pArea);
        m_main.resize(1000, 700);
        theApp.m_docManager.SetMdiArea(pArea);
        theApp.m_pMainWnd = &m_main;
        m_main.show();
    }

    QMainWindow m_main;
};
