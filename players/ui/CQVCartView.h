#pragma once

#include "shell/frame/CView.h"
#include "audio/CPumpedAudioQueue.h"
#include "players/CQVCartModel.h"

#include <functional>
#include <map>

class CQVCartDoc;
class CQVCartFrame;
class QMenu;
class CWaveListCtrl;
class QMenuBar;
class QPoint;
class QTimer;
class QWidget;

// The audio player's form: one widget per control, named after its id, the 100 ms timer that
// steps the player, and the handlers that pass commands, audio messages and input changes on.
// It only shows what CQVCartModel holds.
class CQVCartView : public CView
{
    Q_OBJECT

public:
    CQVCartView();
    explicit CQVCartView(AUDIOPLAYER_SERVICES services);
    ~CQVCartView() override;

    // The services of every player the template makes; the windows' registration sets the
    // factory.
    static std::function<AUDIOPLAYER_SERVICES()>& ServicesFactory();

    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    bool event(QEvent* pEvent) override;

    CQVCartModel& Model() { return m_model; }
    const QTimer* Timer() const { return m_pTimer; }
    QWidget* Control(int nId) const;
    CWaveListCtrl* WaveList() const { return m_pWaveList; }
    CQVCartFrame* GetCartFrame() const;
    // One tick of the timer, and the form brought up to date with the model.
    void OnTimer();
    void Refresh();
    // A row dragged within the list dropped at a point of the list's viewport: the row 10 pixels
    // below the point is the one it lands above; below the last row it goes to the end.
    void MoveDraggedItem(int nDragItem, const QPoint& ptDrop);
    // The splitter height the close writes, taken while the frame is still whole.
    void KeepSplitterHeight();
    // The preset buttons' faces brought up to date (CQVCartPresets.cpp).
    void UpdatePresetButtons();

    // The list commands' side of the form (CQVCartListCommands.cpp).
    bool OnListCommand(int nId);
    CQVCartDoc* GetCartDoc() const;
    // A dragged row let go at a screen point: moved within the list, or loaded into the deck
    // whose area holds the point.
    void DropDraggedRow(int nDragItem, const QPoint& ptGlobal);
    // Popup menu 672 "Player Right Mouse", shown at a screen point.
    QMenu* ShowRightMouseMenu(const QPoint& ptGlobal);

private:
    void BuildForm(QWidget* pForm);                              // CQVCartForm.cpp
    void AddDeck(QWidget* pForm, int nDeck, int x);              // CQVCartForm.cpp
    void AddListArea(QWidget* pForm);                            // CQVCartForm.cpp
    QMenuBar* CreateMenus();                                     // CQVCartForm.cpp
    QWidget* Add(QWidget* pControl, int nId, int x, int y, int cx, int cy);
    bool OnDeckCommand(int nId);
    void ConnectListCommands();                                  // CQVCartListCommands.cpp
    void AddListMenus(QMenuBar* pMenuBar);                       // CQVCartListCommands.cpp
    void UpdateListMenus();                                      // CQVCartListCommands.cpp
    void RefreshDeck(int nDeck);
    void RefreshList();
    void HideDecks();
    std::array<int, 6> ColumnWidths() const;
    void AddPresetButtons(QWidget* pForm, int y); // CQVCartPresets.cpp
    bool OnPresetCommand(int nId);                // CQVCartPresets.cpp
    void InitPresets();                           // CQVCartPresets.cpp

    CPumpedAudioQueue m_audioQueue;
    CQVCartModel m_model;
    QTimer* m_pTimer = nullptr;
    CWaveListCtrl* m_pWaveList = nullptr;
    std::map<int, QWidget*> m_controls;
    int m_nShownListVersion = -1;
    bool m_bSyncingList = false;
    bool m_bSplitterHeightKept = false;
    QMenu* m_pRightMouseMenu = nullptr;
};

// Registers the audio player's document, frame and views with the program and fills the
// player's services from the application.
void RegisterAudioPlayer();
// The preset buttons' services from the application (CQVCartPresets.cpp).
void AddAudioPlayerPresetServices(AUDIOPLAYER_SERVICES& services);
