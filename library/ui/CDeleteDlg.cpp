/*
 * Shows one rotation check entry in read-only fields and asks what to do with it. Each action
 * button closes the dialog through done with its own CRotationCheck number, which DoModal returns,
 * and the reject override gives Escape the number of Cancel. The entry is read only while the
 * constructor runs.
 */
#include "library/ui/CDeleteDlg.h"

#include "ui/controls/ControlId.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDeleteDlg::CDeleteDlg(const ROTATION_CHECK_ENTRY& entry, QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Delete");
    auto* pLayout = new QVBoxLayout(this);
    auto* pStatus = new QLabel(QString::fromStdString(entry.strStatus), this);
    SetControlId(pStatus, 1770);
    pLayout->addWidget(pStatus);
    auto* pForm = new QFormLayout;
    // Each row is a label, a control id and a pointer to the entry's text. The pointers avoid
    // copying the strings and are used up in the loop below.
    const std::pair<const char*, std::pair<int, const std::string*>> kRows[] = {
        {"Filename:", {4290, &entry.strEntry}},           {"RPL Filename:", {4291, &entry.strRotationPath}},
        {"Description:", {1318, &entry.strDescription}},  {"Length:", {3806, &entry.strLength}},
        {"ISCII:", {1013, &entry.strIsci}},               {"Stop Date:", {1042, &entry.strStopDate}},
    };
    for (const auto& [label, control] : kRows)
    {
        auto* pEdit = new QLineEdit(QString::fromStdString(*control.second), this);
        // Read-only rather than disabled, so that the text can still be selected and copied.
        pEdit->setReadOnly(true);
        SetControlId(pEdit, control.first);
        pForm->addRow(label, pEdit);
    }
    pLayout->addLayout(pForm);
    auto* pButtons = new QHBoxLayout;
    const std::pair<const char*, int> kButtons[] = {{"Delete &Ref", CRotationCheck::kDeleteRef},
                                                    {"Delete &File ", CRotationCheck::kDeleteFile},
                                                    {"&Ignore", CRotationCheck::kIgnore},
                                                    {"Ignore the &Rest", CRotationCheck::kIgnoreRest},
                                                    {"Cancel", CRotationCheck::kCancel}};
    for (const auto& [text, nId] : kButtons)
    {
        auto* pButton = new QPushButton(text, this);
        SetControlId(pButton, nId);
        // Enter presses the button that removes the reference.
        pButton->setDefault(nId == CRotationCheck::kDeleteRef);
        // The init-capture copies the number, since C++17 does not let a lambda capture a
        // structured binding by name.
        connect(pButton, &QPushButton::clicked, this, [this, nId = nId] { done(nId); });
        pButtons->addWidget(pButton);
    }
    // Help stands outside the table because it must leave the dialog open.
    auto* pHelp = new QPushButton("&Help", this);
    connect(pHelp, &QPushButton::clicked, this, [this] {
        if (ShowHelpTopic)
            ShowHelpTopic("DeleteDlg");
    });
    pButtons->addWidget(pHelp);
    pLayout->addLayout(pButtons);
}
