// docs/keys.md is the table of each window's menus and keys as the program registers them: this
// test opens every window kind as a user opens it, lists its menus' commands and its keys, and
// fails when the file says otherwise. With STATION_WRITE_KEYS set it writes the file instead
// (scripts/keys does that).
#include "WindowKindsFixture.h"

#include "automation/ui/CMallowbyViewWindow.h"
#include "automation/ui/DeckMenus.h"
#include "shell/app/CQVApp.h"
#include "shell/app/CQVAppUserSettings.h"
#include "shell/app/ProgramCommands.h"
#include "shell/frame/CMainFrame.h"
#include "shell/frame/CMultiDocTemplate.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace
{

const char* const kHeader =
    "# Menus and keys of each window\n"
    "\n"
    "Made by `scripts/keys` from the program itself: each window is opened as a user opens it, on a\n"
    "station laid out as the demo is, in the Classic layout and radio (not video) mode, with\n"
    "\"AllowVideo3DeckBtn\", \"AllowSnipwellBtn\" and \"AllowDuroVevoda2Btn\" on. A test fails when this\n"
    "file and the program differ. \"Shown\" is the key the menu shows beside the command; \"Keys\"\n"
    "are the keys registered for it, which reach it while the window has the focus (a window's own\n"
    "key goes ahead of the main window's same key). A menu hidden once the window runs is left out.\n"
    "A key without a menu entry is listed under \"(no menu)\" by the name of its tool button, or\n"
    "among the keys of commands without a name (each once, and none a row above lists), which the\n"
    "[user guide](user-guide.md) describes; so are the keys a window reads itself without a command.\n"
    "A document window's \"(no menu)\" row \"Close\" is no tool button: it is the window's own Close\n"
    "(its title bar's window menu), which does what its close box does, and it holds only the keys\n"
    "that none of the window's commands holds.\n";

// A cell of a Markdown table.
std::string Cell(QString text)
{
    return text.replace("|", "\\|").toStdString();
}

// A menu text without its mnemonic marks; the key the menu shows after a tab, split off. A text
// without a tab shows the action's own key, as the menu draws it.
std::pair<QString, QString> MenuText(const QAction& action)
{
    QString text = action.text();
    text.replace("&&", "\x01").remove('&').replace("\x01", "&");
    const QString shown = text.contains('\t') ? text.section('\t', 1)
                                              : action.shortcut().toString(QKeySequence::PortableText);
    return {text.section('\t', 0, 0), shown.trimmed()};
}

// A menu entry and the action elsewhere in the window that carries its keys.
using KeyedEntries = std::map<const QAction*, const QAction*>;

class KeysTable
{
public:
    // The rows of a window: its menus' commands in order, then the keys without a menu entry.
    std::string Window(const std::string& title, const QList<QMenuBar*>& bars, const QList<QAction*>& keyed,
                       const KeyedEntries& entries = {})
    {
        m_listed.clear();
        m_keysListed.clear();
        m_entries = entries;
        m_rows.str({});
        for (QMenuBar* pBar : bars)
            for (QAction* pAction : pBar->actions())
                if (pAction->menu() && pAction->isVisible())
                    Menu(*pAction->menu(), MenuText(*pAction).first);
        // Keys without a menu entry, by the name their tool button shows (a tooltip falls back to
        // the action's text); those without any name share one row, each key once and none that
        // a row above already lists.
        QStringList unnamed;
        for (QAction* pAction : keyed)
            if (!m_listed.count(pAction) && !pAction->shortcuts().isEmpty())
            {
                m_listed.insert(pAction);
                if (!pAction->toolTip().isEmpty())
                {
                    m_rows << "| (no menu) | " << Cell(pAction->toolTip()) << " | | " << Keys({pAction}) << " |\n";
                    continue;
                }
                for (const QKeySequence& key : pAction->shortcuts())
                    if (m_keysListed.insert(key.toString(QKeySequence::PortableText)).second)
                        unnamed << "`" + key.toString(QKeySequence::PortableText) + "`";
            }
        if (!unnamed.isEmpty())
            m_rows << "| (no menu) | (keys of commands without a name) | | " << unnamed.join(", ").toStdString() << " |\n";
        return "\n## " + title + "\n\n| Menu | Command | Shown | Keys |\n|---|---|---|---|\n" + m_rows.str();
    }

private:
    void Menu(QMenu& menu, const QString& path)
    {
        for (QAction* pAction : menu.actions())
        {
            if (pAction->isSeparator() || !pAction->isVisible())
                continue;
            const auto [text, shown] = MenuText(*pAction);
            if (pAction->menu())
            {
                Menu(*pAction->menu(), path + " > " + text);
                continue;
            }
            std::vector<const QAction*> keyed{pAction};
            if (const auto found = m_entries.find(pAction); found != m_entries.end())
                keyed.push_back(found->second);
            m_listed.insert(keyed.begin(), keyed.end());
            m_rows << "| " << Cell(path) << " | " << Cell(text) << " | " << (shown.isEmpty() ? "" : "`" + Cell(shown) + "`")
                   << " | " << Keys(keyed) << " |\n";
        }
    }

    // The keys of a command's actions, each once.
    std::string Keys(const std::vector<const QAction*>& actions)
    {
        QStringList keys;
        for (const QAction* pAction : actions)
            for (const QKeySequence& key : pAction->shortcuts())
            {
                const QString text = key.toString(QKeySequence::PortableText);
                if (!keys.contains("`" + text + "`"))
                    keys << "`" + text + "`";
                m_keysListed.insert(text);
            }
        return keys.join(", ").toStdString();
    }

    std::set<const QAction*> m_listed;
    std::set<QString> m_keysListed;
    KeyedEntries m_entries;
    std::ostringstream m_rows;
};

// Every action of the widget and the widgets inside it, in the order they were made.
QList<QAction*> ActionsWithin(QWidget& window)
{
    QList<QAction*> actions = window.actions();
    for (QWidget* pWidget : window.findChildren<QWidget*>())
        for (QAction* pAction : pWidget->actions())
            if (!actions.contains(pAction))
                actions << pAction;
    return actions;
}

// A deck registers its keys on actions of its own, apart from its menu entries: the entry of the
// same command carries them, or of the command its shown key runs where the entry names one.
KeyedEntries DeckKeyedEntries(QWidget& window)
{
    KeyedEntries entries;
    if (auto* pDeck = window.findChild<CMallowbyViewWindow*>())
        for (const DECK_MENU_ITEM& item : DeckMenuItems())
            if (const QAction* pEntry = pDeck->MenuAction(item.nId))
            {
                const int nKeyId = pEntry->data().isValid() ? pEntry->data().toInt() : item.nId;
                if (const QAction* pKeys = pDeck->Action(nKeyId))
                    entries[pEntry] = pKeys;
            }
    return entries;
}

class KeysTableProgramTest : public WindowKindsFixture
{
};

TEST_F(KeysTableProgramTest, DocsKeysShowsEachWindowsMenusAndKeys)
{
    PutUserSetting(kUserSettingsSection, "AllowVideo3DeckBtn", "Yes");
    PutUserSetting(kUserSettingsSection, "AllowSnipwellBtn", "Yes");
    PutUserSetting(kUserSettingsSection, "AllowDuroVevoda2Btn", "Yes");
    ASSERT_TRUE(Start());
    AnswerWindowMessageBoxes();
    ModalCloser closer;

    KeysTable table;
    std::string text = kHeader;
    text += table.Window("Main window", {Frame().menuBar()}, Frame().actions());

    std::vector<WINDOW_KIND> kinds = WindowKinds();
    kinds.push_back(Video3DeckKind());
    for (const WINDOW_KIND& kind : kinds)
    {
        CPersisIniMDIChildWnd* pWindow = OpenKind(kind, closer);
        ASSERT_NE(pWindow, nullptr) << kind.name;
        ASSERT_NE(FocusWindow(pWindow), nullptr) << kind.name;
        // The window's first tick: what it shows once it runs.
        Advance(100);
        std::string title = kind.name;
        title[0] = static_cast<char>(std::toupper(title[0]));
        text += table.Window(title, OwnMenuBars(*pWindow), ActionsWithin(*pWindow), DeckKeyedEntries(*pWindow));
    }
    ASSERT_TRUE(RunMenuCommand(ID_SNIPWELL));
    Advance(100);
    ASSERT_TRUE(theApp.m_pSnipwellWnd);
    text += table.Window("Clip recorder", OwnMenuBars(*theApp.m_pSnipwellWnd), ActionsWithin(*theApp.m_pSnipwellWnd));

    const std::filesystem::path path = std::filesystem::path(STATION_SOURCE_DIR) / "docs" / "keys.md";
    if (std::getenv("STATION_WRITE_KEYS"))
    {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    const QStringList written = QString::fromStdString(Read(path.string())).split('\n');
    const QStringList registered = QString::fromStdString(text).split('\n');
    for (qsizetype nLine = 0; nLine < std::max(written.size(), registered.size()); ++nLine)
        if (written.value(nLine) != registered.value(nLine))
        {
            ADD_FAILURE() << "docs/keys.md is not what the program registers; after changing a window's menus or "
                             "keys, make it again with scripts/keys. First difference, line "
                          << nLine + 1 << ":\n  docs/keys.md: " << written.value(nLine).toStdString()
                          << "\n  the program:  " << registered.value(nLine).toStdString();
            break;
        }
}

} // namespace
