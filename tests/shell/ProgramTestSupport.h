#pragma once

#include "AppTestSupport.h"

#include "shell/frame/CDocument.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/frame/CRuntimeClass.h"
#include "shell/frame/CView.h"
#include "ui/AppMessage.h"

#include <QMainWindow>
#include <QMdiArea>

#include <initializer_list>

// A view that keeps the commands routed to it.
class TestView : public CView
{
public:
    bool OnCommand(int nId) override
    {
        commands.push_back(nId);
        return true;
    }
    std::vector<int> commands;
};

// The main window of the program commands: an MDI area, and the rearrange messages it gets.
class TestMainWindow : public QMainWindow
{
public:
    TestMainWindow()
    {
        setCentralWidget(area = new QMdiArea(this));
        resize(1200, 900);
    }
    bool event(QEvent* pEvent) override
    {
        if (pEvent->type() != CAppMessageEvent::EventType())
            return QMainWindow::event(pEvent);
        messages.push_back(static_cast<CAppMessageEvent*>(pEvent)->m_message);
        return true;
    }
    QMdiArea* area;
    std::vector<uint32_t> messages;
};

// An application with its templates registered, the main window and an MDI area of its own,
// and window classes registered by name for the kinds a test opens.
class ProgramTest : public ::testing::Test
{
protected:
    ProgramTest()
    {
        CPersisIniMDIChildWnd::SetIniCache(&app().m_iniCache);
        app().m_pMainWnd = main.get();
        app().m_docManager.SetMdiArea(main->area);
        app().m_uiHooks.MessageBoxCaptioned = [this](const std::string& text, const std::string& caption) {
            test.messages.push_back(caption + ": " + text);
        };
        main->show();
    }
    ~ProgramTest() override
    {
        main.reset();
        for (const std::string& name : registered)
        {
            CRuntimeClass<CDocument>::Unregister(name);
            CRuntimeClass<CPersisIniMDIChildWnd>::Unregister(name);
            CRuntimeClass<CView>::Unregister(name);
        }
        CPersisIniMDIChildWnd::SetIniCache(nullptr);
        CPersisIniMDIChildWnd::SetDefaultScreen(0);
    }

    CQVApp& app() { return *test.app; }
    // Makes the kinds of these templates openable: a plain document, frame and view each.
    void Register(std::initializer_list<CMultiDocTemplate*> templates)
    {
        for (CMultiDocTemplate* pTemplate : templates)
        {
            CRuntimeClass<CDocument>::Register<CDocument>(pTemplate->GetDocumentClass());
            CRuntimeClass<CPersisIniMDIChildWnd>::Register<CPersisIniMDIChildWnd>(pTemplate->GetFrameClass());
            CRuntimeClass<CView>::Register<TestView>(pTemplate->GetViewClass());
            registered.insert(registered.end(), {pTemplate->GetDocumentClass(), pTemplate->GetFrameClass(),
                                                 pTemplate->GetViewClass()});
        }
    }
    CPersisIniMDIChildWnd* Active() { return app().m_docManager.GetActiveFrame(); }
    size_t Rearranged() const { return main->messages.size(); }

    TestHome home;
    TestApp test{home.Path()};
    std::unique_ptr<TestMainWindow> main = std::make_unique<TestMainWindow>();
    std::vector<std::string> registered;
};

class RegisteredProgramTest : public ProgramTest
{
protected:
    RegisteredProgramTest() { app().RegisterDocumentTemplates(); }
};
