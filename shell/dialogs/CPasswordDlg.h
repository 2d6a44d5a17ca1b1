#pragma once

#include "ui/CUiHooks.h"

#include <cstdint>
#include <functional>
#include <string>

class CIniCache;
class QWidget;

// A warning with an optional password, shown before the program closes while automation runs
// and before a locked deck is changed. CPasswordDlgWindow shows it and hands OK over to OnOK.
// Passwords here are compared ignoring case; the station's exit word, a setting, is accepted in
// place of the password while m_bAcceptExitWord is set.
class CPasswordDlg
{
public:
    enum
    {
        IDD = 446,
        IDC_PASSWORD_LABEL = 1907,
        IDC_PASSWORD = 1908,
        IDC_USE_PASSWORD = 1387,
        IDC_WARNING = 2582,
        IDC_TEXT1 = 2584,
        IDC_TEXT2 = 1771,
    };
    static constexpr const char* kDefaultExitWord = "Ploz";

    explicit CPasswordDlg(QWidget* parent = nullptr);

    // [Security] "Exit Word" of the system settings file; never written there by the program.
    static std::string ReadExitWord(CIniCache& iniCache);

    // Runs the dialog: IDOK or IDCANCEL.
    int DoModal();
    // OK with the fields' values in the members; true when the dialog ends with OK.
    bool OnOK();

    bool m_bAcceptExitWord = true;
    int32_t m_bUsePassword = 0;
    std::string m_strEnteredPassword;
    int32_t m_bShowCheckBox = 1;
    int32_t m_bCheckPassword = 0;
    std::string m_strConfiguredPassword;
    std::string m_strWarningLine = "WARNING - AUTOMATION IS RUNNING.";
    std::string m_strText1;
    std::string m_strText2;
    bool m_bStopAllDecks = false;
    std::string m_strExitWord = kDefaultExitWord;

    // Decides whether a typed password matches when the stored one is kept as a hash; none: the
    // typed text is compared with m_strConfiguredPassword ignoring case.
    std::function<bool(const std::string& typed)> m_matchesPassword;

    // Stops every open automation deck; run on OK when m_bStopAllDecks is set.
    std::function<void()> m_stopAllDecks;
    CUiHooks m_hooks;

private:
    bool IsAccepted(const std::string& entered) const;

    QWidget* m_pParent = nullptr;
};
