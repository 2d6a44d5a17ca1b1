/*
 * Runs a small search box that hands each edit straight to the owner, which moves its selection
 * while the box stays open. The first show copies the members into the widgets and runs one
 * search; later edits and check box clicks both end in OnSearchTextChanged. The text and field
 * members follow every change, so they hold the last search however the box is closed.
 */
#include "ui/dialogs/CQuickSearchTextDlg.h"

#include "ui/controls/ControlId.h"
#include "ui/dialogs/DialogResult.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

CQuickSearchTextDlg::CQuickSearchTextDlg(IQuickSearchOwner* pOwner, QWidget* pParent)
    : QDialog(pParent), m_pSearch(new QLineEdit(this)), m_pFound(new QLabel(this)), m_pOwner(pOwner),
      m_pFocusTimer(new QTimer(this))
{
    setWindowTitle("Quick Search Text");
    SetControlId(m_pSearch, IDC_SEARCH_TEXT);
    SetControlId(m_pFound, IDC_SEARCH_FOUND);
    const struct
    {
        const char* label;
        int nId;
    } checks[] = {{"&Filename", IDC_SEARCH_FILENAME},
                  {"&Description", IDC_SEARCH_DESCRIPTION},
                  {"&Artist / Company name", IDC_SEARCH_ARTIST}};
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pSearch);
    for (int field = 0; field < 3; ++field)
    {
        m_pChecks[field] = new QCheckBox(checks[field].label, this);
        SetControlId(m_pChecks[field], checks[field].nId);
        connect(m_pChecks[field], &QCheckBox::clicked, this, [this, field] { OnCheck(field); });
        pLayout->addWidget(m_pChecks[field]);
    }
    pLayout->addWidget(m_pFound);

    m_pFocusTimer->setSingleShot(true);
    m_pFocusTimer->setInterval(kFocusDelayMs);
    connect(m_pFocusTimer, &QTimer::timeout, this, [this] { m_pSearch->setFocus(); });
    // textEdited fires for typing but not for setText, so OnInitDialog has to start the first
    // search itself.
    connect(m_pSearch, &QLineEdit::textEdited, this, &CQuickSearchTextDlg::OnSearchTextChanged);
    // No OK button: Enter in the text closes the box.
    connect(m_pSearch, &QLineEdit::returnPressed, this, &QDialog::accept);
}

int CQuickSearchTextDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CQuickSearchTextDlg::showEvent(QShowEvent* pEvent)
{
    if (!m_bInitialised)
    {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(pEvent);
}

void CQuickSearchTextDlg::OnInitDialog()
{
    if (m_nSearchField < 0 || m_nSearchField > 2)
        m_nSearchField = IQuickSearchOwner::kFileName;
    for (int field = 0; field < 3; ++field)
        m_pChecks[field]->setChecked(field == m_nSearchField);
    m_pSearch->setText(QString::fromStdString(m_strSearchText));
    // Puts the cursor behind the preset text without selecting it, so the next key adds to that
    // text instead of replacing it.
    m_pSearch->end(false);
    OnSearchTextChanged();
    PlaceAtOwnerCorner();
    m_pFocusTimer->start();
}

void CQuickSearchTextDlg::PlaceAtOwnerCorner()
{
    QWidget* pWindow = m_pOwner ? m_pOwner->GetWindow() : nullptr;
    if (!pWindow)
        return;
    // The lower right corner of the owner, inside it.
    const QRect owner(pWindow->mapToGlobal(QPoint(0, 0)), pWindow->size());
    const QSize size = frameGeometry().size();
    // An owner at (100, 50) of 800 x 600 and a box of 300 x 200 give x = 600 and y = 450.
    move(owner.x() + owner.width() - size.width(), owner.y() + owner.height() - size.height());
}

void CQuickSearchTextDlg::OnCheck(int nField)
{
    // setChecked does not raise clicked, so this loop cannot call OnCheck again. It also checks a
    // box the user has just clicked off, so one field stays chosen.
    for (int field = 0; field < 3; ++field)
        m_pChecks[field]->setChecked(field == nField);
    m_nSearchField = nField;
    m_pFocusTimer->start();
    OnSearchTextChanged();
}

void CQuickSearchTextDlg::OnSearchTextChanged()
{
    m_strSearchText = m_pSearch->text().toStdString();
    if (!m_pOwner)
        return;
    m_pOwner->SelectMatchingItems(m_strSearchText, m_nSearchField);
    // Read after the search, because the label shows the row the owner has just moved to.
    m_pFound->setText(QString::fromStdString(m_pOwner->GetCurrentFileName()));
}
