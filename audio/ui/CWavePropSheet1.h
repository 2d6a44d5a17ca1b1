#pragma once

#include "ui/CUiHooks.h"

#include <QWidget>

#include <array>
#include <string>
#include <vector>

class CAudioObject;
class CIniCache;
class QComboBox;
class QLabel;

// "Automation Wave Decks": the three output devices and the recording device of each automation
// deck, with whether the deck can overlap. Decks 1 to 8 are always shown, decks past them when
// the caller asks (a station with more decks open).
class CWavePropSheet1 : public QWidget
{
    Q_OBJECT

public:
    static constexpr int IDD = 109;
    static constexpr int kDecks = 8; // the decks shown always, with the controls' ids
    static constexpr std::array<int, kDecks> IDC_PLAY1 = {1123, 1125, 1126, 1127, 1128, 1130, 1137, 1139};
    static constexpr std::array<int, kDecks> IDC_PLAY2 = {1131, 1132, 1133, 1134, 1135, 1136, 1138, 1140};
    static constexpr std::array<int, kDecks> IDC_PLAY3 = {1153, 1154, 1155, 1156, 1157, 1158, 1159, 1160};
    static constexpr std::array<int, kDecks> IDC_RECORD = {1124, 1146, 1147, 1148, 1149, 1150, 1151, 1152};
    static constexpr std::array<int, kDecks> IDC_STATUS = {2002, 2003, 2005, 2007, 2009, 2011, 2013, 2015};

    // Reads the decks' devices, converting the older numeric settings to names where a name is
    // missing and writing the names at once.
    CWavePropSheet1(CIniCache& settings, CAudioObject& names, std::vector<std::string> outputs,
                    std::vector<std::string> inputs, const CUiHooks& hooks, int nDecks = kDecks,
                    QWidget* pParent = nullptr);

    void OnInitDialog();
    void OnOK();
    // Takes the Play combos and shows the decks' overlap statuses.
    void OnPlayChange();

    static std::string OverlapStatus(int a, int b, int c);

    int DeckCount() const { return static_cast<int>(m_nPlay1.size()); }

    std::vector<int> m_nPlay1;
    std::vector<int> m_nPlay2;
    std::vector<int> m_nPlay3;
    std::vector<int> m_nRecord;
    std::vector<std::string> m_strStatus;

private:
    void ReadDeck(int nDeck);
    QWidget* MakeDeckGroups();
    void ComputeStatuses();
    void ShowStatuses();

    CIniCache& m_settings;
    CAudioObject& m_names;
    std::vector<std::string> m_arrOutputs;
    std::vector<std::string> m_arrInputs;
    std::vector<QComboBox*> m_pPlay1;
    std::vector<QComboBox*> m_pPlay2;
    std::vector<QComboBox*> m_pPlay3;
    std::vector<QComboBox*> m_pRecord;
    std::vector<QLabel*> m_pStatus;
};
