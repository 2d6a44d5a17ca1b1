#pragma once

#include "shell/frame/CDocument.h"
#include "shell/frame/CKeepOpenMDIChildWnd.h"

class CLiveAssistView;
class QToolBar;

// The six-deck player's document: the decks keep nothing beyond the window, so a new document
// does only the base's work and nothing is read or written.
class CLiveAssistDoc : public CDocument
{
};

// The six-deck player's frame, "Zure Zizero": the toolbar of the selected-deck and select
// commands above the view, placement under [LiveAssist] of the window-layout file. In the
// Classic and Dual Screen layouts its close box does nothing.
class CLiveAssistFrame : public CKeepOpenMDIChildWnd
{
    Q_OBJECT

public:
    static constexpr const char* kSection = "LiveAssist";
    static constexpr const char* kTitle = "Zure Zizero";

    CLiveAssistFrame() = default;
    ~CLiveAssistFrame() override;

    void PreCreateWindow() override;
    bool OnCreate() override;

    CLiveAssistView* View() const;
    QToolBar* ToolBar() const { return m_pToolBar; }

protected:
    bool KeepsOpen() const override;

private:
    QToolBar* m_pToolBar = nullptr;
};
