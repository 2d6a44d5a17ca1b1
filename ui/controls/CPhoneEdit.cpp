/*
 * Sets up the mask for a ten-digit number with a four-digit extension; the phone helpers do the
 * conversions.
 */
#include "ui/controls/CPhoneEdit.h"

#include "ui/controls/PhoneNumber.h"

CPhoneEdit::CPhoneEdit(QWidget* pParent) : CMaskEdit(pParent)
{
    m_mask.m_bUseMask = true;
    m_mask.m_bDateRules = false;
    m_mask.m_strMask = "999-999-9999x9999";
    m_mask.m_strLiteral = "___-___-____x____";
    // Must not be empty, or OnChar would fill it with a date.
    m_mask.m_strShadow = "___-___-____x____";
}

std::string CPhoneEdit::GetDigits(const std::string& number)
{
    return GetPhoneDigits(number);
}

std::string CPhoneEdit::FormatNumber(const std::string& digits) const
{
    return FormatPhoneNumber(digits, m_strDefaultAreaCode);
}
