#pragma once

#include <QString>

#include <map>

// Texts by resource identifier, such as the tooltips of a dialog's controls.
class CStringTable
{
public:
    void Add(int nId, const QString& strText) { m_strings[nId] = strText; }
    // False when the identifier names no string.
    bool LoadString(int nId, QString& strText) const;

private:
    std::map<int, QString> m_strings;
};
