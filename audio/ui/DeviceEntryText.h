#pragma once

#include <QComboBox>
#include <QString>

#include <string>
#include <vector>

// A device as the lists show it: "[n] name", numbered from 1.
inline QString DeviceEntryText(int nDevice, const std::string& name)
{
    return QString("[%1] %2").arg(nDevice + 1).arg(QString::fromStdString(name));
}

// Empties the combo box and lists the devices, after "--" (no device) when asked.
inline void FillDeviceCombo(QComboBox* pCombo, const std::vector<std::string>& names, bool bNoDevice)
{
    pCombo->clear();
    if (bNoDevice)
        pCombo->addItem("--");
    for (size_t n = 0; n < names.size(); ++n)
        pCombo->addItem(DeviceEntryText(static_cast<int>(n), names[n]));
}
