/*
 * Looks up a text by its number, leaving the caller's string untouched when there is none.
 */
#include "ui/dialogs/CStringTable.h"

bool CStringTable::LoadString(int nId, QString& strText) const
{
    const auto it = m_strings.find(nId);
    if (it == m_strings.end())
        return false;
    strText = it->second;
    return true;
}
