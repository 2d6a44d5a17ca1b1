/*
 * Builds the main frame's command actions from one constant table. For each row a QAction is made
 * with the text and shortcuts of the current mode, and its trigger is routed by command id to
 * CQVAppPrograms::OnCommand, so menus, toolbar and keys all end in the same place. The finished
 * actions are returned in a map by id, after the deck entries have been given their button texts.
 * The table is the only place where a command gains a text or a key.
 */
#include "shell/app/ProgramActions.h"

#include "shell/app/CQVAppCommands.h"
#include "shell/app/CQVAppPrograms.h"
#include "shell/app/ProgramCommands.h"

#include <QAction>
#include <QKeySequence>
#include <QStringList>

namespace
{

// The TV fields replace the normal ones and do not add to them. A nullptr means the same as in the
// normal mode, whereas an empty string would mean none at all.
struct PROGRAM_ACTION
{
    int nId;
    const char* text;   // in menu 128
    const char* textTV; // in menu 434; nullptr: as in 128
    const char* keys;   // ';' between shortcuts
    const char* keysTV; // nullptr: as in 128
};

// Each id should appear once: a second row would take over the map entry while the first action
// lived on under the parent with its keys active. A key should also belong to one row per mode, as
// Qt triggers neither of two active actions that share a shortcut. Rows with an empty text still
// supply an action for keys or buttons. ID_RESET_PROFILER repeats its normal key in the TV column
// because that column replaces the other.
constexpr PROGRAM_ACTION kActions[] = {
    {ID_APP_ABOUT, "&About Quillaton 32", "&About Sorrendo Master Control", "", nullptr},
    {ID_NOTEPAD, "Note&pad - Fennimar...", nullptr, "Ctrl+Alt+Shift+1", nullptr},
    {ID_FILELOG, "&FileLog - Fennimar... ", nullptr, "Ctrl+Alt+Shift+2", nullptr},
    {ID_STORY_BROWSER, "&TarnBrowser - Fennimar... ", nullptr, "Ctrl+Alt+Shift+3", nullptr},
    {ID_AUDIO_PLAYER, "&AudioPlayer... ", nullptr, "Ctrl+Alt+Shift+4", nullptr},
    {ID_MEDIA_LOG, "Media&Log/AudioLog... - Fennimar ", "Media&Log... ", "Ctrl+Alt+Shift+5", nullptr},
    {ID_UTILITIES, "&Utilities... ", nullptr, "Ctrl+Alt+Shift+6", nullptr},
    {ID_PLANNER, "Pla&nner - Fennimar... ", nullptr, "Ctrl+Alt+Shift+7", nullptr},
    {ID_RECORD, "&Record... ", nullptr, "Ctrl+Alt+Shift+8", nullptr},
    {ID_SALES, "&Sales - Trovella... ", nullptr, "Ctrl+Alt+Shift+9", nullptr},
    {ID_AUTOMATE, "Auto&mate - Mallowby... ", "Sorrendo &Master Control... ", "Ctrl+Alt+Shift+0", nullptr},
    {ID_ONAIR, "OnAir... ", nullptr, "Alt+Shift+1;Alt+]", nullptr},
    {ID_SIX_DECK, "6-&Deck...", nullptr, "Alt+Shift+2;Alt+\\", nullptr},
    {ID_VIDEO3DECK, "Video 3Deck", nullptr, "", "Alt+/"},
    {ID_SNIPWELL, "Tinsallow", nullptr, "", nullptr},
    {ID_IMPORTS, "", nullptr, "", nullptr},
    {ID_AUTO_RECORD, "", nullptr, "", nullptr},
    {ID_PROGRAM_SHORTCUT_1, "", nullptr, "Alt+1", nullptr},
    {ID_PROGRAM_SHORTCUT_1 + 1, "", nullptr, "Alt+2", nullptr},
    {ID_PROGRAM_SHORTCUT_1 + 2, "", nullptr, "Alt+3", nullptr},
    {ID_PROGRAM_SHORTCUT_1 + 3, "", nullptr, "Alt+4", nullptr},
    {ID_PROGRAM_SHORTCUT_1 + 4, "", nullptr, "Alt+5", nullptr},
    {ID_PROGRAM_SHORTCUT_1 + 5, "", nullptr, "Alt+6", nullptr},
    {ID_PROGRAM_SHORTCUT_1 + 6, "", nullptr, "Alt+7", nullptr},
    {ID_PROGRAM_SHORTCUT_1 + 7, "", nullptr, "Alt+8", nullptr},
    {ID_PROGRAM_SHORTCUT_9, "", nullptr, "Alt+9", nullptr},
    {ID_PROGRAM_SHORTCUT_0, "", nullptr, "Alt+0", nullptr},
    {ID_NEW_RUNDOWN, "R&undown - Fennimar... ", nullptr, "", nullptr},
    {ID_TOGGLE_FULL_SCREEN, "", nullptr, "", nullptr},
    {ID_CLEAR_MESSAGE, "&Clear Message", nullptr, "Ctrl+2", nullptr},
    {ID_MESSAGE_HISTORY, "Message &History", nullptr, "", nullptr},
    {ID_DISPLAY_AUDIO_STATUS, "Display Audio Status...", nullptr, "", nullptr},
    {ID_RESET_PROFILER, "", nullptr, "Ctrl+Alt+Shift+C", "Ctrl+Alt+Shift+C;Return"},
    {ID_PROFILER_REPORT, "", nullptr, "Ctrl+Alt+Shift+D", nullptr},
    {ID_COUNT_FILE_HANDLES, "", nullptr, "Alt+Z", nullptr},
    {ID_FILE_OPEN, "&Open", nullptr, "Ctrl+O", nullptr},
    {ID_INDEX_FILE, "I&ndex File", nullptr, "", "Ctrl+N"},
    {ID_INGEST, "&Ingest...", nullptr, "Ctrl+I;Alt+I", nullptr},
    {ID_ZURE_ZIZERO, "Zure Zizero", nullptr, "Alt+[", nullptr},
    {ID_SEND_MESSAGE, "Send &Message ...", nullptr, "Ctrl+1", nullptr},
    {ID_DISPLAY_AUDIO_CACHE_INFO, "Display Audio Cache Info...", nullptr, "", nullptr},
    {ID_MACRO, "&Macro", nullptr, "Ctrl+M;Alt+M", nullptr},
    {ID_RDS_STATUS, "RDS Status...", nullptr, "", nullptr},
    {ID_OPEN_DECK_1, "", nullptr, "", nullptr},
    {ID_OPEN_DECK_1 + 1, "", nullptr, "", nullptr},
    {ID_OPEN_DECK_1 + 2, "", nullptr, "", nullptr},
    {ID_OPEN_DECK_1 + 3, "", nullptr, "", nullptr},
    {ID_OPEN_DECK_1 + 4, "", nullptr, "", nullptr},
    {ID_OPEN_DECK_1 + 5, "", nullptr, "", nullptr},
    {ID_OPEN_DECK_1 + 6, "", nullptr, "", nullptr},
    {ID_OPEN_DECK_8, "", nullptr, "", nullptr},
};

// "Alt+Shift+1;Alt+]" gives two shortcuts, and an empty string gives an empty list because empty
// parts are skipped.
QList<QKeySequence> Shortcuts(const char* keys)
{
    QList<QKeySequence> shortcuts;
    for (const QString& key : QString(keys).split(';', Qt::SkipEmptyParts))
        shortcuts << QKeySequence(key);
    return shortcuts;
}

} // namespace

// The actions belong to pParent, and the map holds plain pointers that are valid only while it
// keeps them. The application object is captured by reference, so it must outlive the last
// trigger.
std::map<int, QAction*> CreateProgramActions(QObject* pParent, CQVAppPrograms& app, bool bTVMode)
{
    std::map<int, QAction*> actions;
    for (const PROGRAM_ACTION& entry : kActions)
    {
        auto* pAction = new QAction(QString(bTVMode && entry.textTV ? entry.textTV : entry.text), pParent);
        pAction->setShortcuts(Shortcuts(bTVMode && entry.keysTV ? entry.keysTV : entry.keys));
        const int nId = entry.nId;
        // The action is also the context of the connection, so the handler goes when the action is
        // destroyed.
        QObject::connect(pAction, &QAction::triggered, pAction, [&app, nId] { app.OnCommand(nId); });
        actions[nId] = pAction;
    }
    // The deck buttons of the video toolbar have no menu entry.
    for (int nId = ID_OPEN_DECK_1; nId <= ID_OPEN_DECK_8; ++nId)
    {
        // The ids must be consecutive and each must have a row in the table: looking up a missing
        // one would insert a null pointer and the next call would go through it. The third id,
        // ID_OPEN_DECK_1 + 2, becomes "Automation Deck 3".
        const QString text = QString("Automation Deck %1").arg(nId - ID_OPEN_DECK_1 + 1);
        actions[nId]->setIconText(text);
        actions[nId]->setToolTip(text);
    }
    return actions;
}
