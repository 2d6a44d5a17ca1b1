#pragma once

#include "shell/frame/CView.h"
#include "audio/CPumpedAudioQueue.h"
#include "audio/CPlayEngine.h"
#include "players/C10DeckModel.h"

#include <functional>
#include <memory>
#include <utility>

class CIniCache;
class CTimers;
class QAction;
class QPainter;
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
        ID_HELP_MENU = 1522,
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
        ID_FILE_CLOSE = 57602,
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
        ID_DIGIT_0 = 3421,       // 3422..3430: 1..9
        ID_SHIFT_DIGIT_0 = 3441, // 3442: Shift+9, 3443..3450: Shift+1..Shift+8
        ID_PREVIOUS_DECK = 3169,
        ID_NEXT_DECK = 3170,
        ID_PREVIOUS_DECK_UP = 3171,
        ID_SWITCH_TO_IMPORT = 3182,
        ID_SWITCH_TO_GROUP = 3276,
        ID_SETUP_AUDIO_CARDS = 3404,
        ID_SETUP_DECK_KEYS = 3461,
        ID_SELECT_DECK_1 = 3472, // ..3481
        ID_SETUP_PRESET_KEYS = 3486,
        ID_ONAIR_HELP = 3669,
        ID_PLAY_KEY_STACKS = 4111,
        ID_SPACE_BAR_PLAYS = 4112,
        ID_OPENS_ON_RIGHT = 4172,
        ID_SPACE_BAR = 4173,
        ID_SPACE_BAR_CUE = 4174,
        ID_SPACE_BAR_PLAY_SELECTED = 4175,
        ID_PLAY_FROM_TEMP_PATH = 4237,
    };
    // The VU resolution's commands and their periods in ms (0 is off).
    static constexpr std::pair<int, int> kVuResolutions[] = {{3414, 0},   {3408, 50},  {3409, 100}, {3411, 150},
                                                             {3410, 200}, {3412, 250}, {3413, 500}, {3415, 1000}};
    // Whether a menu command is offered and checked, as the menus show them.
    struct COMMAND_STATE
    {
        bool bEnabled = true;
        bool bChecked = false;
    };
    COMMAND_STATE UpdateCommand(int nId) const;
    // Gives each action that carries a command id its command's state: the menus as they open,
    // the frame's toolbar as the screen's timer runs.
    void UpdateCommandActions(const QList<QAction*>& actions) const;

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

    // The part of the view the screen draws in, below its menu and toolbar.
    QRect DrawingArea() const;
    // The whole screen into a painter over the drawing area.
    void OnDraw(QPainter& painter, CTimers& timers);
    // Fills a rectangle with the painter's brush and outline and gives it a 2-pixel bevel, raised
    // or pressed.
    static void DrawBevel(QPainter& painter, const RECT& rc, bool bPressed);
    // The main font's height: the layout's, scaled in the dual-screen layout by the full-size or
    // the split percentage.
    int MainFontHeight() const;
    // Whether the on-air window fills the program's window area: maximised, or placed over the
    // whole of it.
    bool IsFullSize() const;
    // The setup commands and the VU resolution of the screen's menus.
    void OnSetupAudioCards();
    void OnSetupDeckKeys();
    void OnSetupPresetKeys();
    void OnVuResolution(int nMs);

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    explicit C10DeckView(TENDECK_SERVICES services);
    // The view's own message boxes, editor and mouse for whatever the program left unset.
    TENDECK_SERVICES WithViewDefaults(TENDECK_SERVICES services);
    void OnTimer();
    void CreateKeys();
    // "Onair Screen Opens On Right" as stored, and its switch.
    bool OpensOnRight() const;
    void OnOpensOnRight();
    // The preset commands' buttons run from here; false for another id.
    bool OnDeckKeyCommand(int nId);
    void DrawDecks(QPainter& painter, const QFont& mainFont);
    void DrawTabs(QPainter& painter, const QFont& mainFont, const QColor& menu);
    void DrawNameBox(QPainter& painter, const char* title, const std::string& name, const QColor& menu);
    void DrawButton(QPainter& painter, const RECT& rc, const RECT& rcText, const char* text, const QColor& menu);
    void DrawFittedText(QPainter& painter, const RECT& rc, const char* text);
    void DrawImportList(QPainter& painter, const QColor& menu);
    void DrawPresets(QPainter& painter, const QColor& menu);
    void ChooseImportList();
    bool RunPlayFromTempPathDialog(CIniCache& store, bool& bOnAir, std::string& folder);
    void CopyFilesWithProgress(const std::vector<std::pair<std::string, std::string>>& copies);

    // What the menus need of the services; set while the model is made, so declared before it.
    std::function<void(const std::string& text, const std::string& caption, MessageIcon icon)> m_showMessage;
    std::string m_strUserSettingsPath;
    CIniCache* m_pStore = nullptr;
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
