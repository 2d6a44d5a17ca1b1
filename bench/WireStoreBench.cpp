// The wire story store over a capture file of 20,000 stories, against references measured in the
// same run over the same story texts written one file each into a folder: opening with a rebuild
// of the index should be no slower than a walk that reads every file, and a two-word body search
// over the whole ring at most twice a walk that reads every file and finds the words in it.
#include "bench/BenchGoal.h"
#include "bench/BenchSeconds.h"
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

// The references: a walk that reads every story file, and one that also finds the two words.
static std::size_t WalkAndReadEachStory(const WireCorpus& corpus)
{
    std::size_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus.storyFolder))
        bytes += ReadFile(entry.path()).size();
    return bytes;
}

static int WalkReadAndFindTwoWords(const WireCorpus& corpus)
{
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus.storyFolder))
    {
        const std::string text = ReadFile(entry.path());
        found += text.find("rain") != std::string::npos && text.find("budget") != std::string::npos ? 1 : 0;
    }
    return found;
}

// Each iteration times the reference and the store one after the other, so that both see the same
// machine.
static void Store_OpenWithRebuildAgainstWalk(benchmark::State& state)
{
    const WireCorpus& corpus = Corpus();
    double openSeconds = 0;
    double walkSeconds = 0;
    for (auto _ : state)
    {
        walkSeconds += SecondsOf([&] { benchmark::DoNotOptimize(WalkAndReadEachStory(corpus)); });
        openSeconds += SecondsOf([&] {
            auto store = corpus.OpenStore();
            benchmark::DoNotOptimize(store->GetCount());
        });
    }
    const double runs = static_cast<double>(state.iterations());
    ReportGoalAtMost(state, "ms", openSeconds / runs * 1e3, walkSeconds / runs * 1e3, openSeconds / walkSeconds, 1);
}
BENCHMARK(Store_OpenWithRebuildAgainstWalk)->Unit(benchmark::kMillisecond);

static void Search_TwoBodyWordsAgainstWalk(benchmark::State& state)
{
    const WireCorpus& corpus = Corpus();
    auto store = corpus.OpenStore();
    CWireSearch search;
    search.SetConfig(*corpus.config);
    search.SetStore(store.get());
    double searchSeconds = 0;
    double walkSeconds = 0;
    for (auto _ : state)
    {
        int walkFound = 0;
        walkSeconds += SecondsOf([&] { walkFound = WalkReadAndFindTwoWords(corpus); });
        int found = 0;
        searchSeconds += SecondsOf([&] {
            search.Reset();
            std::strcpy(search.Search().szBodyWords[0], "rain");
            std::strcpy(search.Search().szBodyWords[1], "budget");
            search.Search().byBodyMode = kSearchModeAnd;
            uint16_t nSlot = store->GetHead();
            for (uint16_t i = 0; i < store->GetCount(); ++i, nSlot = store->NextSlot(nSlot))
            {
                search.SetSlot(nSlot);
                if (search.MatchIndexRecord() && search.MatchStoryText(0) == 1)
                    found += search.MatchStoryText(1) == 1 ? 1 : 0;
            }
        });
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(walkFound);
    }
    const double runs = static_cast<double>(state.iterations());
    ReportGoalAtMost(state, "ms", searchSeconds / runs * 1e3, walkSeconds / runs * 1e3, searchSeconds / walkSeconds, 2);
}
BENCHMARK(Search_TwoBodyWordsAgainstWalk)->Unit(benchmark::kMillisecond);
