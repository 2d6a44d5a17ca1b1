#pragma once

#include <QDialog>

class QPlainTextEdit;

// "$inuse.dat file is locked": why the user's in-use file may be held, with Ignore (go on with
// the start, OK) and Exit (cancel).
class CInUseLockedInfoDlg : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 520,
        IDC_EXPLANATION = 1316,
    };
    static const char* const kExplanation;

    explicit CInUseLockedInfoDlg(QWidget* pParent = nullptr);

    QPlainTextEdit* GetTextEdit() const { return m_pText; }

private:
    QPlainTextEdit* m_pText;
};
