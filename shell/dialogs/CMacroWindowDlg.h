#pragma once

#include "shell/app/CQVAppShellData.h"
#include "platform/CTime.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>

class CIniCache;
class QAction;
class QPushButton;

// "Macro Buttons": ten buttons, each running one macro custom command. Alt+digit presses a
// button; Ctrl+digit or a Ctrl+click chooses its command. Keeps its position and assignments in
// [Macro Window] of the user's settings.
class CMacroWindowDlg : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 705,
        IDC_MACRO_BUTTON1 = 4124,
    };
    static constexpr int kButtons = 10;

    CMacroWindowDlg(CIniCache& store, const CustomCommandTable& commands, QWidget* pParent = nullptr);

    // Loads the assignments and the position and marks the window open.
    void OnInitDialog();
    // From now on moves are not stored (the moves of shutdown).
    void StopPlacementSaving() { m_bPlacementTracked = false; }
    void OnMacroButton(int nIndex, bool bCtrl);
    void ChooseMacro(int nIndex);

    int GetMacro(int nIndex) const { return m_macros[static_cast<size_t>(nIndex)]; }
    QPushButton* GetButton(int nIndex) const { return m_buttons[static_cast<size_t>(nIndex)]; }
    // The key actions: Alt+digit presses, Ctrl+digit chooses.
    QAction* GetPressAction(int nIndex) const { return m_pressActions[static_cast<size_t>(nIndex)]; }
    QAction* GetChooseAction(int nIndex) const { return m_chooseActions[static_cast<size_t>(nIndex)]; }

    // Starts a macro custom command in deck 0's context.
    std::function<void(int nMacro)> m_startMacro;
    // The custom command chooser: true with the choice on OK.
    std::function<bool(const std::string& title, int nCurrent, int& nChosen)> m_chooseCommand;
    // Told when the window has closed, so its owner can forget it.
    std::function<void()> m_onClosed;
    std::function<CTime()> m_now = [] { return CTime::GetCurrentTime(); };
    // The last custom command chosen here.
    int m_nLastChosen = -1;

protected:
    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    // Inside the owner's work area, clear of its menu and toolbar.
    QPoint FirstPosition() const;
    void UpdateButtonText(int nIndex);
    bool DefaultChooser(const std::string& title, int nCurrent, int& nChosen);

    CIniCache& m_store;
    const CustomCommandTable& m_commands;
    std::array<int, kButtons> m_macros{};
    std::array<std::string, kButtons> m_times;
    std::array<QPushButton*, kButtons> m_buttons{};
    std::array<QAction*, kButtons> m_pressActions{};
    std::array<QAction*, kButtons> m_chooseActions{};
    bool m_bPlacementTracked = false;
};
