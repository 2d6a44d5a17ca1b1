#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <string>
#include <vector>

class CIniCache;
class QComboBox;
class QLineEdit;
class QListWidget;

// The gesture tables of the on-air screen: twelve drop-down lists, each the index of the chosen
// action (-1 for none). The caller sets the members, runs the dialog and on OK takes them back.
class C10DeckGestureDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDC_HELP = 1522;

    int DoModal();
    void OnInitDialog();
    void OnOK();

    std::array<int, 12> m_anGestures{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // The lists in the order of the members.
    std::array<QComboBox*, 12> m_apLists{};

protected:
    struct GESTURE_ROW
    {
        int nControl;
        const char* label;
    };
    C10DeckGestureDlg(QWidget* pParent, const char* caption, const std::vector<const char*>& actions,
                      const std::array<GESTURE_ROW, 12>& rows, const char* note);

private:
    std::vector<const char*> m_actions;
};

class C10DeckSetupDeckKeysDlg : public C10DeckGestureDlg
{
    Q_OBJECT

public:
    static constexpr int IDD = 457;
    static const std::vector<const char*>& Actions();
    explicit C10DeckSetupDeckKeysDlg(QWidget* pParent = nullptr);
};

class C10DeckSetupPresetKeysDlg : public C10DeckGestureDlg
{
    Q_OBJECT

public:
    static constexpr int IDD = 465;
    static const std::vector<const char*>& Actions();
    explicit C10DeckSetupPresetKeysDlg(QWidget* pParent = nullptr);
};

// The screen's three audio devices, 0-based device numbers (-1 for none). The overlap device is
// shown but follows the deck device.
class C10DeckSetupAudioCardDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 451;
    static constexpr int IDC_DECK_DEVICE = 1911;
    static constexpr int IDC_OVERLAP_DEVICE = 1912;
    static constexpr int IDC_PRESET_DEVICE = 1913;

    // The output devices' names by number; the program's device list unless a caller sets its own.
    C10DeckSetupAudioCardDlg(QWidget* pParent = nullptr, std::vector<std::string> devices = {});
    int DoModal();
    void OnInitDialog();
    void OnOK();

    int m_nDeckDevice = -1;
    int m_nOverlapDevice = -1;
    int m_nPresetDevice = -1;
    QComboBox* m_pDeckList;
    QComboBox* m_pOverlapList;
    QComboBox* m_pPresetList;

private:
    std::vector<std::string> m_devices;
};

// The name of a new preset group.
class C10DeckPresetNameDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 440;
    static constexpr int IDC_NAME = 1523;
    explicit C10DeckPresetNameDlg(QWidget* pParent = nullptr);
    int DoModal();
    void OnOK();

    std::string m_strName;
    QLineEdit* m_pName;
};

// The preset groups of the on-air settings file: the list, Add, Delete and the current group.
// Every change is written at once.
class C10DeckPresetSetupDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 439;
    static constexpr int IDC_GROUPS = 1901;
    static constexpr int IDC_ADD = 1638;
    static constexpr int IDC_DELETE = 1648;

    C10DeckPresetSetupDlg(CIniCache& store, QWidget* pParent = nullptr);
    int DoModal();
    void OnInitDialog();
    void OnAdd();
    void OnDelete();
    void OnOK();
    // Rebuilds the list from the settings, keeping the selection where it still exists.
    void FillList();

    int m_nSelected = -1;
    int m_nGroupCount = 0;
    std::vector<std::string> m_astrGroups;
    QListWidget* m_pList;
    // Asks for a new group's name; true on OK. Tests replace it.
    std::function<bool(std::string& name)> m_askName;
    // Tells that the last group cannot go. Tests replace it.
    std::function<void(const std::string& text, const std::string& caption)> m_showError;

private:
    void StoreSelection();
    void WriteGroup(int nGroup, const std::string& name, const std::vector<std::string>& buttons);
    CIniCache& m_store;
};
