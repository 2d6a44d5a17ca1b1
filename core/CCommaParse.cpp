/*
 * Cuts the attached text into fields by overwriting its commas with terminators. CountFields must
 * run before NextField, which erases the commas that it counts.
 */
#include "core/CCommaParse.h"

#include <cstring>

void CCommaParse::Attach(char* text)
{
    m_pText = text;
    m_nLength = text ? static_cast<int>(std::strlen(text)) : 0;
    m_nPosition = 0;
}

int CCommaParse::CountFields() const
{
    int commas = 0;
    for (int i = 0; i < m_nLength; ++i)
        commas += m_pText[i] == ',';
    return commas;
}

char* CCommaParse::NextField()
{
    if (!m_pText)
        return m_szEmpty;
    char* field = m_pText + m_nPosition;
    while (m_nPosition < m_nLength && m_pText[m_nPosition] != ',')
        ++m_nPosition;
    // At the end the position stays on the terminator, so later calls return an empty text.
    if (m_nPosition < m_nLength)
        m_pText[m_nPosition++] = '\0';
    return field;
}
