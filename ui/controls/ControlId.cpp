/*
 * Keeps a control's integer identifier in a dynamic Qt property, so a plain widget can carry one
 * without a subclass.
 */
#include "ui/controls/ControlId.h"

#include <QComboBox>
#include <QVariant>
#include <QWidget>

namespace
{
constexpr char kProperty[] = "stationControlId";
}

void SetControlId(QWidget* pControl, int nId)
{
    pControl->setProperty(kProperty, nId);
}

int GetControlId(const QWidget* pControl)
{
    const QVariant id = pControl->property(kProperty);
    // An unset property reads back as an invalid QVariant, which tells a missing identifier from a
    // stored 0.
    return id.isValid() ? id.toInt() : IDC_STATIC;
}

QComboBox* NewListControl(QWidget* pParent, int nId, const std::vector<std::string>& texts)
{
    auto* pList = new QComboBox(pParent);
    SetControlId(pList, nId);
    for (const std::string& text : texts)
        pList->addItem(QString::fromStdString(text));
    return pList;
}
