#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;

// "Value Editor": one yes/no value as a check box under a line of text.
class CValueEditorDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 719;
    static constexpr int IDC_VALUE_CHECK = 4200;
    static constexpr int IDC_VALUE_TEXT = 1318;

    explicit CValueEditorDlg(QWidget* pParent = nullptr);

    int DoModal();

    std::string m_strCaption = "Value Editor"; // in
    std::string m_strCheckLabel = "Value";     // in
    bool m_bValue = false;                     // in/out
    std::string m_strText;                     // in

    QCheckBox* m_pCheck;

public slots:
    void OnOK();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    QLabel* m_pText;
    bool m_bInitialised = false;
};
