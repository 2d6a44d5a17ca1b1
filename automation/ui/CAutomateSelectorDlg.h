#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <functional>
#include <string>

class CAutomateSelector;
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

    CAutomateSelectorDlg(CAutomateSelector& selector, DeckName deckName, bool bVideoMode, CUiHooks hooks,
                         QWidget* pParent = nullptr);

    QTableWidget* List() const { return m_pList; }
    QPushButton* EditButton() const { return m_pEdit; }
    void Refresh();

private:
    void OnEdit();

    CAutomateSelector& m_selector;
    DeckName m_deckName;
    CUiHooks m_hooks;
    QTableWidget* m_pList;
    QPushButton* m_pEdit;
    QTimer* m_pTimer;
};
