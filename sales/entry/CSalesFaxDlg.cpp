/*
 * Builds a form in which the user picks an event, one of its documents, and the subject, text and
 * resolution of a fax. Typing in the filter refills the event list; choosing a row runs
 * OnEventChosen, which works out the folder and lists its documents. OnSend joins that folder with
 * the attachment text, copies the other fields into the public result members and accepts the
 * dialog. The caller reads those members after DoModal.
 */
#include "sales/entry/CSalesFaxDlg.h"

#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesExEventDialog.h"
#include "sales/links/SalesDocuments.h"
#include "ui/controls/BuddyLabel.h"
#include "ui/controls/ControlId.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

namespace
{

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

CSalesFaxDlg::CSalesFaxDlg(SalesConfig& config, CSalesUtility& utility, int nEventCount, std::string docsRoot,
                           QWidget* pParent)
    : QDialog(pParent), m_config(config), m_utility(utility), m_nEventCount(nEventCount),
      m_strDocsRoot(std::move(docsRoot))
{
    setWindowTitle("Fax");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel("Event Filter", this));
    pLayout->addWidget(m_pEventFilter = new QLineEdit(this));
    SetControlId(m_pEventFilter, IDC_EVENT_FILTER);
    m_pEventList = new QListWidget(this);
    // The list exists before its label because BuddyLabel takes the widget it belongs to, and the
    // label is added to the layout first so that it stands above. The fields below follow the same
    // order.
    pLayout->addWidget(BuddyLabel("&Event", m_pEventList));
    pLayout->addWidget(m_pEventList);
    SetControlId(m_pEventList, IDC_EVENT_LIST);
    m_pAttachment = new QComboBox(this);
    pLayout->addWidget(BuddyLabel("&Attachment", m_pAttachment));
    pLayout->addWidget(m_pAttachment);
    SetControlId(m_pAttachment, IDC_ATTACHMENT);
    m_pAttachment->setEditable(true);
    m_pAttachment->setInsertPolicy(QComboBox::InsertAlphabetically);

    auto* pResolution = new QGroupBox("Fax Resolution", this);
    auto* pResolutionLayout = new QHBoxLayout(pResolution);
    // Both buttons have the group box as parent, so Qt keeps them exclusive. OnSend can therefore
    // read Fine alone: when it is not checked, Draft is.
    pResolutionLayout->addWidget(m_pFine = new QRadioButton("&Fine", pResolution));
    pResolutionLayout->addWidget(m_pDraft = new QRadioButton("&Draft", pResolution));
    SetControlId(m_pFine, IDC_FINE);
    SetControlId(m_pDraft, IDC_DRAFT);
    m_pFine->setChecked(true);
    pLayout->addWidget(pResolution);

    m_pSubject = new QLineEdit(this);
    pLayout->addWidget(BuddyLabel("&Subject", m_pSubject));
    pLayout->addWidget(m_pSubject);
    SetControlId(m_pSubject, IDC_SUBJECT);
    m_pFaxText = new QPlainTextEdit(this);
    pLayout->addWidget(BuddyLabel("Fax &Text", m_pFaxText));
    pLayout->addWidget(m_pFaxText);
    SetControlId(m_pFaxText, IDC_FAX_TEXT);

    auto* pButtons = new QHBoxLayout;
    const std::pair<int, const char*> buttons[] = {{IDC_EVENT_DETAILS, "E&vent Details"},
                                                   {IDC_SEND_NOW, "Send &Now"},
                                                   {IDC_SEND_OFF_PEAK, "Send Off &Peak"},
                                                   {IDC_HELP, "&Help"}};
    for (const auto& [nId, caption] : buttons)
    {
        auto* pButton = new QPushButton(caption, this);
        SetControlId(pButton, nId);
        pButtons->addWidget(pButton);
        // The last branch serves both send buttons and tells them apart by id. The capture nId =
        // nId gives the lambda its own copy, since the loop's binding is gone by the time of a
        // click.
        if (nId == IDC_EVENT_DETAILS)
            connect(pButton, &QPushButton::clicked, this, &CSalesFaxDlg::OnEventDetails);
        else if (nId == IDC_HELP)
            connect(pButton, &QPushButton::clicked, this, [] { ShowSalesHelp("SalesFaxDlg"); });
        else
            connect(pButton, &QPushButton::clicked, this, [this, nId = nId] { OnSend(nId == IDC_SEND_NOW); });
    }
    auto* pCancel = new QPushButton("Cancel", this);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);

    connect(m_pEventFilter, &QLineEdit::textChanged, this, &CSalesFaxDlg::FillEventList);
    connect(m_pEventList, &QListWidget::currentTextChanged, this,
            [this](const QString& text) { OnEventChosen(text.toStdString()); });
    FillEventList();
}

int CSalesFaxDlg::DoModal()
{
    return RunSalesDialog(*this);
}

void CSalesFaxDlg::FillEventList()
{
    // Without the blocker, clearing the list would report a changed current row to OnEventChosen.
    // Blocked, a refill leaves the folder, the event id and the attachments of the earlier choice
    // alone.
    const QSignalBlocker blocker(m_pEventList);
    m_pEventList->clear();
    for (const std::string& text :
         SalesDocuments::EventTexts(m_config, m_nEventCount, m_pEventFilter->text().toStdString(), false))
        m_pEventList->addItem(Q(text));
}

void CSalesFaxDlg::OnEventChosen(const std::string& text)
{
    if (text.empty())
        return;
    // "General" keeps the event chosen before it for the caller.
    if (text == SalesDocuments::kGeneral)
        m_strCurrentFolder = m_strDocsRoot + SalesDocuments::kGeneralFolder;
    else
    {
        // With the root "D:/Docs/" and event 12 the folder becomes "D:/Docs/12/". The closing
        // slash matters, because OnSend appends the file name directly.
        m_nEventId = SalesDocuments::EventIdOfText(text);
        m_strCurrentFolder = fmt::sprintf("%s%d/", m_strDocsRoot, m_nEventId);
    }
    m_pAttachment->clear();
    for (const std::string& name : SalesDocuments::ListFaxDocuments(m_strCurrentFolder))
        m_pAttachment->addItem(Q(name));
}

void CSalesFaxDlg::OnSend(bool bNow)
{
    m_bSendNow = bNow;
    // The attachment box is editable, so this may be a typed name that is not in the list. The
    // result is a vector but holds exactly one path.
    m_chosenPaths = {m_strCurrentFolder + m_pAttachment->currentText().toStdString()};
    m_strSubject = m_pSubject->text().toStdString();
    m_strFaxText = m_pFaxText->toPlainText().toStdString();
    m_bFineResolution = m_pFine->isChecked();
    accept();
}

void CSalesFaxDlg::OnEventDetails()
{
    // The detail dialog works on the same m_config, so the next FillEventList reads whatever state
    // it leaves there.
    CSalesExEventDialog detail(m_config, m_utility, this);
    detail.DoModal();
}
