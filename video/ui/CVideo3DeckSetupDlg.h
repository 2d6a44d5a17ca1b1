#pragma once

#include "video/Video3DeckSetup.h"

#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CIniCache;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Quindle Setup": the playout server and the remote trigger channels of each of the player's
// three decks. OK refuses a bad address or port and warns, without refusing, when two decks or a
// deck and an automation deck's server would share one server instance.
class CVideo3DeckSetupDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 589;

    // The channel list's entries: the text shown and the channel it stands for.
    using CHANNEL_ENTRY = std::pair<std::string, int>;

    CVideo3DeckSetupDlg(VIDEO3DECK_SETUP setup, std::vector<CHANNEL_ENTRY> channels, CIniCache& settings,
                        int nAutomationDecks, QWidget* pParent = nullptr);

    int DoModal();
    // The values after OK.
    const VIDEO3DECK_SETUP& Setup() const { return m_setup; }
    // Messages go here (tests); a message box without it.
    std::function<void(const std::string& text, const std::string& caption)> Message;

    struct DECK_CONTROLS
    {
        QLineEdit* pIP = nullptr;
        QLineEdit* pPort = nullptr;
        QCheckBox* pRecord = nullptr;
        QCheckBox* pRemoteIO = nullptr;
        QComboBox* pStart = nullptr;
        QComboBox* pStop = nullptr;
        QComboBox* pEject = nullptr;
    };
    std::array<DECK_CONTROLS, 3> m_decks;

public slots:
    void OnOK();

private:
    void ShowMessage(const std::string& text, const std::string& caption);
    void FillControls();
    void ReadControls();
    int IndexOfChannel(int nChannel) const;

    VIDEO3DECK_SETUP m_setup;
    std::vector<CHANNEL_ENTRY> m_channels;
    CIniCache& m_settings;
    int m_nAutomationDecks;
};
