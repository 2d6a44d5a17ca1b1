/*
 * Shows a grid of buttons that each start one custom command, by click or by Alt and a digit; Ctrl
 * instead lets the user choose the button's command. OnInitDialog loads the assignments and the
 * window's place from the settings, and from then on choices and moves are stored as they happen.
 * Commands are counted from 0 in memory and from 1 in the settings, with -1 for none. Starting and
 * choosing go through replaceable callbacks, and closing records that the window is no longer
 * open.
 */
#include "shell/dialogs/CMacroWindowDlg.h"

#include "core/settings/CIniCache.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMoveEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

namespace
{
constexpr char kSection[] = "Macro Window";
}

CMacroWindowDlg::CMacroWindowDlg(CIniCache& store, const CustomCommandTable& commands, QWidget* pParent)
    : QDialog(pParent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_store(store), m_commands(commands)
{
    setWindowTitle("Macro Buttons");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    for (int i = 0; i < kButtons; ++i)
    {
        // A placeholder text; OnInitDialog replaces it with the number and the command's name.
        auto* pButton = new QPushButton(QString("Command%1").arg(i + 1), this);
        pButton->setObjectName(QString::number(IDC_MACRO_BUTTON1 + i));
        connect(pButton, &QPushButton::clicked, this, [this, i] {
            // The modifier is read at the moment of the click, so one handler serves both starting
            // and choosing.
            OnMacroButton(i, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
        });
        // Two buttons to a row: i = 3 goes to row 1, column 1.
        pGrid->addWidget(pButton, i / 2, i % 2);
        m_buttons[static_cast<size_t>(i)] = pButton;

        // Button 1 gets digit 1, and a tenth button (i = 9) gets 10 % 10 = 0. More than ten
        // buttons would share digits.
        const QString digit = QString::number((i + 1) % 10);
        auto* pPress = new QAction(this);
        pPress->setShortcut(QKeySequence("Alt+" + digit));
        connect(pPress, &QAction::triggered, this, [this, i] { OnMacroButton(i, false); });
        auto* pChoose = new QAction(this);
        pChoose->setShortcut(QKeySequence("Ctrl+" + digit));
        connect(pChoose, &QAction::triggered, this, [this, i] { OnMacroButton(i, true); });
        // A shortcut works only once its action belongs to a widget, hence the two calls.
        addAction(pPress);
        addAction(pChoose);
        m_pressActions[static_cast<size_t>(i)] = pPress;
        m_chooseActions[static_cast<size_t>(i)] = pChoose;
    }
    pLayout->addLayout(pGrid);
    pLayout->addWidget(new QLabel("To edit: hold Ctrl + click button.", this));
    pLayout->addWidget(new QLabel("Shortcut = Alt + #", this));
    m_chooseCommand = [this](const std::string& title, int nCurrent, int& nChosen) {
        return DefaultChooser(title, nCurrent, nChosen);
    };
}

void CMacroWindowDlg::OnInitDialog()
{
    for (int i = 0; i < kButtons; ++i)
    {
        // A stored 0 means no command, not command -1.
        const int nStored = m_store.GetInt(kSection, fmt::sprintf("Button%d", i + 1), i + 1, true);
        // A stored 5 becomes index 4. Anything outside 1 to kCustomCommands gives -1, which keeps
        // UpdateButtonText and OnMacroButton from indexing outside the table.
        m_macros[static_cast<size_t>(i)] = nStored >= 1 && nStored <= kCustomCommands ? nStored - 1 : -1;
        UpdateButtonText(i);
    }
    // Where the user left it; the first time, inside the main window below its menu and toolbar.
    const QPoint first = FirstPosition();
    move(m_store.GetInt(kSection, "Window X", first.x(), false), m_store.GetInt(kSection, "Window Y", first.y(), false));
    // Tracking is switched on after the move above, so putting the window in place is not itself
    // stored as a move by the user.
    m_store.PutBool(kSection, "Window Is Open", true);
    m_bPlacementTracked = true;
}

void CMacroWindowDlg::UpdateButtonText(int nIndex)
{
    const int nMacro = m_macros[static_cast<size_t>(nIndex)];
    const std::string name = nMacro >= 0 ? m_commands[static_cast<size_t>(nMacro)].strName : std::string();
    // The time part brings its own separator, so button 3 may read "3: News - 14:05:09", and
    // without a time just "3: News".
    m_buttons[static_cast<size_t>(nIndex)]->setText(QString::fromStdString(
        fmt::sprintf("%d: %s%s", nIndex + 1, name, m_times[static_cast<size_t>(nIndex)])));
}

QPoint CMacroWindowDlg::FirstPosition() const
{
    constexpr int kMargin = 10;
    const auto* pMain = qobject_cast<const QMainWindow*>(parentWidget());
    // A main window's central widget starts below the menu and toolbar; any other parent is used
    // as it is, and without a parent the point is taken on the screen.
    const QWidget* pArea = pMain && pMain->centralWidget() ? pMain->centralWidget() : parentWidget();
    return pArea ? pArea->mapToGlobal(QPoint(kMargin, kMargin)) : QPoint(kMargin, kMargin);
}

void CMacroWindowDlg::OnMacroButton(int nIndex, bool bCtrl)
{
    if (bCtrl)
    {
        ChooseMacro(nIndex);
        return;
    }
    const int nMacro = m_macros[static_cast<size_t>(nIndex)];
    // A button without a command does nothing and gets no time.
    if (nMacro < 0 || !m_startMacro)
        return;
    // The time tells when the button was last used; choosing its command is no use of it.
    const CTime now = m_now();
    // The clock is read before this call, so a command that takes long still shows when it was
    // started.
    m_startMacro(nMacro);
    m_times[static_cast<size_t>(nIndex)] =
        fmt::sprintf(" - %02d:%02d:%02d", now.GetHour(), now.GetMinute(), now.GetSecond());
    UpdateButtonText(nIndex);
}

void CMacroWindowDlg::ChooseMacro(int nIndex)
{
    // A button without a command (-1) opens the list at its first entry, as -1 is no valid row.
    int nChosen = std::max(0, m_macros[static_cast<size_t>(nIndex)]);
    if (!m_chooseCommand || !m_chooseCommand("Select a Macro Custom Command", nChosen, nChosen))
        return;
    // The chooser can be replaced, so its answer is checked before it is used as an index.
    if (nChosen < 0 || nChosen >= kCustomCommands)
        return;
    m_macros[static_cast<size_t>(nIndex)] = nChosen;
    // Stored one higher, matching what OnInitDialog takes off: index 4 is written as 5.
    m_store.PutInt(kSection, fmt::sprintf("Button%d", nIndex + 1), nChosen + 1);
    m_nLastChosen = nChosen;
    UpdateButtonText(nIndex);
}

bool CMacroWindowDlg::DefaultChooser(const std::string& title, int nCurrent, int& nChosen)
{
    QStringList items;
    // The leading number keeps entries apart when commands share a name; the search by text below
    // relies on that.
    for (int i = 0; i < kCustomCommands; ++i)
        items << QString::fromStdString(fmt::sprintf("%d: %s", i + 1, m_commands[static_cast<size_t>(i)].strName));
    bool bOk = false;
    const QString item =
        QInputDialog::getItem(this, QString::fromStdString(title), "Custom command:", items, nCurrent, false, &bOk);
    if (!bOk)
        return false;
    nChosen = static_cast<int>(items.indexOf(item));
    return nChosen >= 0;
}

void CMacroWindowDlg::moveEvent(QMoveEvent* pEvent)
{
    QDialog::moveEvent(pEvent);
    if (!m_bPlacementTracked)
        return;
    // x() and y() include the window frame, as move() does, so the window does not creep by the
    // frame's size from one run to the next.
    m_store.PutInt(kSection, "Window X", x());
    m_store.PutInt(kSection, "Window Y", y());
}

bool CMacroWindowDlg::event(QEvent* pEvent)
{
    // Escape belongs to this window (it closes it), not to the main window's key of that name,
    // which would otherwise take it first.
    if (pEvent->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(pEvent)->matches(QKeySequence::Cancel))
    {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent then turns into a close.
        pEvent->accept();
        return true;
    }
    return QDialog::event(pEvent);
}

void CMacroWindowDlg::keyPressEvent(QKeyEvent* pEvent)
{
    // Escape closes the window as its close box does; a dialog's own Escape would only hide it.
    if (pEvent->matches(QKeySequence::Cancel))
    {
        close();
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

void CMacroWindowDlg::closeEvent(QCloseEvent* pEvent)
{
    QDialog::closeEvent(pEvent);
    // Moves after closing are no longer stored, until OnInitDialog runs again.
    m_bPlacementTracked = false;
    m_store.PutBool(kSection, "Window Is Open", false);
    // Called last, when the settings are already written, so the callback finds the window
    // recorded as closed.
    if (m_onClosed)
        m_onClosed();
}
