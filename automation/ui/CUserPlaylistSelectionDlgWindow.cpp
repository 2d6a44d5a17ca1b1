/*
 * Offers the users and deck numbers of a CUserPlaylistSelectionDlg in two combo boxes and hands
 * the chosen positions back to it. The logic's answer in OnOK decides whether the window ends
 * accepted or rejected. The logic is held by reference and must outlive the window.
 */
#include "automation/ui/CUserPlaylistSelectionDlgWindow.h"

#include "automation/deck/CUserPlaylistSelectionDlg.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{
constexpr int kHelpId = 9;
}

CUserPlaylistSelectionDlgWindow::CUserPlaylistSelectionDlgWindow(CUserPlaylistSelectionDlg& dialog,
                                                                 const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog), m_hooks(hooks)
{
    setWindowTitle(CUserPlaylistSelectionDlg::kCaption);
    auto* pGrid = new QGridLayout;
    m_pUsers = new QComboBox(this);
    SetControlId(m_pUsers, CUserPlaylistSelectionDlg::IDC_USERS);
    // Items go in the order of m_users, so the combo index can serve as the index of the user.
    for (const CUserPlaylistSelectionDlg::USER& user : dialog.m_users)
        m_pUsers->addItem(QString::fromStdString(user.strName));
    m_pDecks = new QComboBox(this);
    SetControlId(m_pDecks, CUserPlaylistSelectionDlg::IDC_DECKS);
    // A first opening that had to write the list shows it empty.
    if (!dialog.m_users.empty())
        for (int n = 1; n <= CUserPlaylistSelectionDlg::kDecks; ++n)
            m_pDecks->addItem(QString::number(n));
    pGrid->addWidget(new QLabel("User:", this), 0, 0);
    pGrid->addWidget(m_pUsers, 0, 1);
    pGrid->addWidget(new QLabel("Deck:", this), 1, 0);
    pGrid->addWidget(m_pDecks, 1, 1);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    AddOkCancelHelpRow(this, pLayout, kHelpId, [this] { OnOK(); }, [this] {
        if (m_hooks.ShowHelpTopic)
            m_hooks.ShowHelpTopic(CUserPlaylistSelectionDlg::kHelpTopic);
    });
}

// Passes indexes from 0, not the numbers shown: deck "3" goes over as 2. An empty combo box gives
// -1, which is what both give when there are no users.
void CUserPlaylistSelectionDlgWindow::OnOK()
{
    // With nothing to choose from OK is a Cancel.
    if (m_dialog.OnOk(m_pUsers->currentIndex(), m_pDecks->currentIndex()))
        accept();
    else
        reject();
}
