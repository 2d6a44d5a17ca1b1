#pragma once

#include "app/CView.h"
#include "audio/CPumpedAudioQueue.h"
#include "audio/CPlayEngine.h"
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
        ID_LOAD_NEXT_BREAK = 3199,
        ID_PLAY_CURRENT_DECK = 3302,
        ID_STOP_DECK_ONLY = 4186,
        ID_LOAD_SCRIPT = 4235,
        ID_LOAD_NEXT_SCRIPTS = 4236,
        ID_INSTANT_PLAY_1 = 3462, // ..3471: decks 1..10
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
        ID_PRESET_SHOW_NAME = 3326,
        ID_PRESET_SHOW_DESCRIPTION = 3327,
        ID_PRESET_SHOW_OUTCUE = 3328,
        ID_PRESET_SHOW_ARTIST = 3329,
        ID_PRESET_SHOW_START_DATE = 3330,
        ID_PRESET_SHOW_STOP_DATE = 3331,
        ID_PRESET_SHOW_LENGTH = 3332,
    };

    C10DeckView();
    ~C10DeckView() override;

    // The services every new view gets; the program sets them at start, tests set their own.
    static std::function<TENDECK_SERVICES()>& ServicesFactory();

    // Window creation: devices, the timer's period and the cue order; starts the timer.
    void Create();
    void DestroyWindow();
    // The view became the active window.
    void OnActivateView() { m_model.OnActivateView(); }
    bool OnCommand(int nId) override;
    // The preset commands of the letter keys; false for another id.
    bool OnPresetCommand(int nId);
    void SaveSettings() { m_model.SaveSettings(); }

    C10DeckModel& Model() { return m_model; }
    CPlayEngine& DeckEngine() { return m_DeckEngine; }
    CPlayEngine& PresetEngine() { return m_PresetEngine; }
    const QTimer* Timer() const { return m_pTimer; }
    // The frame's bars.
    void CreateFrameBars(QToolBar* pToolBar);

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    explicit C10DeckView(TENDECK_SERVICES services);
    // The view's own message boxes, editor and mouse for whatever the program left unset.
    TENDECK_SERVICES WithViewDefaults(TENDECK_SERVICES services);
    void OnTimer();
    void CreateKeys();
    void ChooseImportList();
    void CopyFilesWithProgress(const std::vector<std::pair<std::string, std::string>>& copies);

    // The channels of both engines post to the view; the screen's model takes the messages.
    CPumpedAudioQueue m_audioQueue;
    CPlayEngine m_DeckEngine;
    CPlayEngine m_PresetEngine;
    C10DeckModel m_model;
    QTimer* m_pTimer = nullptr;
    bool m_bCreated = false;
};

// Registers the on-air screen's classes with the program's templates and fills the services of
// its views from the application.
void RegisterOnAirWindows();
