#pragma once

#include "shell/frame/WindowPlacement.h"
#include "core/settings/IniTypes.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <cstdint>
#include <list>
#include <string>

class CIniCache;

// The base of every document frame. It keeps the frame's placement, font and print margins in
// a settings file and section of its own, falling back to a shared section where the frame has
// no value yet; keeps the program-wide list of frames with their activation stamps; links frames
// opened from another one to it; and holds the frame's screen in the dual-screen layout.
//
// A derived frame names its file, section and kind in PreCreateWindow, before the document
// template puts it into the MDI area and calls OnCreate. From then on every move and resize is
// saved, and the configured window is told about it.
class CPersisIniMDIChildWnd : public QMdiSubWindow
{
    Q_OBJECT

public:
    static constexpr int ID_FILE_CLOSE = 57602;
    // What the status bar says when the layout keeps a window open against its close box.
    static constexpr const char* kLayoutKeepsOpen =
        "The Dual Screen layout keeps this window open; Close in its menu, where it has one, closes it.";

    explicit CPersisIniMDIChildWnd(QWidget* pParent = nullptr);
    ~CPersisIniMDIChildWnd() override;

    // The store that holds every frame's values: the application's, unless set (tests).
    static void SetIniCache(CIniCache* pIniCache);
    static CIniCache& GetIniCache();

    // Values in the frame's own file and section; reads never create a key. A frame without a
    // file name reads the defaults and writes nothing.
    std::string GetIniString(const std::string& key, const std::string& defaultText, size_t nBufferSize) const;
    int GetIniInt(const std::string& key, int nDefault) const;
    void WriteIniString(const std::string& key, const std::string& value);
    void SetIniFileName(const std::string& fileName) { m_strIniFileName = fileName; }
    void SetIniSection(const std::string& section) { m_strIniSection = section; }
    std::string GetIniFileName() const { return m_strIniFileName; }
    std::string GetIniSection() const { return m_strIniSection; }
    void ClearIniNames();
    // Once created, the frame saves its moves and sizes to this section rather than its own,
    // so the next frame of its kind opens where the last one was put.
    void SetPlacementSection(const std::string& section) { m_strPlacementSection = section; }
    // True for frames that forget their placement when the user closes them.
    void SetKind(bool bForgetOnClose) { m_bForgetOnClose = bForgetOnClose; }

    // Font and margins fall back to the default section the caller names; saving writes both.
    bool LoadFont(LOGFONT& font, const std::string& defaultSection) const;
    void SaveFont(const LOGFONT& font, const std::string& defaultSection);
    bool LoadMargins(RECT& margins, const std::string& defaultSection) const;
    void SaveMargins(const RECT& margins, const std::string& defaultSection);
    bool LoadWindowPlacement(WINDOWPLACEMENT& placement) const;
    void SaveWindowPlacement(const WINDOWPLACEMENT& placement);

    // Links this frame to the frame it was opened from; it goes to the head of the owner's list.
    void SetOwnerFrame(CPersisIniMDIChildWnd* pOwner);
    CPersisIniMDIChildWnd* GetOwnerFrame() const { return m_pOwnerFrame; }
    const std::list<CPersisIniMDIChildWnd*>& GetLinkedFrames() const { return m_linkedFrames; }
    int GetLinkedFrameCount() const { return static_cast<int>(m_linkedFrames.size()); }
    // Where the frame linked to this one last stood; a new linked frame is placed there.
    WINDOWPLACEMENT* GetLinkedPlacement() { return &m_linkedPlacement; }

    int GetScreen() const { return m_nScreen; }
    void SetScreen(int nScreen) { m_nScreen = nScreen; }
    int GetActivationStamp() const { return m_nActivationStamp; }
    // The placement taken at the last move or resize.
    const WINDOWPLACEMENT& GetCurrentPlacement() const { return m_currentPlacement; }
    bool IsCreated() const { return m_bCreated; }

    // Every frame activated at least once and not yet destroyed, in the order of first activation,
    // the newest first.
    static const std::list<CPersisIniMDIChildWnd*>& GetFrameList() { return s_frameList; }
    // The screen of the frames constructed from now on.
    static void SetDefaultScreen(int nScreen) { s_nDefaultScreen = nScreen; }
    static int GetDefaultScreen() { return s_nDefaultScreen; }
    // The window told (message posted, both parameters 0) after every move and resize; none
    // with a null window.
    static void SetMoveNotify(QObject* pWindow, uint32_t message);
    // Frames created from now on get no minimize and maximize buttons.
    static void SetNoMinMaxBoxes(int bNoMinMaxBoxes) { s_bNoMinMaxBoxes = bNoMinMaxBoxes; }
    // The Classic and Dual Screen layouts, in which the main window arranges the frames.
    static bool IsArrangedLayout();
    // Whether the layout holds document windows against their close box: the Dual Screen layout,
    // which has given each screen its windows, does; the Classic and Standard layouts do not.
    static bool LayoutKeepsWindowsOpen();

    // Shown zoomed (alone, 1) or split with a notepad (0). Frames paired with a notepad keep
    // one value for their whole class.
    virtual int GetZoomMode() { return m_nZoomMode; }
    virtual void SetZoomMode(int nZoomMode) { m_nZoomMode = nZoomMode; }

    // Creation, run by the document template: names first, then the window in its MDI area.
    virtual void PreCreateWindow() {}
    virtual bool OnCreate();
    // The placement of the window as it stands, with the flags of its state.
    WINDOWPLACEMENT TakeWindowPlacement() const;
    // The file-close command.
    void OnFileClose();

    // The system menu's Close keys reach only this window's own focus and give way to its
    // commands on the same keys; settled again whenever the window's commands may have changed.
    void KeepCloseKeysInside();

protected:
    void moveEvent(QMoveEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    // Refuses a close request: the window stays, and the main window's status bar says why.
    void RefuseClose(QCloseEvent* pEvent, const std::string& why);
    // In a layout that keeps document windows open, refuses the close request as the layout's;
    // true when it did.
    bool RefusedByLayout(QCloseEvent* pEvent);

    void OnMove();
    void OnSize();
    void OnClose();
    void OnMDIActivate(bool bActivate);

private:
    std::string ReadValue(const std::string& section, const std::string& key, const std::string& defaultText,
                          size_t nBufferSize) const;
    void WriteValue(const std::string& section, const std::string& key, const std::string& value);
    // The frame's own value, or the default section's when the own one is absent.
    std::string ReadWithFallback(const std::string& key, const std::string& defaultSection, size_t nBufferSize) const;
    void PlacementChanged();
    void OnDestroy();

    WINDOWPLACEMENT m_currentPlacement;
    CPersisIniMDIChildWnd* m_pOwnerFrame = nullptr;
    std::list<CPersisIniMDIChildWnd*> m_linkedFrames;
    WINDOWPLACEMENT m_linkedPlacement;
    bool m_bCreated = false;
    int32_t m_nActivationStamp = 0;
    int32_t m_bInFrameList = 0;
    int32_t m_nZoomMode = 1;
    int32_t m_nScreen = 0;
    bool m_bForgetPlacement = false;
    std::string m_strIniFileName;
    std::string m_strIniSection;
    std::string m_strPlacementSection;
    bool m_bForgetOnClose = false;
    // The normal rectangle while the frame is minimized or maximized.
    RECT m_rcNormal;

    static std::list<CPersisIniMDIChildWnd*> s_frameList;
    static int32_t s_nActivationCounter;
    static int32_t s_nDefaultScreen;
    static QPointer<QObject> s_pNotifyWindow;
    static uint32_t s_nNotifyMessage;
    static int32_t s_bNoMinMaxBoxes;
    static CIniCache* s_pIniCache;
};
