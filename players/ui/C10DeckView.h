#pragma once

#include "app/CView.h"
#include "players/C10DeckModel.h"

#include <functional>
#include <memory>

class QTimer;
class QToolBar;
class QStatusBar;

// The on-air screen's view: ten decks that the operator loads, stacks and plays by hand. The
// decks and their settings live in the model (C10DeckModel); the view owns the screen's timer
// and runs the commands of its toolbar and keys.
class C10DeckView : public CView
{
    Q_OBJECT

public:
    static constexpr int kTimerId = 104;
    // Commands of the toolbar and menus.
    enum Command
    {
        ID_HELP = 1524,
        ID_CHANGE = 1729,
        ID_ACTIVATE_6_DECK = 3019,
        ID_SELECT_NEXT_DECK = 3172,
        ID_PLAY = 3174,
        ID_STOP = 3175,
        ID_LOAD = 3176,
        ID_EJECT = 3177,
        ID_CUE = 3178,
        ID_PAUSE = 3181,
        ID_EJECT_ALL = 3184,
        ID_RESET_LOADED_STATUS = 3185,
        ID_LOAD_FROM_IMPORT = 3277,
        ID_RESET_ALL_TO_LOADED = 3303,
        ID_CLEAR_CACHE = 4265,
        ID_APP_ABOUT = 57664,
        ID_CTRL_DIGIT_0 = 3431,       // 3432..3440: Ctrl+1..Ctrl+9
        ID_CTRL_SHIFT_DIGIT_0 = 3451, // 3452..3460
        ID_DECK_INFO_1 = 3487,        // ..3496: decks 1..10
    };

    C10DeckView();
    ~C10DeckView() override;

    // The services every new view gets; the program sets them at start, tests set their own.
    static std::function<TENDECK_SERVICES()>& ServicesFactory();

    // Window creation: devices, the timer's period and the cue order; starts the timer.
    void Create();
    void DestroyWindow();
    bool OnCommand(int nId) override;
    void SaveSettings() { m_model.SaveSettings(); }

    C10DeckModel& Model() { return m_model; }
    const QTimer* Timer() const { return m_pTimer; }
    // The frame's bars.
    void CreateFrameBars(QToolBar* pToolBar);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnTimer();

    C10DeckModel m_model;
    QTimer* m_pTimer = nullptr;
    bool m_bCreated = false;
};

// Registers the on-air screen's classes with the program's templates and fills the services of
// its views from the application.
void RegisterOnAirWindows();
