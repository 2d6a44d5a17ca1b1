#pragma once

#include <QDialog>

class QComboBox;

// "Setup Stradis Video Standard": the output video standard of the decoder board, chosen by
// name from the list; the code is read back after OK, Cancel leaves it as it was.
class CStradisVideoStandardDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 658;
    static constexpr int IDC_STANDARD = 4019;

    explicit CStradisVideoStandardDlg(QWidget* pParent = nullptr);
    int DoModal();

    int m_nCode = -1; // in/out
    QComboBox* m_pStandard;

public slots:
    void OnOK();
};
