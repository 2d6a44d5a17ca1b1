#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CWarnIfOverwritingPlaylistName;
class QLabel;
class QLineEdit;
class QPushButton;

// "Warn If Overwriting Playlist Name": four lines of warning, the password when one is stored,
// and Yes, No and Cancel. It ends with kAnswerYes, kAnswerNo or kAnswerCancel.
class CWarnIfOverwritingPlaylistNameWindow : public QDialog
{
    Q_OBJECT

public:
    CWarnIfOverwritingPlaylistNameWindow(const CWarnIfOverwritingPlaylistName& dialog, const CUiHooks& hooks,
                                         QWidget* pParent = nullptr);

    QLabel* m_pPasswordLabel;
    QLineEdit* m_pPassword;
    QPushButton* m_pYes;
    QPushButton* m_pNo;
    QPushButton* m_pCancel;

protected:
    // The close box and Esc answer Cancel.
    void reject() override;

private:
    void OnYes();

    const CWarnIfOverwritingPlaylistName& m_dialog;
    CUiHooks m_hooks;
};
