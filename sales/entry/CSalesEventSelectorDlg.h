#pragma once

#include <QDialog>

#include <array>

class CSalesUtility;
class QLineEdit;
class QListWidget;
class SalesConfig;

// "Event Selector": the events as "<id> <name>", narrowed by a filter. In single-choice mode OK
// gives the chosen event's id (0 for none); otherwise one flag per event id.
class CSalesEventSelectorDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 360;
    enum Control
    {
        IDC_LIST = 1483,
        IDC_FILTER = 1484,
        IDC_SELECT_ALL = 1646,
        IDC_UNSELECT_ALL = 1647,
        IDC_EVENT_DETAIL = 1808,
        IDC_HELP = 1524,
    };

    CSalesEventSelectorDlg(SalesConfig& config, CSalesUtility& utility, bool bSingleChoice, QWidget* pParent = nullptr);
    int DoModal();
    void FillList();
    void OnOK();
    void OnEventDetail();

    QListWidget* GetList() const { return m_pList; }
    QLineEdit* GetFilter() const { return m_pFilter; }

    int m_nEventId = 0;
    std::array<bool, 1000> m_chosen{};

private:
    SalesConfig& m_config;
    CSalesUtility& m_utility;
    bool m_bSingleChoice;
    QListWidget* m_pList = nullptr;
    QLineEdit* m_pFilter = nullptr;
};
