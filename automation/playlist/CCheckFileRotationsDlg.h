#pragma once

#include <array>
#include <string>

class CIniCache;

// Dialog 563 "Check Fill Rotations": for each fill size, whether the deck's AutoFill folder holds
// its rotation ("30.rpl") and its single file ("30.wav").
class CCheckFileRotationsDlg
{
public:
    static constexpr int IDD = 563;
    static constexpr char kHelpTopic[] = "CheckFileRotationsDlg";
    static constexpr std::array<int, 10> kSizes{60, 30, 20, 15, 10, 5, 4, 3, 2, 1};
    // Status controls of the ".rpl" and ".wav" of each size, in the order of kSizes.
    static constexpr std::array<int, 10> kRplStatusIds{2580, 2582, 2588, 2590, 2592, 2594, 2596, 2598, 2600, 2602};
    static constexpr std::array<int, 10> kWavStatusIds{2581, 2583, 2589, 2591, 2593, 2595, 2597, 2599, 2601, 2603};
    static constexpr char kExists[] = "Exists";
    static constexpr char kMissing[] = "Doesn't Exist";

    // nDeck is the deck's number from 1; 0 for no deck window.
    CCheckFileRotationsDlg(CIniCache* pSettings, int nDeck) : m_pSettings(pSettings), m_nDeck(nDeck) {}

    // Tests the twenty files; false (the dialog ends as cancelled) without a deck.
    bool OnInitDialog();

    std::string m_strFolder;
    std::array<std::string, 10> m_rplStatus;
    std::array<std::string, 10> m_wavStatus;

private:
    CIniCache* m_pSettings;
    int m_nDeck;
};
