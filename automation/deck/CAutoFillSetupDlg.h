#pragma once

#include <functional>
#include <string>

class CIniCache;

// Dialog 562 "AutoFill Setup": whether the log import fills breaks (all decks), whether this
// deck's break lines fill their slot when they run, and the deck's AutoFill folder. The deck
// window takes the new deck values when it next reads its settings.
class CAutoFillSetupDlg
{
public:
    static constexpr int IDD = 562;
    static constexpr int IDC_ALLOW_AUTOFILL = 1396;
    static constexpr int IDC_ALLOW_DYNAMIC_AUTOFILL = 1397;
    static constexpr int IDC_PATH = 1317;
    static constexpr int IDC_BROWSE = 1665;
    static constexpr int IDC_HELP = 1522;
    static constexpr char kHelpTopic[] = "AutoFillSetupDlg";
    static constexpr char kDefaultPath[] = "W:\\AutoFill\\";

    // nDeck is the deck's number from 1; 0 for no deck window.
    CAutoFillSetupDlg(CIniCache* pSettings, int nDeck) : m_pSettings(pSettings), m_nDeck(nDeck) {}

    // Reads the three values; false (the dialog ends as cancelled) without a deck.
    bool OnInitDialog();
    // The import box: the deck's box and the path are usable only while it is checked.
    void OnAllowAutoFill(bool bChecked);
    bool AreDeckControlsEnabled() const { return m_bDeckControlsEnabled; }
    // The folder chooser; its choice replaces the path.
    void OnBrowse();
    void OnOK();

    bool m_bAllowAutoFill = true;
    bool m_bAllowDynamicAutoFill = true;
    std::string m_strPath;
    // Chooses a folder starting at the path; true with the choice.
    std::function<bool(std::string& folder)> ChooseFolder;

private:
    std::string DeckSection() const;

    CIniCache* m_pSettings;
    int m_nDeck;
    bool m_bDeckControlsEnabled = true;
};
