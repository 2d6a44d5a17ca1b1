#pragma once

#include <QDialog>

class QRadioButton;

// "Block Number": how a phone or fax number is blocked. After OK: 0 do not call, 1 bad number,
// 2 protected, or -1 when nothing was chosen.
class CSalesDoNotCallDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 469;

    explicit CSalesDoNotCallDlg(QWidget* pParent = nullptr);
    int DoModal();
    void OnOK();

    QRadioButton* GetChoice(int n) const { return m_choices[n]; }
    int m_nChoice = -1;

private:
    QRadioButton* m_choices[3] = {};
};
