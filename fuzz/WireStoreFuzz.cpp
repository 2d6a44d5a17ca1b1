// Feeds arbitrary bytes to the wire store as its index file and as its capture file: loading the
// index in ring layout and in arrival order, then formatting every listed story.
#include "news/browser/CWireStoryFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace
{

void WriteFile(const std::string& path, const uint8_t* data, std::size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const std::string folder = "/tmp/wirefuzz" + std::to_string(::getpid()) + "/";
    static const bool bMade = ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
    if (!bMade || size < 2)
        return 0;
    // The first byte splits the rest between the index file and the capture file.
    const std::size_t nIndex = (size - 1) * data[0] / 255;
    WriteFile(folder + "feed.idx", data + 1, nIndex);
    WriteFile(folder + "feed.cap", data + 1 + nIndex, size - 1 - nIndex);

    auto config = std::make_unique<STATION_CONFIG>();
    std::strcpy(config->values.szCapturePath, (folder + "feed.cap").c_str());
    config->values.byValuese[3] = data[0] & 1;
    for (const uint16_t nRingSize : {uint16_t{7}, uint16_t{1024}})
    {
        CWireStoryFile store(nRingSize, 0);
        store.SetConfig(*config);
        if (store.AllocateRing() != 0)
            return 0;
        store.ValidateFromNewest(store.ReadIndexFile());
        store.ReadIndexSequential();
        if (store.OpenDataFile(config->values.szCapturePath) != 0)
            return 0;
        auto lines = std::make_unique<WireStoryLines>();
        uint16_t nSlot = store.GetHead();
        for (uint16_t i = 0; i < store.GetCount(); ++i, nSlot = store.NextSlot(nSlot))
            store.FormatStory(nSlot, *lines, i % 2);
    }
    return 0;
}
