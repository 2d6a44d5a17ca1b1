#pragma once

#include "app/CDocument.h"
#include "app/CPersisIniMDIChildWnd.h"
#include "app/CView.h"

#include <QPointer>

class CQVApp;
class CVideo3DeckView;

// The three-deck video player's window kind: its document, a plain frame and the view that hosts
// the player's form, made for the application that owns the connections, channels and headers.
class CVideo3DeckDoc : public CDocument
{
};

class CVideo3DeckFrame : public CPersisIniMDIChildWnd
{
    Q_OBJECT

public:
    explicit CVideo3DeckFrame(CQVApp& app);
    void PreCreateWindow() override;

private:
    CQVApp& m_app;
};

class CVideo3DeckHostView : public CView
{
    Q_OBJECT

public:
    explicit CVideo3DeckHostView(CQVApp& app);
    ~CVideo3DeckHostView() override;

    void OnInitialUpdate() override;
    CVideo3DeckView* Form() const;

private:
    CQVApp& m_app;
    QPointer<CVideo3DeckView> m_pForm;
};

// Registers the three classes under the names the template gives them.
void RegisterVideo3DeckWindows(CQVApp& app);
// The open player's form, or null.
CVideo3DeckView* GetVideo3DeckView(CQVApp& app);
