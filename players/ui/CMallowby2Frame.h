#pragma once

#include "shell/frame/CDocument.h"
#include "shell/frame/CKeepOpenMDIChildWnd.h"

// The live-assist console's document: the console keeps its state elsewhere, so the document
// holds and stores nothing.
class CMallowby2Doc : public CDocument
{
};

// The live-assist console's frame: placement under [Mallowby2] of the window settings file. The
// close box leaves the console open; only File Close (Close on its Live-Assist menu) closes it.
// While open, the frame is the application's console frame, so that an automation deck can bring
// it forward.
class CMallowby2Frame : public CKeepOpenMDIChildWnd
{
    Q_OBJECT

public:
    static constexpr const char* kPlacementSection = "Mallowby2";

    CMallowby2Frame() = default;
    ~CMallowby2Frame() override;

    void PreCreateWindow() override;
    bool OnCreate() override;
    // File Close: the frame closes and saves its placement.
    void CloseConsole();
    // Once the console's menu bar is in place: unless the person placed the window before, it
    // takes the size that shows the menu bar and the whole form, as far as the work area allows.
    void FitToContents();

protected:
    bool KeepsOpen() const override { return true; }
    std::string WhyKeptOpen() const override
    {
        return "The live-assist console stays open until Close on its Live-Assist menu closes it.";
    }

private:
    bool m_bRegistered = false;
    bool m_bPlaced = false;
};
