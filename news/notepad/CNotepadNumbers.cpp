/*
 * Hands out notepad numbers from a fixed table of flags by linear scan, so a released number is
 * reused before any higher free one.
 */
#include "news/notepad/CNotepadNumbers.h"

int CNotepadNumbers::Allocate()
{
    for (int n = 0; n < kCount; ++n)
        if (!m_inUse[n])
        {
            m_inUse[n] = true;
            return n;
        }
    return -1;
}

void CNotepadNumbers::Release(int nNumber)
{
    if (nNumber >= 0 && nNumber < kCount)
        m_inUse[nNumber] = false;
}

bool CNotepadNumbers::IsInUse(int nNumber) const
{
    return nNumber >= 0 && nNumber < kCount && m_inUse[nNumber];
}
