/*
 * Builds a form page from controls that can be tied to a row's fields, each through a function
 * that returns a reference to the field. The Add methods create a control, register it under its
 * id, place it in the grid and, when it is bound, append a Binding; LoadBinding and StoreBinding
 * then copy between control and field by the binding's kind. Values reach the row when a box is
 * clicked, when an edit loses the focus and when the page is left, and AfterStore follows each
 * successful store. Activation comes first, because it runs OnInitDialog once and fills the
 * controls.
 */
#include "sales/profile/CSalesProfilePage.h"

#include "sales/browser/SalesDialogRun.h"
#include "ui/controls/CDateEdit.h"
#include "ui/controls/CLimitedTextEdit.h"
#include "ui/controls/ControlId.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <charconv>
#include <limits>

CSalesProfilePage::CSalesProfilePage(int nDialogId, const char* caption, QWidget* pParent)
    : QWidget(pParent), m_nDialogId(nDialogId), m_caption(caption)
{
    m_pLayout = new QVBoxLayout(this);
    m_pGrid = new QGridLayout;
    m_pLayout->addLayout(m_pGrid);
}

void CSalesProfilePage::OnSetActive()
{
    if (!m_bCreated)
    {
        // Set before OnInitDialog runs, so a nested activation during the set-up would not build
        // the controls a second time.
        m_bCreated = true;
        OnInitDialog();
    }
    Redisplay();
}

bool CSalesProfilePage::OnKillActive()
{
    if (!m_bCreated)
        return true;
    // The length check goes first and stores nothing, so an overlong text stops this call before
    // it touches a field. StoreAll writes field by field instead: a date that does not read stops
    // it when the bindings before it are already in their rows.
    return ValidateLengths() && StoreAll();
}

QWidget* CSalesProfilePage::GetControl(int nId) const
{
    const auto found = m_controls.find(nId);
    return found == m_controls.end() ? nullptr : found->second;
}

void CSalesProfilePage::SetPrintCommand(std::function<void()> print)
{
    m_print = std::move(print);
}

int32_t CSalesProfilePage::ReadNumber(const QString& text)
{
    const std::string digits = text.trimmed().toStdString();
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over here.
    if (first != last && *first == '+')
        ++first;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole text has to be a number: "12a" stops at the letter, with end short of last, and
    // gives 0.
    if (error != std::errc() || end != last || first == last)
        return 0;
    // Parsing in 64 bits lets "3000000000" be read and then turned down by its range; a number too
    // long even for 64 bits already failed in from_chars.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(value);
}

void CSalesProfilePage::AddControl(QWidget* pControl, int nId)
{
    SetControlId(pControl, nId);
    // A second control under the same id takes the first one's place in GetControl's lookup.
    m_controls[nId] = pControl;
}

void CSalesProfilePage::NextRow()
{
    // At the start of a row there is nothing to close, so a call after a full row or a wide
    // control leaves no empty row behind.
    if (m_nColumn > 0)
    {
        ++m_nRow;
        m_nColumn = 0;
    }
}

void CSalesProfilePage::AddWide(QWidget* pControl)
{
    Place(nullptr, pControl, true);
}

// The grid has four columns: label and control of the first pair in 0 and 1, of the second in 2
// and 3. A wide control closes a half-filled row first, then spans columns 1 to 3 beside its
// label, or all four without one. The control must exist before its label, which takes it as
// buddy.
void CSalesProfilePage::Place(const char* label, QWidget* pControl, bool bWide)
{
    if (bWide)
        NextRow();
    if (label && *label)
    {
        // The label's "&" letter moves the focus to its field.
        auto* pLabel = new QLabel(label, this);
        pLabel->setBuddy(pControl);
        m_pGrid->addWidget(pLabel, m_nRow, m_nColumn * 2);
    }
    const bool bLabel = label && *label;
    if (bWide)
        m_pGrid->addWidget(pControl, m_nRow, bLabel ? 1 : 0, 1, bLabel ? 3 : 4);
    else
        m_pGrid->addWidget(pControl, m_nRow, m_nColumn * 2 + 1);
    // A wide control ends its row at once without touching the column count; a narrow one ends it
    // only as the second of its row. Two narrow controls thus fill row 0, and a third opens row 1.
    if (bWide || ++m_nColumn == 2)
    {
        ++m_nRow;
        m_nColumn = 0;
    }
}

// A caller may hand in its own edit, for instance of a derived class; otherwise a plain one is
// made. With an empty field function the edit is shown and can be found by id, but it is neither
// loaded nor stored nor length-checked.
QLineEdit* CSalesProfilePage::AddText(int nId, const char* label, int nLimit, bool bValidated,
                                      std::function<std::string&()> field, QLineEdit* pEdit)
{
    if (!pEdit)
        pEdit = new QLineEdit(this);
    AddControl(pEdit, nId);
    if (nLimit > 0)
        SetTypingLimit(pEdit, nLimit);
    Place(label, pEdit, false);
    if (field)
    {
        Binding binding;
        binding.kind = Binding::kText;
        binding.nId = nId;
        binding.pControl = pEdit;
        binding.nLimit = nLimit;
        binding.bValidated = bValidated;
        binding.text = std::move(field);
        m_bindings.push_back(std::move(binding));
        pEdit->installEventFilter(this);
    }
    return pEdit;
}

CLimitedTextEdit* CSalesProfilePage::AddNotes(int nId, const char* label, int nLimit, bool bValidated,
                                              std::function<std::string&()> field)
{
    auto* pEdit = new CLimitedTextEdit(this);
    AddControl(pEdit, nId);
    pEdit->SetLimit(nLimit);
    // Tab moves on to the next field instead of putting a tab character into the notes.
    pEdit->setTabChangesFocus(true);
    pEdit->setMinimumHeight(40);
    Place(label, pEdit, true);
    Binding binding;
    binding.kind = Binding::kText;
    binding.nId = nId;
    binding.pControl = pEdit;
    binding.nLimit = nLimit;
    binding.bValidated = bValidated;
    binding.text = std::move(field);
    m_bindings.push_back(std::move(binding));
    pEdit->installEventFilter(this);
    return pEdit;
}

QLineEdit* CSalesProfilePage::AddNumber(int nId, const char* label, int nLimit, std::function<int32_t&()> field)
{
    auto* pEdit = new QLineEdit(this);
    AddControl(pEdit, nId);
    if (nLimit > 0)
        SetTypingLimit(pEdit, nLimit);
    Place(label, pEdit, false);
    Binding binding;
    binding.kind = Binding::kNumber;
    binding.nId = nId;
    binding.pControl = pEdit;
    binding.nLimit = nLimit;
    binding.number = std::move(field);
    m_bindings.push_back(std::move(binding));
    pEdit->installEventFilter(this);
    return pEdit;
}

QAbstractButton* CSalesProfilePage::AddFlag(int nId, const char* label, std::function<int32_t&()> field)
{
    auto* pBox = new QCheckBox(label, this);
    AddControl(pBox, nId);
    Place(nullptr, pBox, false);
    Binding binding;
    binding.kind = Binding::kFlag;
    binding.nId = nId;
    binding.pControl = pBox;
    binding.number = std::move(field);
    m_bindings.push_back(binding);
    // The handler keeps the index, not a reference, because later Add calls can make the vector
    // reallocate. Bindings must therefore stay at their places once added. The clicked signal
    // comes from the user's click and not from setChecked, so LoadBinding does not set off a
    // store.
    const size_t nIndex = m_bindings.size() - 1;
    connect(pBox, &QCheckBox::clicked, this, [this, nIndex] {
        const Binding& stored = m_bindings[nIndex];
        StoreBinding(stored);
        AfterStore(stored);
    });
    return pBox;
}

QLineEdit* CSalesProfilePage::AddDate(int nId, const char* label, const char* error,
                                      std::function<COleDateTime&()> field)
{
    auto* pEdit = new CDateEdit(this);
    AddControl(pEdit, nId);
    pEdit->SetUiHooks(SalesUiHooks());
    Place(label, pEdit, false);
    Binding binding;
    binding.kind = Binding::kDate;
    binding.nId = nId;
    binding.pControl = pEdit;
    binding.date = std::move(field);
    // Only the pointer is kept, so the message text has to live as long as the page; a string
    // literal does.
    binding.dateError = error;
    m_bindings.push_back(std::move(binding));
    pEdit->installEventFilter(this);
    return pEdit;
}

QLineEdit* CSalesProfilePage::AddUnbound(int nId, const char* label)
{
    auto* pEdit = new QLineEdit(this);
    AddControl(pEdit, nId);
    Place(label, pEdit, false);
    return pEdit;
}

void CSalesProfilePage::AddPrintButton()
{
    NextRow();
    m_pPrint = new QPushButton("Print", this);
    // Keeps Enter in an edit from pressing this button when the page sits in a dialog.
    m_pPrint->setAutoDefault(false);
    AddControl(m_pPrint, IDC_PRINT);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(m_pPrint);
    pRow->addStretch();
    m_pLayout->addStretch();
    m_pLayout->addLayout(pRow);
    connect(m_pPrint, &QPushButton::clicked, this, [this] {
        // Looked up at the click, so the command may be set after the button is made; without one
        // the click does nothing.
        if (m_print)
            m_print();
    });
}

// The static casts rely on the Add methods pairing each kind with its control type. Text alone has
// two possible controls, which the qobject_cast tells apart.
void CSalesProfilePage::LoadBinding(const Binding& binding)
{
    switch (binding.kind)
    {
    case Binding::kText:
    {
        const QString text = QString::fromStdString(binding.text());
        if (auto* pNotes = qobject_cast<CLimitedTextEdit*>(binding.pControl))
            pNotes->SetText(text);
        else
            static_cast<QLineEdit*>(binding.pControl)->setText(text);
        break;
    }
    case Binding::kFlag: static_cast<QAbstractButton*>(binding.pControl)->setChecked(binding.number() != 0); break;
    case Binding::kNumber:
        static_cast<QLineEdit*>(binding.pControl)->setText(QString::number(binding.number()));
        break;
    case Binding::kDate: static_cast<CDateEdit*>(binding.pControl)->SetDate(binding.date()); break;
    }
}

bool CSalesProfilePage::StoreBinding(const Binding& binding)
{
    switch (binding.kind)
    {
    case Binding::kText:
        if (auto* pNotes = qobject_cast<CLimitedTextEdit*>(binding.pControl))
            binding.text() = pNotes->toPlainText().toStdString();
        else
            binding.text() = static_cast<QLineEdit*>(binding.pControl)->text().toStdString();
        return true;
    case Binding::kFlag:
        binding.number() = static_cast<QAbstractButton*>(binding.pControl)->isChecked() ? 1 : 0;
        return true;
    case Binding::kNumber:
        binding.number() = ReadNumber(static_cast<QLineEdit*>(binding.pControl)->text());
        return true;
    case Binding::kDate:
    {
        auto* pEdit = static_cast<CDateEdit*>(binding.pControl);
        std::string text = pEdit->GetText();
        // Blanks are dropped before the test, so a text of nothing but blanks counts as emptied.
        std::erase(text, ' ');
        // An emptied field keeps the stored date.
        if (text.empty())
            return true;
        COleDateTime date;
        if (!date.ParseDateTime(text) || !date.IsValid())
        {
            ShowSalesMessage(binding.dateError);
            pEdit->Clear();
            pEdit->setFocus();
            return false;
        }
        binding.date() = date;
        return true;
    }
    }
    return true;
}

bool CSalesProfilePage::StoreAll()
{
    for (const Binding& binding : m_bindings)
    {
        if (!StoreBinding(binding))
            return false;
        AfterStore(binding);
    }
    return true;
}

// The length check of the fields whose limits the page's data exchange sets: the first text
// over its limit keeps the page with the focus on it.
bool CSalesProfilePage::ValidateLengths()
{
    for (const Binding& binding : m_bindings)
    {
        if (!binding.bValidated || binding.nLimit <= 0)
            continue;
        auto* pNotes = qobject_cast<CLimitedTextEdit*>(binding.pControl);
        // Counts QString's UTF-16 units, so a character outside the basic plane counts as two. The
        // cast to QLineEdit holds because the Add methods set bValidated for text bindings only.
        const qsizetype length =
            pNotes ? pNotes->toPlainText().size() : static_cast<QLineEdit*>(binding.pControl)->text().size();
        if (length > binding.nLimit)
        {
            ShowSalesMessage(fmt::sprintf(kTooLong, binding.nLimit));
            binding.pControl->setFocus();
            return false;
        }
    }
    return true;
}

// Overwrites what the controls show, so a typed value that was not stored yet is lost here.
void CSalesProfilePage::Redisplay()
{
    for (const Binding& binding : m_bindings)
        LoadBinding(binding);
}

bool CSalesProfilePage::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::FocusOut && m_bStoreOnFocusLoss && m_bCreated)
    {
        // Another window coming up (a message box, a menu) does not take the user off the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(pEvent)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        {
            for (const Binding& binding : m_bindings)
                if (binding.pControl == pWatched)
                {
                    // A date that does not read has already shown its message and taken the focus
                    // back, so AfterStore is left out.
                    if (StoreBinding(binding))
                        AfterStore(binding);
                    break;
                }
        }
    }
    // The event is passed on, so the edit still does its own focus handling.
    return QWidget::eventFilter(pWatched, pEvent);
}
