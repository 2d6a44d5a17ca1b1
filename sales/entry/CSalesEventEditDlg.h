#pragma once

#include "sales/SalesConfig.h"

#include <QDialog>

#include <map>
#include <string>

class QComboBox;
class QLineEdit;

// "Edit Event": one event's fields. A new event (id -1) chooses its id from the free ones;
// an existing event's id and short name stay as they are. After OK the caller reads m_nId and
// m_event; the dialog changes nothing itself.
class CSalesEventEditDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 430;
    enum Control
    {
        IDC_SHORT_NAME = 1805,
        IDC_ID_LIST = 1806,
        IDC_BRAND = 1807,
        IDC_START_SELL = 1808,
        IDC_STOP_SELL = 1809,
        IDC_START_AIR = 1810,
        IDC_STOP_AIR = 1811,
        IDC_LENGTH = 1812,
        IDC_PRICE_LOW = 1813,
        IDC_PRICE_MEDIUM = 1814,
        IDC_PRICE_HIGH = 1815,
        IDC_FREQ_LOW = 1816,
        IDC_FREQ_MEDIUM = 1817,
        IDC_FREQ_HIGH = 1818,
        IDC_VISITOR_TEAM = 1819,
        IDC_HOME_TEAM = 1820,
        IDC_QUOTA = 1821,
        IDC_LONG_NAME = 1822,
        IDC_TAG1 = 1823,
        IDC_TAG2 = 1824,
        IDC_TAG3 = 1825,
        IDC_TAG4 = 1826,
        IDC_TAG5 = 1831,
        IDC_BASED_ON = 1932,
    };
    static constexpr const char* kNotInteger = "Please enter an integer.";
    static constexpr const char* kTooLong = "Enter no more than %d characters.";

    CSalesEventEditDlg(const SalesConfig& config, int nId, QWidget* pParent = nullptr);
    int DoModal();
    void OnOK();

    QLineEdit* GetEdit(int nId) const;
    QComboBox* GetIdList() const { return m_pIdList; }

    int m_nId;
    SalesEventSlot m_event;
    // A new event's id as chosen in the list ("Auto National", "Auto Local" or the number).
    std::string m_strIdChoice;

private:
    void Fill();
    bool TakeInteger(int nId, int32_t& value);

    const SalesConfig& m_config;
    bool m_bNew;
    QComboBox* m_pIdList = nullptr;
    std::map<int, QLineEdit*> m_edits;
};
