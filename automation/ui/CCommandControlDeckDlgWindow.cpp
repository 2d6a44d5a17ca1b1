/*
 * Edits a deck command by passing values between Qt controls and a CCommandControlDeckDlg, which
 * decides what each operation allows. ShowDialogState copies the dialog object to the controls,
 * and TakeFields copies the typed and listed values back. A change of operation, format or check
 * box takes the fields first, tells the dialog object, then shows its new state. While the
 * controls are being filled, m_bShowing keeps the list handlers from reacting.
 */
#include "automation/ui/CCommandControlDeckDlgWindow.h"

#include "automation/commands/CCommandControlDeckDlg.h"
#include "automation/ui/EditorWindowParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

CCommandControlDeckDlgWindow::CCommandControlDeckDlgWindow(CCommandControlDeckDlg& dialog, const CUiHooks& hooks,
                                                           QWidget* pParent)
    : QDialog(pParent), m_dialog(dialog)
{
    setWindowTitle(QString::fromStdString(dialog.m_strCaption));
    std::vector<std::string> decks;
    // The texts count from 1 but the list index counts from 0, and m_nDeck holds the index: with
    // four decks, choosing "3" stores 2. A count of zero leaves the list empty.
    for (int n = 1; n <= dialog.m_nDecks; ++n)
        decks.push_back(std::to_string(n));
    m_pDeck = NewListControl(this, CCommandControlDeckDlg::IDC_DECK, decks);
    m_pOperation = NewListControl(this, CCommandControlDeckDlg::IDC_OPERATION, CCommandControlDeckDlg::OperationTexts());
    // The list starts empty because its formats depend on the operation; ShowDialogState fills it
    // from the layout.
    m_pFormat = NewListControl(this, CCommandControlDeckDlg::IDC_FORMAT, {});
    m_pNameCaption = new QLabel("&Playlist:", this);
    SetControlId(m_pNameCaption, CCommandControlDeckDlg::IDC_NAME_CAPTION);
    m_pName = new QLineEdit(this);
    SetControlId(m_pName, CCommandControlDeckDlg::IDC_NAME);
    m_pNameCaption->setBuddy(m_pName);
    m_pBrowse = new QPushButton("&Browse", this);
    SetControlId(m_pBrowse, CCommandControlDeckDlg::IDC_BROWSE);
    m_pCurrent = AddEditorCheckBox(this, "Current", CCommandControlDeckDlg::IDC_CURRENT, dialog.m_bCurrent);
    m_pHotLoad = AddEditorCheckBox(this, "Hot Load (!VT)", CCommandControlDeckDlg::IDC_HOT_LOAD, dialog.m_bHotLoad);
    m_pLine = AddNumberEdit(this, dialog.m_strLine, CCommandControlDeckDlg::IDC_LINE);
    m_pDay = NewListControl(this, CCommandControlDeckDlg::IDC_DAY, CCommandControlDeckDlg::DayTexts());
    m_pFailLine = AddNumberEdit(this, dialog.m_strFailLine, CCommandControlDeckDlg::IDC_FAIL_LINE);
    m_pChannelFilter = new QLineEdit(QString::fromStdString(dialog.m_strChannelFilter), this);
    SetControlId(m_pChannelFilter, CCommandControlDeckDlg::IDC_CHANNEL_FILTER);
    m_pChannelNote = new QLabel("A blank filter means no filtering; else letters separated by commas (A,B,C).", this);
    m_pLabel = new QLineEdit(QString::fromStdString(dialog.m_strLabel), this);
    SetControlId(m_pLabel, CCommandControlDeckDlg::IDC_LABEL);

    auto* pLayout = new QVBoxLayout(this);
    auto* pFields = new QFormLayout;
    pFields->addRow("&Deck#:", m_pDeck);
    pFields->addRow("Ope&ration:", m_pOperation);
    pFields->addRow("Filename &Format:", m_pFormat);
    auto* pNameRow = new QHBoxLayout;
    pNameRow->addWidget(m_pName, 1);
    pNameRow->addWidget(m_pBrowse);
    pFields->addRow(m_pNameCaption, pNameRow);
    auto* pChecks = new QHBoxLayout;
    pChecks->addWidget(m_pCurrent);
    pChecks->addWidget(m_pHotLoad);
    pFields->addRow(pChecks);
    pFields->addRow(new QLabel("A playlist name of !CURRENT means the current playlist name.", this));
    pFields->addRow("&Line#:", m_pLine);
    pFields->addRow("Day Of &Week:", m_pDay);
    pFields->addRow("If success, then continue with next line, else &goto line:", m_pFailLine);
    pFields->addRow("Cha&nnel Filter:", m_pChannelFilter);
    pFields->addRow(m_pChannelNote);
    pFields->addRow("Label:", m_pLabel);
    pLayout->addLayout(pFields);
    AddEditorButtons(this, pLayout, hooks, CCommandControlDeckDlg::kHelpTopic, [this] { OnOK(); });

    // The first fill runs before the signals are connected, so opening the window does not count
    // as a change by the user.
    ShowDialogState();
    connect(m_pOperation, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
        if (m_bShowing)
            return;
        // Typed text must reach the dialog object before it handles the new operation, because
        // ShowDialogState then rewrites the name field from it and would otherwise bring back the
        // old name.
        TakeFields();
        m_dialog.OnOperationChanged(nIndex);
        ShowDialogState();
    });
    connect(m_pFormat, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
        if (m_bShowing)
            return;
        TakeFields();
        m_dialog.OnFormatChanged(nIndex);
        ShowDialogState();
    });
    // A new day changes no other control here, so the fields are taken without showing the state
    // again.
    connect(m_pDay, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_bShowing)
            TakeFields();
    });
    // The clicked signal comes from the user and not from setChecked, so the check boxes need no
    // m_bShowing test.
    connect(m_pCurrent, &QCheckBox::clicked, this, [this](bool bChecked) {
        TakeFields();
        m_dialog.OnCurrent(bChecked);
        ShowDialogState();
    });
    connect(m_pHotLoad, &QCheckBox::clicked, this, [this](bool bChecked) {
        TakeFields();
        m_dialog.OnHotLoad(bChecked);
        ShowDialogState();
    });
    connect(m_pBrowse, &QPushButton::clicked, this, [this] {
        TakeFields();
        // The Browse callback may be unset, and the controls are refreshed only when it returns
        // true.
        if (m_dialog.Browse && m_dialog.Browse())
            ShowDialogState();
    });
}

void CCommandControlDeckDlgWindow::ShowDialogState()
{
    // Clearing, filling and selecting in the lists emit currentIndexChanged. Without the flag
    // those signals would run TakeFields on half-filled controls and call ShowDialogState again
    // from within itself.
    m_bShowing = true;
    const CCommandControlDeckDlg::LAYOUT layout = m_dialog.Layout();
    m_pDeck->setCurrentIndex(m_dialog.m_nDeck);
    m_pOperation->setCurrentIndex(m_dialog.m_nOperation);
    m_pFormat->clear();
    for (const std::string& text : layout.formats)
        m_pFormat->addItem(QString::fromStdString(text));
    // Index -1 means no selection and is used when the operation has no formats. The selection has
    // to follow the filling, since clear() dropped the earlier one.
    m_pFormat->setCurrentIndex(layout.formats.empty() ? -1 : m_dialog.m_nNameMode);
    m_pFormat->setVisible(layout.bFormatShown);
    m_pNameCaption->setText(QString::fromStdString(layout.strNameCaption));
    m_pName->setText(QString::fromStdString(m_dialog.m_strName));
    m_pName->setEnabled(layout.bName);
    m_pBrowse->setEnabled(layout.bName);
    m_pCurrent->setChecked(m_dialog.m_bCurrent);
    m_pHotLoad->setChecked(m_dialog.m_bHotLoad);
    m_pLine->setEnabled(layout.bLine);
    // Valid days are 0 to 7; anything else, such as 9, shows entry 0, and the next TakeFields
    // stores that 0.
    m_pDay->setCurrentIndex(m_dialog.m_nDayOfWeek >= 0 && m_dialog.m_nDayOfWeek <= 7 ? m_dialog.m_nDayOfWeek : 0);
    m_pDay->setEnabled(layout.bDay);
    m_pChannelFilter->setVisible(layout.bChannelFilterShown);
    m_pChannelNote->setVisible(layout.bChannelFilterShown);
    m_pLabel->setEnabled(layout.bLabel);
    m_bShowing = false;
}

void CCommandControlDeckDlgWindow::TakeFields()
{
    // An empty list or one without a selection reports -1, which is stored as 0. Operation, format
    // and the two check boxes are absent here because their own handlers pass them on.
    m_dialog.m_nDeck = std::max(m_pDeck->currentIndex(), 0);
    m_dialog.m_strName = m_pName->text().toStdString();
    m_dialog.m_strLine = m_pLine->text().toStdString();
    m_dialog.m_nDayOfWeek = std::max(m_pDay->currentIndex(), 0);
    m_dialog.m_strFailLine = m_pFailLine->text().toStdString();
    m_dialog.m_strChannelFilter = m_pChannelFilter->text().toStdString();
    m_dialog.m_strLabel = m_pLabel->text().toStdString();
}

void CCommandControlDeckDlgWindow::OnOK()
{
    TakeFields();
    // The window closes only if the dialog object accepts the values; otherwise it stays open with
    // the fields as typed.
    if (m_dialog.OnOK())
        accept();
}
