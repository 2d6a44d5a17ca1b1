#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

// "Error": a text of up to 13 lines answered with OK and Cancel, or in yes/no mode with Yes and
// No only.
class CErrorDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 720;
    static constexpr int IDC_ERROR_TEXT = 1770;

    explicit CErrorDlg(QWidget* pParent = nullptr);

    // IDOK, IDCANCEL, IDYES or IDNO.
    int DoModal();

    std::string m_strCaption;     // in
    bool m_bYesNo = false;        // in
    std::string m_strText = "Error"; // in

    QPushButton* m_pOK;
    QPushButton* m_pCancel;
    QPushButton* m_pYes;
    QPushButton* m_pNo;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    QLabel* m_pText;
    bool m_bInitialised = false;
};
