#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// A field's label whose key ("&Path:") goes to that field: the letter is underlined and Alt with
// it moves the focus there. A label without a field would show the '&' as it stands.
inline QLabel* BuddyLabel(const QString& text, QWidget* pField)
{
    auto* pLabel = new QLabel(text, pField->parentWidget());
    pLabel->setBuddy(pField);
    return pLabel;
}
