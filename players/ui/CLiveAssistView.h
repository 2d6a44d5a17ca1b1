#pragma once

#include "shell/frame/CView.h"
#include "audio/CPumpedAudioQueue.h"
#include "players/LiveAssistDecks.h"

#include <functional>
#include <map>

class QAction;
class QMenuBar;
class QScrollArea;
class QTimer;
class QToolBar;

// The six-deck player's form: six decks in two rows, each with its display, time-left label
// and buttons, every control named after its id; the menu bar and keys of the player's
// commands; the 50 ms timer. It only shows what CLiveAssistDecks holds.
class CLiveAssistView : public CView
{
    Q_OBJECT

public:
    CLiveAssistView();
    explicit CLiveAssistView(LIVEASSIST_DECK_SERVICES services);
    ~CLiveAssistView() override;

    // The services of every six-deck player the template makes; the windows' registration sets the
    // factory.
    static std::function<LIVEASSIST_DECK_SERVICES()>& ServicesFactory();

    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // The whole form, without scroll bars: the player opens showing all six decks.
    QSize sizeHint() const override;

    CLiveAssistDecks& Decks() { return m_decks; }
    const QTimer* Timer() const { return m_pTimer; }
    QWidget* Control(int nId) const;
    QAction* Action(int nId) const;
    // The frame's toolbar gets the eleven toolbar commands and goes above the form.
    void AddToolBar(QToolBar* pToolBar);
    void OnTimer();
    // Displays, colours, buttons and command states brought up to date with the decks.
    void UpdateAllDecks();

private:
    struct DECK_METRICS;
    void BuildForm(QWidget* pForm);
    void AddDeck(QWidget* pForm, const DECK_METRICS& metrics, int nDeck, int x, int y);
    QWidget* Add(QWidget* pControl, int nId, int x, int y, int cx, int cy);
    QMenuBar* CreateMenus();
    QAction* AddCommand(QWidget* pMenu, const QString& text, int nId, const QList<QKeySequence>& keys);
    void UpdateDeck(int nDeck);

    CPumpedAudioQueue m_audioQueue;
    CLiveAssistDecks m_decks;
    QTimer* m_pTimer = nullptr;
    QScrollArea* m_pScroll = nullptr;
    std::map<int, QWidget*> m_controls;
    std::map<int, QAction*> m_actions;
};

// Registers the six-deck player's document, frame and view with the program and fills its
// services from the application.
void RegisterSixDeck();
