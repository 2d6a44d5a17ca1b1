#include "audio/HeaderBlocks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// Headers made, let go of in scattered order and made again over several pieces of memory: no
// block is handed out twice, and every header still held keeps what was written into it.
TEST(HeaderBlocksTest, HeadersHeldKeepTheirContentsWhileOthersComeAndGo)
{
    constexpr int kHeaders = 2000;
    std::vector<std::shared_ptr<CAudioFileHeader>> held;
    const auto make = [&](int number) {
        auto header = MakeCachedHeader();
        header->Path = "/cuts/cut" + std::to_string(number) + ".wav";
        header->LengthInMS = number;
        header->Segments.back().SegmentName = header->Path;
        held.push_back(header);
    };
    for (int i = 0; i < kHeaders; ++i)
        make(i);
    // Every other one, then whole stretches, so that some pieces empty out and others do not.
    for (size_t i = 0; i < held.size(); i += 2)
        held[i].reset();
    for (size_t i = 600; i < 1400; ++i)
        held[i].reset();
    std::erase(held, nullptr);
    for (int i = kHeaders; i < 2 * kHeaders; ++i)
        make(i);

    std::set<const CAudioFileHeader*> blocks;
    for (const auto& header : held)
    {
        EXPECT_TRUE(blocks.insert(header.get()).second) << header->Path << " shares its block";
        EXPECT_EQ(header->Path, "/cuts/cut" + std::to_string(header->LengthInMS) + ".wav");
        EXPECT_EQ(header->Segments.back().SegmentName, header->Path);
        EXPECT_EQ(header->InUseCount, 0) << header->Path << " was not made afresh";
    }
}
