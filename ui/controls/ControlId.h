#pragma once

#include <string>
#include <vector>

class QComboBox;
class QWidget;

// Controls of a dialog carry the identifier the program's resources name them by; a control
// without one counts as a plain static.
constexpr int IDC_STATIC = -1;

void SetControlId(QWidget* pControl, int nId);
int GetControlId(const QWidget* pControl);

// A drop-down list carrying its identifier, filled with the texts in order.
QComboBox* NewListControl(QWidget* pParent, int nId, const std::vector<std::string>& texts);
