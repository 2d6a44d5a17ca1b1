#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CUserPlaylistSelectionDlg;
class QComboBox;

// "User Playlist Selection": the user and the deck (1 to 8) whose playlist to load.
class CUserPlaylistSelectionDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CUserPlaylistSelectionDlgWindow(CUserPlaylistSelectionDlg& dialog, const CUiHooks& hooks,
                                    QWidget* pParent = nullptr);

    QComboBox* m_pUsers;
    QComboBox* m_pDecks;

private:
    void OnOK();

    CUserPlaylistSelectionDlg& m_dialog;
    CUiHooks m_hooks;
};
