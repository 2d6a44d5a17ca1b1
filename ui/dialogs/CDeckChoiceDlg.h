#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

// "Choose Deck": which of three decks to load into.
class CDeckChoiceDlg : public QDialog
{
public:
    static constexpr int IDD = 238;
    static constexpr int IDC_DECK1 = 1192;
    static constexpr int IDC_DECK2 = 1193;
    static constexpr int IDC_DECK3 = 1194;

    explicit CDeckChoiceDlg(QWidget* pParent = nullptr);

    // The deck chosen, 1 to 3; 0 after Cancel.
    int m_nDeck = 0;

    // QDialog::Accepted with a deck chosen, else QDialog::Rejected.
    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }

private:
    CUiHooks m_hooks = CUiHooks::Default();
};
