#pragma once

#include "shell/frame/CDocument.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"

// The planner's document: it holds nothing; every note is its own file.
class CQVPlannerDoc : public CDocument
{
public:
    bool OnNewDocument() override;
};

// The planner's window. In the split-screen and dual-screen layouts its close box does nothing
// (the planner keeps its place there); the Close command always closes it.
class CQVPlannerFrame : public CPersisIniMDIChildWnd
{
    Q_OBJECT

public:
    CQVPlannerFrame();
    ~CQVPlannerFrame() override;

    void PreCreateWindow() override;
    bool OnCreate() override;
    // One zoom state for every planner window.
    int GetZoomMode() override;
    void SetZoomMode(int nZoomMode) override;
    // The Close command.
    void CloseWindow();

    static int OpenPlanners();

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void SetIniNames();
    bool m_bCounted = false;
    bool m_bClosing = false;
};
