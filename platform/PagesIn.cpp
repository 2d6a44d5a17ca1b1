/*
 * Zeroes a buffer twice, first with memset and then by reading /dev/zero into it; when the open or
 * a read fails, the memset's zeros stand.
 */
#include "platform/PagesIn.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

void ZeroPagesIn(void* pData, size_t nBytes)
{
    auto* pBytes = static_cast<char*>(pData);
    std::memset(pBytes, 0, nBytes);
    const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
    if (zero < 0)
        return;
    for (size_t nDone = 0; nDone < nBytes;)
    {
        const ssize_t got = ::read(zero, pBytes + nDone, nBytes - nDone);
        if (got <= 0)
            break;
        nDone += static_cast<size_t>(got);
    }
    ::close(zero);
}
