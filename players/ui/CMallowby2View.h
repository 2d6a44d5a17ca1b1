#pragma once

#include "shell/frame/CView.h"
#include "audio/CPumpedAudioQueue.h"
#include "players/CMallowby2Model.h"

#include <functional>
#include <map>
#include <memory>

class QMenu;
class QMenuBar;
class QRegion;
class QTimer;
class QWidget;

// The live-assist console's form: one widget per control, named after its id, and the 250 ms
// timer that steps the console. It only shows what the model writes; the console itself is
// CMallowby2Model.
class CMallowby2View : public CView, public IMallowby2Form
{
    Q_OBJECT

public:
    static constexpr int ID_FILE_CLOSE = 57602;

    CMallowby2View();
    explicit CMallowby2View(LIVEASSIST_SERVICES services);
    ~CMallowby2View() override;

    // The services of every console the template makes; the windows' registration sets the
    // factory.
    static std::function<LIVEASSIST_SERVICES()>& ServicesFactory();

    void OnInitialUpdate() override;
    // The console's menu, key, button and item-menu commands by their ids; File Close.
    bool OnCommand(int nId) override;
    // The item under a point of the form: area and index (a line row gives the line it shows).
    bool HitTest(const QPoint& point, int& nArea, int& nIndex) const;
    // The right-mouse menu of an item at a point of the form, opened without waiting; the last
    // one opened, null when none is open.
    void OpenItemMenu(const QPoint& point);
    QMenu* ItemMenu() const { return m_pItemMenu; }
    // The console's menu bar; the frame shows it above the form.
    QMenuBar* MenuBar() const { return m_pMenuBar; }
    // Moves the console to automation deck nDeck (0-based); the next tick shows it.
    void AttachToDeck(int nDeck) { m_model.AttachToDeck(nDeck); }

    CMallowby2Model& Model() { return m_model; }
    const QTimer* Timer() const { return m_pTimer; }
    // The widget of a control id; null for an id the form does not have.
    QWidget* Control(int nId) const;
    // One tick of the timer.
    void OnTimer();

    // IMallowby2Form
    void SetText(int nId, const std::string& text) override;
    void SetBkColor(int nId, COLORREF crBackground) override;
    void SetTextColor(int nId, COLORREF crText) override;
    void SetTint(int nId, COLORREF crTint, int nHighlight) override;
    void SetEnabled(int nId, bool bEnabled) override;
    void SetChecked(int nId, bool bChecked) override;
    void SetLevel(int nId, int nLevel) override;
    void SetScrollPos(int nPos) override;
    void SetTitle(const std::string& title) override;
    std::string FitText(int nId, const std::string& text) override;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    void BuildForm();                                             // CMallowby2Form.cpp
    QWidget* AddStatic(int nId, int x, int y, int cx, int cy, const char* text = "");
    QWidget* AddButton(int nId, int x, int y, int cx, int cy, const char* text);
    void AddRows();
    void AddTakePanels();
    void AddPresets();
    void AddCommandColumn();
    void StyleInitialControls();
    void CreateKeys();                                            // CMallowby2Commands.cpp
    void ConnectButtons();
    bool RunConsoleCommand(int nId);
    QPoint CentreOf(int nId) const;
    void HandleAudioMessage(unsigned nMessage, int nIdentifier);
    // Where the controls lie on the form.
    QRegion ControlsRegion() const;

    CPumpedAudioQueue m_audioQueue;
    CMallowby2Model m_model;
    QTimer* m_pTimer = nullptr;
    std::map<int, QWidget*> m_controls;
    QMenu* m_pItemMenu = nullptr;
    QMenuBar* m_pMenuBar = nullptr;
};

// Registers the live-assist console's view with the program and fills its services from the
// application.
void RegisterLiveAssistConsole();
