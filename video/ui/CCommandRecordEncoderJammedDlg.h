#pragma once

#include <QDialog>

#include <string>

class CXColorStatic;

// "Encoder Jammed": a red warning that stays on top of every window until the operator closes
// it. Close hides it; closing its frame destroys it.
class CCommandRecordEncoderJammedDlg : public QDialog
{
public:
    static constexpr int IDD = 644;
    static constexpr int IDC_WARNING = 2582;
    static constexpr int IDC_MESSAGE = 1770;

    explicit CCommandRecordEncoderJammedDlg(QWidget* pParent);

    // Shows the message in the window and brings the window up, topmost, where it stands.
    void ShowMessage(const std::string& message);

    std::string m_strMessage;

private:
    CXColorStatic* m_pWarning;
    CXColorStatic* m_pMessage;
};

// Opens a new warning over the parent with the message; the window frees itself when closed.
CCommandRecordEncoderJammedDlg* OpenEncoderJammedAlert(QWidget* pParent, const std::string& message);
