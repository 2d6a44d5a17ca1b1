#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <array>
#include <string>

class CIniCache;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "RDS Status": the now-playing settings of [RDS] for decks 1 to 8 on one view-only sheet. Opening
// it fills a settings file with the keys it shows (not the output-folder keys); Save changes
// nothing and says so.
class CRdsStatusDlg : public QDialog
{
    Q_OBJECT

public:
    enum
    {
        IDD = 709,
        IDC_SAVE = 3779,
        IDC_MASTER_ENABLE = 4130,
        IDC_URL_PASSWORD = 1318,
    };
    static constexpr int kDecks = 8;
    static constexpr const char* kSaveText =
        "This is a view only screen.\nSaving changes are NOT yet supported in this version.\nUse the INI file until further notice.";

    CRdsStatusDlg(CIniCache& store, QWidget* pParent = nullptr);

    // Reads every value (creating the missing keys) and shows it.
    void OnInitDialog();
    void OnSave();

    CUiHooks m_hooks = CUiHooks::Default();

    QCheckBox* m_pMasterEnable = nullptr;
    QLineEdit* m_pDefaultCategory = nullptr;
    QLineEdit* m_pCategories = nullptr;
    QLineEdit* m_pAffiliateId = nullptr;
    QCheckBox* m_pUrlEnable = nullptr;
    QComboBox* m_pUrlMode = nullptr;
    std::array<QLineEdit*, 6> m_urlEdits{}; // user name, password, address, source, partner id, key
    QCheckBox* m_pFileEnable = nullptr;
    QComboBox* m_pFileFormat = nullptr;
    QCheckBox* m_pPrependTime = nullptr;
    std::array<QLineEdit*, 6> m_offsetEdits{};
    QLineEdit* m_pOutputPath = nullptr;
    QLineEdit* m_pOutputName = nullptr;
    std::array<QCheckBox*, kDecks> m_deckEnable{};
    std::array<QComboBox*, kDecks> m_deckFormat{};
    std::array<QLineEdit*, kDecks> m_deckPort{};
    std::array<QLineEdit*, kDecks> m_deckFolder{};
    std::array<QComboBox*, kDecks> m_deckCommand{};

private:
    CIniCache& m_store;
};
