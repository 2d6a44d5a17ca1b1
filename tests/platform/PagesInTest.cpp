/*
 * Maps anonymous memory, has ZeroPagesIn clear the front part of it, and asks the kernel through
 * mincore which pages are resident. The residency query comes before the test reads the bytes
 * back, because a read would itself fault pages in and hide a miss.
 */
#include "platform/PagesIn.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace
{

// Pages of the mapping that are in memory.
std::vector<bool> ResidentPages(void* pMap, size_t nPages)
{
    std::vector<unsigned char> flags(nPages);
    EXPECT_EQ(::mincore(pMap, nPages * static_cast<size_t>(::sysconf(_SC_PAGESIZE)), flags.data()), 0);
    std::vector<bool> resident;
    // mincore defines only the lowest bit of each byte, so the others are masked off.
    for (unsigned char flag : flags)
        resident.push_back((flag & 1) != 0);
    return resident;
}

TEST(PagesInTest, ZeroesTheRangeAndBringsItsPagesInLeavingTheRestAlone)
{
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    constexpr size_t kPages = 12;
    // Eight pages and a little of the ninth; fresh memory, and memory written before.
    const size_t nBytes = 8 * page + 100;
    for (const bool bWritten : {false, true})
    {
        void* pMap = ::mmap(nullptr, kPages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(pMap, MAP_FAILED);
        auto* pBytes = static_cast<unsigned char*>(pMap);
        // One byte past the range is filled as well; it must still read 0xAB afterwards.
        if (bWritten)
            std::memset(pBytes, 0xAB, nBytes + 1);
        ZeroPagesIn(pBytes, nBytes);
        const std::vector<bool> resident = ResidentPages(pMap, kPages);
        for (size_t n = 0; n < 9; ++n)
            EXPECT_TRUE(resident[n]) << "page " << n << (bWritten ? " written" : " fresh");
        // The range ends 100 bytes into page 8, so pages 0 to 8 must be resident. Page 9 goes
        // unchecked.
        EXPECT_FALSE(resident[10]) << (bWritten ? "written" : "fresh");
        size_t nZero = 0;
        while (nZero < nBytes && pBytes[nZero] == 0)
            ++nZero;
        EXPECT_EQ(nZero, nBytes) << (bWritten ? "written" : "fresh");
        EXPECT_EQ(pBytes[nBytes], bWritten ? 0xAB : 0) << "the byte after the range";
        ::munmap(pMap, kPages * page);
    }
}

} // namespace
