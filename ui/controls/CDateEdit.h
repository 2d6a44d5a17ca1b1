#pragma once

#include "ui/controls/CMaskEdit.h"
#include "platform/COleDateTime.h"

// A date edit in the pattern "00/00/0000", month first.
class CDateEdit : public CMaskEdit
{
    Q_OBJECT

public:
    explicit CDateEdit(QWidget* pParent = nullptr);

    // An invalid, null or zero value shows an empty edit.
    void SetDate(const COleDateTime& value);
    void Clear() override;
    // Invalid when the text does not parse as a date.
    COleDateTime GetDate() const;
};
