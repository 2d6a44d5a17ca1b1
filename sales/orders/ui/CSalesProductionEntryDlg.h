#pragma once

#include "sales/SalesEntry.h"
#include "sales/orders/OrderSubmission.h"
#include "sales/orders/ProductionRules.h"
#include "ui/CUiHooks.h"

#include <QDialog>

#include <array>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;

// "Production Entry Form": a salesperson orders a commercial production for the open account.
// OK checks the lead time the job needs and the dates; an order that comes too early goes
// through only with the supervisor's password. The form writes nothing; after OK the caller
// reads m_order.
class CSalesProductionEntryDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 410;
    static constexpr const char* kChooseJobType = "Please choose a Job type";
    static constexpr const char* kNoPassword = "No production password configured";

    // The settings are read by the caller each time the form opens; now is the clock.
    CSalesProductionEntryDlg(const SalesEntry& record, ProductionSettings settings, std::function<std::time_t()> now,
                             QWidget* pParent = nullptr);

    // The form's message boxes; the password dialog it opens gets the same.
    void SetUiHooks(const CUiHooks& hooks) { m_hooks = hooks; }
    // How the password dialog runs modally; its own exec() unless set.
    void SetDialogRunner(std::function<int(QDialog& dialog)> runDialog) { m_runDialog = std::move(runDialog); }
    // True when the order was taken (the dialog then accepted).
    bool OnOK();
    // Copies the start date into every contract's start and end date.
    void OnStartDateChosen();

    ProductionOrder m_order; // out, after OK

    QComboBox* m_pJobType;
    QComboBox* m_pPhysicalDelivery;
    QComboBox* m_pEDelivery;
    QComboBox* m_pScript;
    QComboBox* m_pVoice;
    // The text fields and their edits.
    std::vector<std::pair<std::string ProductionOrder::*, QLineEdit*>> m_edits;
    QLineEdit* Edit(std::string ProductionOrder::*field) const;
    QDateEdit* m_pStartDate;
    QTimeEdit* m_pStartTime;
    QDateEdit* m_pDateNeeded;
    QTimeEdit* m_pTimeNeeded;
    std::array<QLabel*, ProductionSettings::kStations> m_labels{};
    std::array<QLineEdit*, ProductionSettings::kStations> m_contractNumbers{};
    std::array<QDateEdit*, ProductionSettings::kStations> m_contractStarts{};
    std::array<QDateEdit*, ProductionSettings::kStations> m_contractEnds{};
    QButtonGroup* m_pProductionKind;
    QButtonGroup* m_pNewKind;
    QButtonGroup* m_pLength;
    QCheckBox* m_pAddTag;
    QCheckBox* m_pMusic;
    QLineEdit* m_pMusicType;
    QPlainTextEdit* m_pSpecialNeeds;

private:
    QLineEdit* AddEdit(class QGridLayout* pGrid, int nRow, int nColumn, const char* label,
                       std::string ProductionOrder::*field, const std::string& text);
    void TakeFields();
    // The supervisor's override in the password dialog; true to let the order through.
    bool AskOverride(const std::string& message, const std::string& password);

    ProductionSettings m_settings;
    std::function<std::time_t()> m_now;
    std::time_t m_opened;
    CUiHooks m_hooks = CUiHooks::Default();
    std::function<int(QDialog& dialog)> m_runDialog;
};
