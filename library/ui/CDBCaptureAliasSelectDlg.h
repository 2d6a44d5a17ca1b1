#pragma once

#include "library/CaptureAliasPicker.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class CIniCache;
class CMallowbyView;
struct WEB_LOG_ALIAS_CHOICE;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

// "Select Alias": picks a capture in path and one of its destinations. The caller sets the
// inputs, runs it and after IDOK reads the source path, in path and whole destination line.
class CDBCaptureAliasSelectDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 454;
    static constexpr int IDC_SOURCE_PATH = 1937;
    static constexpr int IDC_DECKS = 1931;
    static constexpr int IDC_IN_PATHS = 1928;
    static constexpr int IDC_DESTINATIONS = 1643;

    CDBCaptureAliasSelectDlg(CIniCache& settings, const std::string& homeFolder, QWidget* pParent = nullptr);

    int DoModal();

    // Inputs.
    std::string m_strCaptionPrefix;
    bool m_bShowDeckCopy = false;
    int m_nDeckIndex = -1; // the calling deck, 0-based
    std::vector<CaptureAliasPicker::DECK_CHOICE> m_decks;
    std::function<void(const std::string& topic)> ShowHelpTopic;

    // Results after OK.
    std::string m_strSourcePath;
    std::string m_strInPath;
    std::string m_strDestination;

    QLineEdit* SourcePathEdit() const { return m_pSourcePath; }
    QComboBox* DeckCombo() const { return m_pDecks; }
    QComboBox* InPathCombo() const { return m_pInPaths; }
    QListWidget* DestinationList() const { return m_pDestinations; }
    const CaptureAliasPicker& Picker() const { return m_picker; }

public slots:
    void OnOK();
    void OnInPathChanged(int index);
    void OnDeckChanged(int index);

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void ShowDestinations();
    void ShowValues();

    CaptureAliasPicker m_picker;
    QLabel* m_pSourceLabel;
    QLineEdit* m_pSourcePath;
    QLabel* m_pDeckLabel;
    QComboBox* m_pDecks;
    QComboBox* m_pInPaths;
    QLabel* m_pInPathLabel;
    QListWidget* m_pDestinations;
    int m_nStartDeck = -1;
    bool m_bInitialised = false;
    bool m_bFilling = false;
};

// The program's picker for the notepads' Web and Send and the media log's Send: the capture
// settings of the station's home folder and the user's settings; false for Cancel. Tests answer
// the modal run through RunHook.
bool ChooseCaptureAliasForProgram(QWidget* pParent, std::string& inPath, std::string& destinationLine);
std::function<int(CDBCaptureAliasSelectDlg& dialog)>& CaptureAliasRunHook();

// The deck copy's entry for an automation deck's window (null: the deck is closed): its
// playlist name and the source path, in folder and alias its web-log import last stored.
CaptureAliasPicker::DECK_CHOICE DeckCaptureChoice(CMallowbyView* pDeck);
// A deck's web-log import alias: the picker with the Zarnel caption and the deck copy over the
// decks' windows (one per automation deck, null when closed), starting at the calling deck.
// False for Cancel. Tests answer the modal run through CaptureAliasRunHook.
bool ChooseWebLogAlias(QWidget* pParent, CIniCache& settings, const std::string& homeFolder, int nDeckIndex,
                       const std::vector<CMallowbyView*>& decks, WEB_LOG_ALIAS_CHOICE& choice);
