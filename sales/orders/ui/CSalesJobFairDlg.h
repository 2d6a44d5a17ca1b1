#pragma once

#include "sales/SalesEntry.h"
#include "sales/orders/CareerFairEvents.h"
#include "sales/orders/OrderSubmission.h"

#include <QDialog>

#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// "Event Entry Form": a booth at one of the station's career fairs for the open account, with the
// job category and position published on the event's web site. No checks; after OK the caller
// reads m_order.
class CSalesJobFairDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 424;

    CSalesJobFairDlg(const SalesEntry& record, std::vector<CareerFairEvent> events, QWidget* pParent = nullptr);

    void OnOK();
    // A category chosen from the list: its positions, the first selected.
    void OnCategoryChosen(int nIndex);
    // An event chosen from the list: its date.
    void OnEventChosen(int nIndex);
    QLineEdit* Edit(std::string EventOrder::*field) const;

    EventOrder m_order; // out, after OK

    QComboBox* m_pEvent;
    QComboBox* m_pBoothType;
    QComboBox* m_pPackageType;
    QComboBox* m_pCategory;
    QComboBox* m_pPosition;
    QComboBox* m_pLunch;
    QComboBox* m_pResumes;
    QCheckBox* m_pElectricity;
    QCheckBox* m_pBalloons;
    QPlainTextEdit* m_pNeeds;

private:
    void AddEdit(class QGridLayout* pGrid, int nRow, int nColumn, const char* label, std::string EventOrder::*field,
                 const std::string& text, bool bReadOnly = false);

    std::vector<CareerFairEvent> m_events;
    std::vector<std::pair<std::string EventOrder::*, QLineEdit*>> m_edits;
};
