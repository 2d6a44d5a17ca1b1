#pragma once

#include "ui/CUiHooks.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <functional>
#include <string>

// The pieces every command editor window is made of.

// The Help button of every editor.
constexpr int IDC_EDITOR_HELP = 1522;

inline QCheckBox* AddEditorCheckBox(QWidget* pParent, const QString& text, int nId, bool bChecked)
{
    auto* pBox = new QCheckBox(text, pParent);
    SetControlId(pBox, nId);
    pBox->setChecked(bChecked);
    return pBox;
}

// A field of a whole number: digits only, few enough that the value always fits an int; the
// editor's OK checks the range.
inline QLineEdit* AddNumberEdit(QWidget* pParent, const std::string& text, int nId)
{
    auto* pEdit = new QLineEdit(QString::fromStdString(text), pParent);
    SetControlId(pEdit, nId);
    pEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,6}"), pEdit));
    return pEdit;
}

// OK, Cancel and Help under the editor; Help opens the editor's topic.
inline void AddEditorButtons(QDialog* pDialog, QBoxLayout* pLayout, const CUiHooks& hooks, std::string topic,
                             std::function<void()> onOK, const DIALOG_BUTTON_TEXTS& texts = {},
                             int nHelpId = IDC_EDITOR_HELP)
{
    AddOkCancelHelpRow(
        pDialog, pLayout, nHelpId, std::move(onOK),
        [hooks, topic] {
            if (hooks.ShowHelpTopic)
                hooks.ShowHelpTopic(topic);
        },
        texts);
}
