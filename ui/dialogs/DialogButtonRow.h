#pragma once

#include "ui/controls/ControlId.h"

#include <QBoxLayout>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

#include <functional>

// The texts of the three buttons; some dialogs give them other mnemonics.
struct DIALOG_BUTTON_TEXTS
{
    const char* ok = "OK";
    const char* cancel = "Cancel";
    const char* help = "&Help";
};

// The row of "OK", "Cancel" and "&Help" under a small dialog: OK is the default button and calls
// onOK, Cancel rejects, Help (control id nHelpId) calls onHelp.
inline void AddOkCancelHelpRow(QDialog* pDialog, QBoxLayout* pLayout, int nHelpId, std::function<void()> onOK,
                               std::function<void()> onHelp, const DIALOG_BUTTON_TEXTS& texts = {})
{
    auto* pButtons = new QHBoxLayout;
    auto* pOK = new QPushButton(texts.ok, pDialog);
    pOK->setDefault(true);
    auto* pCancel = new QPushButton(texts.cancel, pDialog);
    auto* pHelp = new QPushButton(texts.help, pDialog);
    SetControlId(pHelp, nHelpId);
    pButtons->addWidget(pOK);
    pButtons->addWidget(pCancel);
    pButtons->addWidget(pHelp);
    pLayout->addLayout(pButtons);
    QObject::connect(pOK, &QPushButton::clicked, pDialog, std::move(onOK));
    QObject::connect(pCancel, &QPushButton::clicked, pDialog, &QDialog::reject);
    QObject::connect(pHelp, &QPushButton::clicked, pDialog, std::move(onHelp));
}
