#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <functional>
#include <string>

class CAutomateSelector;
class CIniCache;
class QPushButton;
class QTableWidget;
class QTimer;

// "Deck Selector": a row per deck with its name, playlist and activity, refreshed twice a second;
// Edit (or a double click) picks the selected deck and closes with OK.
class CAutomateSelectorDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 357;
    static constexpr int IDC_LIST = 1479;
    static constexpr int IDC_EDIT = 1320;
    static constexpr int kRefreshMs = 500;

    using DeckName = std::function<std::string(int nDeckIndex)>;

    // Start (true) or stop (false) the chosen deck in place: the application opens a closed deck
    // for Start and runs the deck window's own command. None: the buttons do nothing.
    using StartStop = std::function<void(int nDeckIndex, bool bStart)>;

    // pSettings keeps the column widths ("Width 1" to "Width 8" of [Automation Selector]).
    CAutomateSelectorDlg(CAutomateSelector& selector, DeckName deckName, bool bVideoMode, CUiHooks hooks,
                         CIniCache* pSettings = nullptr, QWidget* pParent = nullptr);
    void SetStartStop(StartStop startStop) { m_startStop = std::move(startStop); }
    QPushButton* StartButton() const { return m_pStart; }
    QPushButton* StopButton() const { return m_pStop; }

    QTableWidget* List() const { return m_pList; }
    QPushButton* EditButton() const { return m_pEdit; }
    void Refresh();

private:
    void OnEdit();
    // The selected row as the chosen deck; -1, after the "Invalid Selection" box, when none is.
    int ChooseSelectedRow();
    void OnStartStop(bool bStart);
    void StoreWidths();

    CAutomateSelector& m_selector;
    DeckName m_deckName;
    CUiHooks m_hooks;
    QTableWidget* m_pList;
    QPushButton* m_pEdit;
    QPushButton* m_pStart;
    QPushButton* m_pStop;
    QTimer* m_pTimer;
    CIniCache* m_pSettings;
    bool m_bVideoMode;
    StartStop m_startStop;
    int m_nTicksToWidthCheck = 2;
};
