#pragma once

#include <string>

// "Sorrendo Setup": the primary and secondary playout server of one deck. The caller fills the
// four values, runs the window and reads them back on OK. Nothing is checked: an empty address
// and port 0 are accepted, as the deck then sends nothing to that server.
class CSorrendoSetupDlg
{
public:
    static constexpr int IDD = 575;
    static constexpr int IDC_PRIMARY_IP = 1327;
    static constexpr int IDC_PRIMARY_PORT = 1328;
    static constexpr int IDC_SECONDARY_IP = 1329;
    static constexpr int IDC_SECONDARY_PORT = 1330;
    static constexpr int IDC_HELP = 1522;
    static constexpr const char* kCaption = "Sorrendo Setup";
    static constexpr const char* kHelpTopic = "SorrendoSetupDlg";

    // A port field holds digits only; anything else reads as 0.
    static int PortFromText(const std::string& text);

    std::string m_strPrimaryIp;
    int m_nPrimaryPort = 0;
    std::string m_strSecondaryIp;
    int m_nSecondaryPort = 0;
};
