#pragma once

#include <QDialog>

#include <map>

class QPushButton;
class QRadioButton;

// The choice of a maintenance utility: each of the three buttons closes the dialog with its
// choice; any other close chooses nothing.
class CSalesMaintUtilitySelector : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 482;
    enum Choice
    {
        chooseNone = -1,
        chooseImport = 0,
        chooseConvert = 1,
        chooseCheck = 2,
    };

    explicit CSalesMaintUtilitySelector(QWidget* pParent = nullptr);
    int DoModal();
    void Choose(Choice choice);
    QPushButton* GetButton(Choice choice) const { return m_buttons.at(choice); }

    Choice m_nChoice = chooseNone;

private:
    std::map<Choice, QPushButton*> m_buttons;
};

// The factor the pitch amounts are divided by.
class CSalesSelectPitchMultiplierDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 483;

    explicit CSalesSelectPitchMultiplierDlg(QWidget* pParent = nullptr);
    int DoModal();
    void OnOK();
    QRadioButton* GetButton(int factor) const { return m_buttons.at(factor); }

    int m_nFactor = 10;

private:
    std::map<int, QRadioButton*> m_buttons;
};

// Which records go to, or are updated from, the address book, with the export's two switches.
// The export hides "&Entire Database" and starts on "&Selected Records"; the update shows all
// three and starts with none chosen.
class CSalesOutlookOptionsDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr const char* kNoChoice = "Choose which records to update";
    enum Which
    {
        whichNone = -1,
        whichCurrentView = 0,
        whichSelected = 1,
        whichEntireDatabase = 2,
    };

    int DoModal();
    void OnOK();
    QRadioButton* GetButton(Which which) const { return m_buttons.at(which); }
    QWidget* GetOverwriteBox() const { return m_pOverwrite; }
    QWidget* GetCallbackBox() const { return m_pCallback; }

    Which m_nWhich = whichNone;
    bool m_bOverwriteExisting = false;
    bool m_bUpdateCallback = false;

protected:
    CSalesOutlookOptionsDlg(const char* caption, bool bExport, QWidget* pParent);

private:
    bool m_bExport;
    std::map<Which, QRadioButton*> m_buttons;
    QWidget* m_pOverwrite = nullptr;
    QWidget* m_pCallback = nullptr;
};

class CSalesOutlookExportOptions : public CSalesOutlookOptionsDlg
{
    Q_OBJECT

public:
    static constexpr int IDD = 492;
    explicit CSalesOutlookExportOptions(QWidget* pParent = nullptr)
        : CSalesOutlookOptionsDlg("MS Outlook Export Options", true, pParent)
    {
    }
};

class CSalesOutlookImportOptions : public CSalesOutlookOptionsDlg
{
    Q_OBJECT

public:
    static constexpr int IDD = 1537;
    explicit CSalesOutlookImportOptions(QWidget* pParent = nullptr)
        : CSalesOutlookOptionsDlg("Update Trovella from MS Outlook Options", false, pParent)
    {
    }
};
