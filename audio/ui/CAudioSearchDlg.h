#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <string>

class QLineEdit;

// "Search For File": asks for the text to look for in an audio list. The last text searched for
// is remembered for every instance, so the next search starts from it.
class CAudioSearchDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 416;
    static constexpr int IDC_SEARCH_TEXT = 1768;
    static constexpr int IDC_HELP = 1522;

    explicit CAudioSearchDlg(QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    void OnInitDialog();

    std::string m_strSearchText;
    QLineEdit* m_pEdit;

    static std::string& LastSearchText();

public slots:
    void OnOK();

private:
    CUiHooks m_hooks = CUiHooks::Default();
};
