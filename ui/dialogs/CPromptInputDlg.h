#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

// Asks for one line of text under a prompt. The text comes back trimmed, with the characters
// that names and fields of the program cannot hold replaced by "-".
class CPromptInputDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 299;
    static constexpr int IDC_PROMPT_TEXT = 1297;
    static constexpr int IDC_PROMPT_LABEL = 1296;

    CPromptInputDlg(const std::string& caption, const std::string& prompt, const std::string& text,
                    QWidget* pParent = nullptr);

    int DoModal();
    // White space trimmed at both ends; every : , / \ and " becomes "-".
    static std::string CleanInput(const std::string& text);

    std::string m_strText; // in/out
    std::string m_strPrompt;
    std::string m_strCaption;

    QLineEdit* m_pEdit;

public slots:
    void OnOK();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    QLabel* m_pPrompt;
    bool m_bInitialised = false;
};
