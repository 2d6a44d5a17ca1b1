// The wire story store over a capture file of 20,000 stories, against references measured in the
// same run over the same story texts written one file each into a folder: opening with a rebuild
// of the index should be no slower than a walk that reads every file, and a two-word body search
// over the whole ring at most twice a walk that reads every file and finds the words in it.
#include "news/browser/CWireSearch.h"
#include "news/browser/CWireStoryFile.h"
#include "support/WireCaptureWriter.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
constexpr int kStories = 20000;
constexpr uint16_t kRingSize = 20480;
// Three blocks a story: the start block and two text blocks.
constexpr uint32_t kCaptureBlocks = kStories * 3 + 16;

std::string StoryText(int n)
{
    std::string text = "WASHINGTON (Wire) - Story " + std::to_string(n) + " of the day.\r\n";
    while (text.size() < 400)
        text += "The committee met again on Tuesday to discuss the proposal, officials said.\r\n";
    text.resize(400);
    if (n % 500 == 0)
        text.replace(200, 12, " rain budget");
    return text;
}

struct WireCorpus
{
    std::string folder;
    std::string capturePath;
    std::string storyFolder;
    std::unique_ptr<STATION_CONFIG> config = std::make_unique<STATION_CONFIG>();

    WireCorpus()
    {
        folder = "/tmp/wirebench" + std::to_string(::getpid()) + "/";
        capturePath = folder + "feed.cap";
        storyFolder = folder + "stories/";
        std::filesystem::create_directories(storyFolder);
        CaptureFileWriter writer(capturePath, kCaptureBlocks);
        for (int n = 1; n <= kStories; ++n)
        {
            CAPTURE_STORY story;
            story.nSequence = static_cast<uint16_t>(n);
            story.slug = "STORY " + std::to_string(n);
            story.text = StoryText(n);
            writer.AddStory(story);
            std::ofstream(storyFolder + std::to_string(n) + ".txt", std::ios::binary) << story.text;
        }
        std::strncpy(config->values.szCapturePath, capturePath.c_str(), kConfigTextSize - 1);
        config->values.nWireCategoryCount = 1;
        config->values.wireCategories[0].cCode = 'a';
        config->values.nWirePriorityCount = 1;
        config->values.wirePriorities[0].cCode = 'n';
    }
    ~WireCorpus() { std::filesystem::remove_all(folder); }

    std::unique_ptr<CWireStoryFile> OpenStore() const
    {
        auto store = std::make_unique<CWireStoryFile>(kRingSize, 0);
        store->SetConfig(*config);
        store->AllocateRing();
        store->Open();
        return store;
    }
};

const WireCorpus& Corpus()
{
    static const WireCorpus corpus;
    return corpus;
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

static void Reference_WalkAndReadEachStory(benchmark::State& state)
{
    const WireCorpus& corpus = Corpus();
    for (auto _ : state)
    {
        std::size_t bytes = 0;
        for (const auto& entry : std::filesystem::directory_iterator(corpus.storyFolder))
            bytes += ReadFile(entry.path()).size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(Reference_WalkAndReadEachStory)->Unit(benchmark::kMillisecond);

static void Store_OpenWithRebuild(benchmark::State& state)
{
    const WireCorpus& corpus = Corpus();
    for (auto _ : state)
    {
        auto store = corpus.OpenStore();
        benchmark::DoNotOptimize(store->GetCount());
    }
}
BENCHMARK(Store_OpenWithRebuild)->Unit(benchmark::kMillisecond);

static void Reference_WalkReadAndFindTwoWords(benchmark::State& state)
{
    const WireCorpus& corpus = Corpus();
    for (auto _ : state)
    {
        int found = 0;
        for (const auto& entry : std::filesystem::directory_iterator(corpus.storyFolder))
        {
            const std::string text = ReadFile(entry.path());
            found += text.find("rain") != std::string::npos && text.find("budget") != std::string::npos ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(Reference_WalkReadAndFindTwoWords)->Unit(benchmark::kMillisecond);

static void Search_TwoBodyWordsOverTheRing(benchmark::State& state)
{
    const WireCorpus& corpus = Corpus();
    auto store = corpus.OpenStore();
    CWireSearch search;
    search.SetConfig(*corpus.config);
    search.SetStore(store.get());
    for (auto _ : state)
    {
        search.Reset();
        std::strcpy(search.Search().szBodyWords[0], "rain");
        std::strcpy(search.Search().szBodyWords[1], "budget");
        search.Search().byBodyMode = kSearchModeAnd;
        int found = 0;
        uint16_t nSlot = store->GetHead();
        for (uint16_t i = 0; i < store->GetCount(); ++i, nSlot = store->NextSlot(nSlot))
        {
            search.SetSlot(nSlot);
            if (search.MatchIndexRecord() && search.MatchStoryText(0) == 1)
                found += search.MatchStoryText(1) == 1 ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(Search_TwoBodyWordsOverTheRing)->Unit(benchmark::kMillisecond);
