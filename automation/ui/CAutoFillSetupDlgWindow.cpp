/*
 * Builds two Qt dialog windows on top of separate dialog objects that hold the data. The AutoFill
 * setup window fills its controls from its dialog object, asks that object which deck controls are
 * enabled after a click, and copies the controls back into it around Browse and on OK. The
 * rotation check window is read-only: it turns the statuses already gathered in its dialog object
 * into labels once, during construction. Both take their help action from the same helper.
 */
#include "automation/ui/CAutoFillSetupDlgWindow.h"

#include "automation/deck/CAutoFillSetupDlg.h"
#include "automation/playlist/CCheckFileRotationsDlg.h"
#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogButtonRow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Captures the hooks and topic by copy, because the returned function runs on a later button
// click, when the constructor's reference parameters may be gone. Without a help hook the click
// does nothing.
std::function<void()> HelpOf(const CUiHooks& hooks, std::string topic)
{
    return [hooks, topic] {
        if (hooks.ShowHelpTopic)
            hooks.ShowHelpTopic(topic);
    };
}

} // namespace

// Keeps a reference to the dialog object, which must therefore outlive this window. Its fields
// must be filled beforehand, since the controls take their starting values from them here.
CAutoFillSetupDlgWindow::CAutoFillSetupDlgWindow(CAutoFillSetupDlg& dialog, const CUiHooks& hooks, QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle("AutoFill Setup");
    auto* pLayout = new QVBoxLayout(this);
    auto* pAllDecks = new QGroupBox("One Setting For All Decks", this);
    auto* pAllLayout = new QVBoxLayout(pAllDecks);
    m_pAllowAutoFill = new QCheckBox("&Allow AutoFill while importing a log all decks (At any time)", pAllDecks);
    SetControlId(m_pAllowAutoFill, CAutoFillSetupDlg::IDC_ALLOW_AUTOFILL);
    m_pAllowAutoFill->setChecked(dialog.m_bAllowAutoFill);
    pAllLayout->addWidget(m_pAllowAutoFill);
    pLayout->addWidget(pAllDecks);

    auto* pThisDeck = new QGroupBox("Settings For This Specific Deck", this);
    auto* pDeckLayout = new QGridLayout(pThisDeck);
    m_pAllowDynamicAutoFill =
        new QCheckBox("Allow &Dynamic AutoFill for this specific deck (At command execution time)", pThisDeck);
    SetControlId(m_pAllowDynamicAutoFill, CAutoFillSetupDlg::IDC_ALLOW_DYNAMIC_AUTOFILL);
    m_pAllowDynamicAutoFill->setChecked(dialog.m_bAllowDynamicAutoFill);
    m_pPath = new QLineEdit(QString::fromStdString(dialog.m_strPath), pThisDeck);
    SetControlId(m_pPath, CAutoFillSetupDlg::IDC_PATH);
    auto* pBrowse = new QPushButton("&Browse", pThisDeck);
    SetControlId(pBrowse, CAutoFillSetupDlg::IDC_BROWSE);
    auto* pPathLabel = new QLabel("&Path:", pThisDeck);
    // With the label as its buddy, the path field gets the focus on Alt+P.
    pPathLabel->setBuddy(m_pPath);
    // The check box spans all three columns of row 0; row 1 holds the label, the path field and
    // the Browse button.
    pDeckLayout->addWidget(m_pAllowDynamicAutoFill, 0, 0, 1, 3);
    pDeckLayout->addWidget(pPathLabel, 1, 0);
    pDeckLayout->addWidget(m_pPath, 1, 1);
    pDeckLayout->addWidget(pBrowse, 1, 2);
    pLayout->addWidget(pThisDeck);
    pLayout->addWidget(new QLabel("Autofill occurs with scheduled break and music sweeps that have the  [ ] Fill Break "
                                  "Exactly check box selected.",
                                  this));
    // The clicked signal comes from the operator's action and not from setChecked, so setting the
    // box in code does not call back into the dialog object.
    connect(m_pAllowAutoFill, &QCheckBox::clicked, this, &CAutoFillSetupDlgWindow::OnAllowAutoFill);
    connect(pBrowse, &QPushButton::clicked, this, &CAutoFillSetupDlgWindow::OnBrowse);
    // OK goes through OnOK and not straight to accept, so that the controls are copied back before
    // the window closes.
    AddOkCancelHelpRow(this, pLayout, CAutoFillSetupDlg::IDC_HELP, [this] { OnOK(); },
                       HelpOf(hooks, CAutoFillSetupDlg::kHelpTopic));
}

// The dialog object must get the new state first, because the enabled state is asked of it
// afterwards.
void CAutoFillSetupDlgWindow::OnAllowAutoFill(bool bChecked)
{
    m_dialog.OnAllowAutoFill(bChecked);
    m_pAllowDynamicAutoFill->setEnabled(m_dialog.AreDeckControlsEnabled());
    m_pPath->setEnabled(m_dialog.AreDeckControlsEnabled());
}

// The typed path goes into the dialog object before browsing and comes back afterwards. If
// browsing leaves the field unchanged, the operator's typed text is therefore kept and not
// replaced by an older value.
void CAutoFillSetupDlgWindow::OnBrowse()
{
    m_dialog.m_strPath = m_pPath->text().toStdString();
    m_dialog.OnBrowse();
    m_pPath->setText(QString::fromStdString(m_dialog.m_strPath));
}

// The three fields are copied before the dialog object's own OnOK, so that it works with what is
// on screen. The window then accepts without asking for a result.
void CAutoFillSetupDlgWindow::OnOK()
{
    m_dialog.m_bAllowAutoFill = m_pAllowAutoFill->isChecked();
    m_dialog.m_bAllowDynamicAutoFill = m_pAllowDynamicAutoFill->isChecked();
    m_dialog.m_strPath = m_pPath->text().toStdString();
    m_dialog.OnOK();
    accept();
}

// Reads the dialog object during construction and keeps no reference to it, so later status
// changes do not show here.
CCheckFileRotationsDlgWindow::CCheckFileRotationsDlgWindow(const CCheckFileRotationsDlg& dialog, const CUiHooks& hooks,
                                                           QWidget* pParent)
    : QDialog(pParent)
{
    setWindowTitle("Check Fill Rotations");
    auto* pLayout = new QVBoxLayout(this);
    for (const char* text :
         {"Autofill uses the largest possible size to fill a break and moves down to smaller files as necessary. We "
          "look for rotations first, then an individual wav file if the rotation for that size doesn't exist.",
          "Customers can use a wav file in lieu of a rotation file but we recommend rotations be used as much as "
          "possible to keep things sounding different and fresh.",
          "If a file doesn't exist- it means we will not use that file to fill and will move down to a smaller size "
          "to fill the break instead."})
    {
        auto* pText = new QLabel(text, this);
        pText->setWordWrap(true);
        pLayout->addWidget(pText);
    }
    // The grid gets one row per size, with name and status for the .rpl file in columns 0 and 1
    // and for the .wav file in columns 2 and 3. A size of 60 would give "60.rpl" and "60.wav".
    auto* pGrid = new QGridLayout;
    for (size_t n = 0; n < CCheckFileRotationsDlg::kSizes.size(); ++n)
    {
        const QString size = QString::number(CCheckFileRotationsDlg::kSizes[n]);
        const int row = static_cast<int>(n);
        const auto addStatus = [&](int column, const QString& name, const std::string& status, int nId) {
            pGrid->addWidget(new QLabel(name, this), row, column);
            auto* pStatus = new QLabel(QString::fromStdString(status), this);
            SetControlId(pStatus, nId);
            pGrid->addWidget(pStatus, row, column + 1);
        };
        // The status and id arrays are read with the index of the size, so all of them must keep
        // the same order and length as kSizes.
        addStatus(0, size + ".rpl", dialog.m_rplStatus[n], CCheckFileRotationsDlg::kRplStatusIds[n]);
        addStatus(2, size + ".wav", dialog.m_wavStatus[n], CCheckFileRotationsDlg::kWavStatusIds[n]);
    }
    pLayout->addLayout(pGrid);
    AddOkCancelHelpRow(this, pLayout, 1522, [this] { accept(); }, HelpOf(hooks, CCheckFileRotationsDlg::kHelpTopic));
}

// Searches the window's labels by control id and returns the first match, or null when no label
// carries that id.
QLabel* CCheckFileRotationsDlgWindow::Status(int nId) const
{
    for (QLabel* pLabel : findChildren<QLabel*>())
        if (GetControlId(pLabel) == nId)
            return pLabel;
    return nullptr;
}
