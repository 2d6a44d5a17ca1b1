#include "ui/controls/CDateEdit.h"

namespace
{
// The digits that the month and day rules look back at while nothing is shown.
constexpr const char* kEmptyShadow = "01/01/1980";
} // namespace

CDateEdit::CDateEdit(QWidget* pParent) : CMaskEdit(pParent)
{
    m_mask.m_bUseMask = true;
    m_mask.m_bDateRules = true;
    m_mask.m_strMask = "00/00/0000";
    m_mask.m_strLiteral = "__/__/____";
}

void CDateEdit::SetDate(const COleDateTime& value)
{
    std::string text;
    if (value.IsValid() && value.GetValue() != 0.0)
        text = value.Format("%m/%d/%Y");
    SetShadowAndText(text);
    if (text.empty())
        m_mask.m_strShadow = kEmptyShadow;
}

void CDateEdit::Clear()
{
    CMaskEdit::Clear();
    m_mask.m_strShadow = kEmptyShadow;
}

COleDateTime CDateEdit::GetDate() const
{
    COleDateTime value;
    value.ParseDateTime(GetText());
    return value;
}
