#pragma once

#include <QDialog>

#include <string>
#include <vector>

class CSalesUtility;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class SalesConfig;

// "Fax": the document to fax, chosen among the General documents and those of one event, with the
// fax's subject and text. It only collects the choice; the caller merges, queues and sends.
class CSalesFaxDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 398;
    enum Control
    {
        IDC_EVENT_FILTER = 1391,
        IDC_EVENT_LIST = 1483,
        IDC_ATTACHMENT = 1619,
        IDC_FINE = 1513,
        IDC_DRAFT = 1623,
        IDC_SUBJECT = 1622,
        IDC_FAX_TEXT = 1388,
        IDC_EVENT_DETAILS = 1804,
        IDC_SEND_NOW = 1620,
        IDC_SEND_OFF_PEAK = 1621,
        IDC_HELP = 1524,
    };

    // The first nEventCount events of the configuration are offered; the documents root ends with
    // a separator.
    CSalesFaxDlg(SalesConfig& config, CSalesUtility& utility, int nEventCount, std::string docsRoot,
                 QWidget* pParent = nullptr);
    int DoModal();
    void FillEventList();
    // Lists the documents of the chosen entry's folder.
    void OnEventChosen(const std::string& text);
    void OnSend(bool bNow);
    void OnEventDetails();

    QLineEdit* GetEventFilter() const { return m_pEventFilter; }
    QListWidget* GetEventList() const { return m_pEventList; }
    QComboBox* GetAttachment() const { return m_pAttachment; }

    // Results after OK.
    std::vector<std::string> m_chosenPaths;
    std::string m_strSubject;
    std::string m_strFaxText;
    bool m_bFineResolution = true;
    bool m_bSendNow = true;
    int m_nEventId = 0;
    std::string m_strCurrentFolder;

private:
    SalesConfig& m_config;
    CSalesUtility& m_utility;
    int m_nEventCount;
    std::string m_strDocsRoot;
    QLineEdit* m_pEventFilter = nullptr;
    QListWidget* m_pEventList = nullptr;
    QComboBox* m_pAttachment = nullptr;
    QRadioButton* m_pFine = nullptr;
    QRadioButton* m_pDraft = nullptr;
    QLineEdit* m_pSubject = nullptr;
    QPlainTextEdit* m_pFaxText = nullptr;
};
