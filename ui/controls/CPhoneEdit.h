#pragma once

#include "ui/controls/CMaskEdit.h"

#include <string>

// A North American phone number with an extension: "999-999-9999x9999". The host fills the
// edit with FormatNumber and reads it back with GetDigits.
class CPhoneEdit : public CMaskEdit
{
    Q_OBJECT

public:
    explicit CPhoneEdit(QWidget* pParent = nullptr);

    // Put in front of seven-digit numbers; the owner hands over the station's setting.
    void SetDefaultAreaCode(const std::string& areaCode) { m_strDefaultAreaCode = areaCode; }
    const std::string& GetDefaultAreaCode() const { return m_strDefaultAreaCode; }

    static std::string GetDigits(const std::string& number);
    std::string FormatNumber(const std::string& digits) const;

private:
    std::string m_strDefaultAreaCode;
};
