#pragma once

#include "sales/SalesEntry.h"
#include "sales/links/SalesLinkServices.h"

#include <QDialog>

#include <map>
#include <memory>
#include <optional>
#include <string>

class CSalesUtility;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class SalesConfig;

// The document type buttons shared by the documents dialog and "Select File Type": control ids,
// captions and the names the type's files begin with.
struct SalesDocumentType
{
    int nId;
    const char* caption;
    const char* prefix;
};

// "Select File Type": the type a new event document is filed under.
class CSalesNewEventFileTypeSlctr : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 414;
    static constexpr int IDC_NOT_SPECIFIED = 1762;
    explicit CSalesNewEventFileTypeSlctr(QWidget* pParent = nullptr);
    int DoModal();
    QRadioButton* GetChoice(int nId) const;
    // The chosen type's prefix after OK; empty for "&Not Specified".
    std::string m_strPrefix;

private:
    std::map<int, QRadioButton*> m_choices;
};

// "Trovella Items": the General and event documents, opened merged with the account, copied,
// printed or, in choice mode, chosen for the caller.
class CSalesItemsDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 399;
    enum Control
    {
        IDC_EVENT_FILTER = 1627,
        IDC_EVENT_LIST = 1483,
        IDC_FILE_LIST = 1626,
        IDC_STATUS = 1628,
        IDC_ENABLE_BROWSE = 1387,
        IDC_PATH = 1660,
        IDC_BROWSE = 1659,
        IDC_NEW_FILE = 1761,
        IDC_EVENT_INFO = 1804,
        IDC_COPY_AS_TEMPLATE = 1809,
        IDC_LAUNCH_AS_FORM = 1811,
        IDC_EDIT_SELECTED = 1767,
        IDC_VIEW_NOTES = 1864,
        IDC_EDIT_NOTES = 1865,
        IDC_PRINT_ALL = 1903,
        IDC_PRINT_ALL_FOLDERS = 1906,
        IDC_MERGE = 2147,
        IDC_LAUNCH = 1,
        IDC_HELP = 9,
        IDC_ALL_FILES = 1521,
    };
    static constexpr const char* kNoFileFirst = "You must select a file first";
    static constexpr const char* kAllPrinted = "All items sent to printer";

    // nCaller: the current caller among the configuration's reps, whose initials and name merge.
    CSalesItemsDlg(const SalesEntry* pRecord, SalesConfig& config, CSalesUtility& utility, int nCaller, bool bDocOnly,
                   bool bChoiceMode, QWidget* pParent = nullptr);
    ~CSalesItemsDlg() override;
    int DoModal();

    void SetRecord(const SalesEntry& record);
    void PrintDocumentForRecord();
    void OpenSelectedFile(bool bAsForm);
    void FillEventList();
    void SelectEvent(const std::string& text);
    void FillFileList();
    void OnType(const std::string& prefix);
    void OnLaunch();
    void OnMerge();
    void OnEnableBrowse();
    void OnBrowse();
    void OnCopyAsTemplate();
    void OnNewFile();
    void OnEditSelected();
    void OnNotes(bool bEdit);
    void OnEventInfo();
    void OnPrintAll();
    void OnPrintAllFolders();

    QLineEdit* GetEventFilter() const { return m_pEventFilter; }
    QListWidget* GetEventList() const { return m_pEventList; }
    QListWidget* GetFileList() const { return m_pFileList; }
    QLabel* GetStatus() const { return m_pStatus; }
    QPushButton* GetButton(int nId) const;
    QRadioButton* GetType(int nId) const;

    // After "&Merge" (OK in choice mode): the folder and the lower-case file name.
    std::string m_strChosenFolder;
    std::string m_strChosenFile;

private:
    void BuildControls();
    std::string SelectedPath() const;
    int MergeEventId() const;

    std::optional<SalesEntry> m_record;
    SalesConfig& m_config;
    CSalesUtility& m_utility;
    int m_nCaller;
    bool m_bDocOnly;
    bool m_bChoiceMode;
    SalesLinkSettings m_settings;
    std::unique_ptr<CFaxEngine> m_pEngine;
    std::unique_ptr<SalesDocumentActions> m_pActions;
    std::string m_strFolder;
    std::string m_strPrefix;
    int m_nEventId = 0;
    std::string m_strEventText = SalesDocuments::kGeneral;
    bool m_bBrowse = false;

    QLineEdit* m_pEventFilter = nullptr;
    QListWidget* m_pEventList = nullptr;
    QListWidget* m_pFileList = nullptr;
    QLabel* m_pStatus = nullptr;
    QCheckBox* m_pEnableBrowse = nullptr;
    QLineEdit* m_pPath = nullptr;
    std::map<int, QPushButton*> m_buttons;
    std::map<int, QRadioButton*> m_types;
};
