#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>
#include <QRect>
#include <QSize>

#include <array>
#include <functional>
#include <optional>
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
    // The decks' "Load From File Select" (F8) on the chosen deck: the application opens a closed
    // deck (none returned), or the deck loads a playlist through its file dialog and its playlist
    // name is returned. None: the key does nothing.
    using LoadFromFile = std::function<std::optional<std::string>(int nDeckIndex)>;
    static constexpr int ID_LOAD_FROM_FILE_SELECT = 1489;
    static constexpr int IDC_HELP = 1524;
    // The stored layout: the dialog in screen coordinates, the buttons and the list in the
    // dialog's, each "left,top,right,bottom" under these keys of [Automation Selector].
    static constexpr std::array<const char*, 7> kRectKeys{"Dialog Rect", "Edit Rect",  "Start Rect",   "Stop Rect",
                                                          "Cancel Rect", "Help Rect", "ListCtrl Rect"};

    // pSettings keeps the column widths ("Width 1" to "Width 8" of [Automation Selector]).
    CAutomateSelectorDlg(CAutomateSelector& selector, DeckName deckName, bool bVideoMode, CUiHooks hooks,
                         CIniCache* pSettings = nullptr, QWidget* pParent = nullptr);
    void SetStartStop(StartStop startStop) { m_startStop = std::move(startStop); }
    void SetLoadFromFile(LoadFromFile load) { m_loadFromFile = std::move(load); }
    void OnLoadFromFileSelect();
    QPushButton* HelpButton() const { return m_pHelp; }
    QPushButton* CancelButton() const { return m_pCancel; }
    QPushButton* StartButton() const { return m_pStart; }
    QPushButton* StopButton() const { return m_pStop; }

    QTableWidget* List() const { return m_pList; }
    QPushButton* EditButton() const { return m_pEdit; }
    void Refresh();

protected:
    // A move or resize the operator made is kept with the layout of the buttons and the list.
    void moveEvent(QMoveEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnEdit();
    // The stored dialog rectangle, when it has a usable place, with the buttons' stored places
    // and the list's stored size.
    void RestoreLayout();
    // The five buttons, then the list, in the order of their layout keys.
    static constexpr size_t kChildren = 6;
    static constexpr size_t kListChild = 5;
    std::array<QWidget*, kChildren> Children() const;
    // Where a part goes in a dialog of that size: the buttons move right with the dialog's
    // width, the list grows with its width and height.
    QRect ChildRect(size_t nChild, const QSize& dialog) const;
    void PlaceChildren();
    void StoreLayout();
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
    QPushButton* m_pCancel;
    QPushButton* m_pHelp;
    QTimer* m_pTimer;
    CIniCache* m_pSettings;
    bool m_bVideoMode;
    StartStop m_startStop;
    LoadFromFile m_loadFromFile;
    bool m_bLayoutTracked = false; // off while opening and while the stored layout is applied
    int m_nTicksToWidthCheck = 2;
    // The parts' places for a dialog of m_baseSize.
    std::array<QRect, kChildren> m_childRects;
    QSize m_baseSize;
};
