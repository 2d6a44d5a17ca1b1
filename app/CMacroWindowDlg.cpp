/*
 * Shows a grid of buttons that each start one custom command, and remembers which command belongs
 * to which button. The constructor builds the buttons and key actions; OnInitDialog must follow to
 * load the assignments and the position. Clicks and keys both end in OnMacroButton, which starts
 * the command or, with Ctrl, lets the user choose another. Assignments count from 0 in memory,
 * with -1 for none, and from 1 in the settings.
 */
#include "app/CMacroWindowDlg.h"

#include "core/CIniCache.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMoveEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

namespace
{
constexpr char kSection[] = "Macro Window";
}

CMacroWindowDlg::CMacroWindowDlg(CIniCache& store, const CustomCommandTable& commands, QWidget* pParent)
    : QDialog(pParent, Qt::Tool), m_store(store), m_commands(commands)
{
    setWindowTitle("Macro Buttons");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    for (int i = 0; i < kButtons; ++i)
    {
        auto* pButton = new QPushButton(QString("Command%1").arg(i + 1), this);
        pButton->setObjectName(QString::number(IDC_MACRO_BUTTON1 + i));
        connect(pButton, &QPushButton::clicked, this, [this, i] {
            OnMacroButton(i, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
        });
        pGrid->addWidget(pButton, i / 2, i % 2);
        m_buttons[static_cast<size_t>(i)] = pButton;

        // Button 1 gets digit 1, and a tenth button gets digit 0.
        const QString digit = QString::number((i + 1) % 10);
        auto* pPress = new QAction(this);
        pPress->setShortcut(QKeySequence("Alt+" + digit));
        connect(pPress, &QAction::triggered, this, [this, i] { OnMacroButton(i, false); });
        auto* pChoose = new QAction(this);
        pChoose->setShortcut(QKeySequence("Ctrl+" + digit));
        connect(pChoose, &QAction::triggered, this, [this, i] { OnMacroButton(i, true); });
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
        // A stored 3 becomes index 2; zero, negative or too large numbers become -1, so later
        // table look-ups stay in range.
        m_macros[static_cast<size_t>(i)] = nStored >= 1 && nStored <= kCustomCommands ? nStored - 1 : -1;
        UpdateButtonText(i);
    }
    move(m_store.GetInt(kSection, "Window X", 0, true), m_store.GetInt(kSection, "Window Y", 0, true));
    m_store.PutBool(kSection, "Window Is Open", true);
    // Set last, so that the move above is not written back as if the user had made it.
    m_bPlacementTracked = true;
}

void CMacroWindowDlg::UpdateButtonText(int nIndex)
{
    const int nMacro = m_macros[static_cast<size_t>(nIndex)];
    const std::string name = nMacro >= 0 ? m_commands[static_cast<size_t>(nMacro)].strName : std::string();
    m_buttons[static_cast<size_t>(nIndex)]->setText(QString::fromStdString(
        fmt::sprintf("%d: %s%s", nIndex + 1, name, m_times[static_cast<size_t>(nIndex)])));
}

void CMacroWindowDlg::OnMacroButton(int nIndex, bool bCtrl)
{
    // Taken before the command starts, so time spent in it does not shift the time shown.
    const CTime now = m_now();
    if (bCtrl)
        ChooseMacro(nIndex);
    else if (m_macros[static_cast<size_t>(nIndex)] >= 0 && m_startMacro)
        m_startMacro(m_macros[static_cast<size_t>(nIndex)]);
    m_times[static_cast<size_t>(nIndex)] =
        fmt::sprintf(" - %02d:%02d:%02d", now.GetHour(), now.GetMinute(), now.GetSecond());
    UpdateButtonText(nIndex);
}

void CMacroWindowDlg::ChooseMacro(int nIndex)
{
    // An unassigned button holds -1, so its list opens at the first command.
    int nChosen = std::max(0, m_macros[static_cast<size_t>(nIndex)]);
    if (!m_chooseCommand || !m_chooseCommand("Select a Macro Custom Command", nChosen, nChosen))
        return;
    // The chooser is a replaceable function, so its answer is checked before it serves as an
    // index.
    if (nChosen < 0 || nChosen >= kCustomCommands)
        return;
    m_macros[static_cast<size_t>(nIndex)] = nChosen;
    m_store.PutInt(kSection, fmt::sprintf("Button%d", nIndex + 1), nChosen + 1);
    m_nLastChosen = nChosen;
    UpdateButtonText(nIndex);
}

bool CMacroWindowDlg::DefaultChooser(const std::string& title, int nCurrent, int& nChosen)
{
    // Each entry starts with its number, so entries stay distinct even when names repeat, and the
    // look-up by text below finds the right index.
    QStringList items;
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

// Moves are not stored before OnInitDialog has restored the position, nor after the window has
// closed.
void CMacroWindowDlg::moveEvent(QMoveEvent* pEvent)
{
    QDialog::moveEvent(pEvent);
    if (!m_bPlacementTracked)
        return;
    m_store.PutInt(kSection, "Window X", x());
    m_store.PutInt(kSection, "Window Y", y());
}

void CMacroWindowDlg::closeEvent(QCloseEvent* pEvent)
{
    QDialog::closeEvent(pEvent);
    m_bPlacementTracked = false;
    m_store.PutBool(kSection, "Window Is Open", false);
    // Called last, when the closed state is already stored.
    if (m_onClosed)
        m_onClosed();
}
