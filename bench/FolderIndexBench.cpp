// A story folder of 10,000 stories with headers: the first directory index, a refresh with
// nothing changed, and a quick search inside the files for a word in a few stories; measured
// against a plain walk that reads every file whole and looks for the word.
#include "news/filelog/CFileLogFolder.h"

#include "bench/BenchGoal.h"
#include "bench/BenchSeconds.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr int kStories = 10000;
constexpr const char* kWord = "zebra";

// The folder, made once per run before anything is timed and removed at exit; every 1000th story
// holds the word.
struct STORY_FOLDER
{
    STORY_FOLDER()
    {
        dir = std::filesystem::temp_directory_path() / ("folder_index_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const std::string body(1500, 'x');
        for (int i = 0; i < kStories; ++i)
        {
            std::ofstream out(dir / ("story" + std::to_string(i) + ".txt"), std::ios::binary);
            out << "KT32_SCRIPT1\r\nFILESLUG:Story " << i << "\r\nFILETIME:00:00:30\r\nFILEWRIT:Pat\r\nFILECATG:News\r\n"
                << "FILEDATE:01/05/2019\r\n" << body << (i % 1000 == 0 ? kWord : "") << "\r\n";
        }
    }
    ~STORY_FOLDER() { std::filesystem::remove_all(dir); }
    std::string Index() const { return (dir / CFileLogFolder::kIndexName).string(); }

    std::filesystem::path dir;
};

STORY_FOLDER& Folder()
{
    static STORY_FOLDER folder;
    return folder;
}

FileLogOwner QuietOwner()
{
    FileLogOwner owner = FileLogOwner::Default();
    owner.DebugLog = {};
    return owner;
}

// The reference: every story of the folder read whole and searched for the word (the index the
// other steps leave beside them is no story).
int ReadEveryFile()
{
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder().dir))
    {
        if (entry.path().filename() == CFileLogFolder::kIndexName)
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        found += text.find(kWord) != std::string::npos;
    }
    return found;
}

// Each iteration times the reference and the engine's step one after the other, so that both see
// the same machine; the engine's time over the reference's is to stay at or under the goal.
template <typename Step>
void MeasureAgainstReference(benchmark::State& state, double goal, Step step)
{
    double referenceSeconds = 0;
    double stepSeconds = 0;
    for (auto _ : state)
    {
        referenceSeconds += SecondsOf([] { benchmark::DoNotOptimize(ReadEveryFile()); });
        if (!step(stepSeconds))
        {
            state.SkipWithError("the engine's step failed");
            return;
        }
    }
    const double runs = static_cast<double>(state.iterations());
    ReportGoalAtMost(state, "ms", stepSeconds / runs * 1000, referenceSeconds / runs * 1000,
                     stepSeconds / referenceSeconds, goal);
}

void BM_ReferenceReadEveryFile(benchmark::State& state)
{
    Folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadEveryFile());
}
BENCHMARK(BM_ReferenceReadEveryFile)->Unit(benchmark::kMillisecond);

// (a) The first index of the folder: every header read. Goal: ratio at most 1.
void BM_FirstUpdateFileIndex(benchmark::State& state)
{
    Folder();
    MeasureAgainstReference(state, 1, [](double& seconds) {
        std::filesystem::remove(Folder().Index());
        CFileLogFolder folder(QuietOwner());
        folder.SetFolder(Folder().dir.string());
        bool updated = false;
        seconds += SecondsOf([&] { updated = folder.UpdateFileIndex(); });
        return updated && folder.GetIndex().GetCount() == kStories;
    });
}
BENCHMARK(BM_FirstUpdateFileIndex)->Unit(benchmark::kMillisecond);

// (b) A refresh with nothing changed: only the stories' status read. Goal: ratio at most 0.25.
void BM_RefreshUnchanged(benchmark::State& state)
{
    Folder();
    CFileLogFolder folder(QuietOwner());
    folder.SetFolder(Folder().dir.string());
    folder.UpdateFileIndex();
    MeasureAgainstReference(state, 0.25, [&](double& seconds) {
        bool updated = false;
        seconds += SecondsOf([&] { updated = folder.UpdateFileIndex(); });
        return updated && folder.GetIndex().GetCount() == kStories;
    });
}
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMillisecond);

// (c) A quick search inside the files for a word that a few stories hold. Goal: ratio at most 2.
void BM_QuickSearchInsideFiles(benchmark::State& state)
{
    Folder();
    CFileLogFolder folder(QuietOwner());
    folder.SetFolder(Folder().dir.string());
    folder.UpdateFileIndex();
    folder.m_strSearchText = kWord;
    folder.m_bSearchInsideFiles = true;
    MeasureAgainstReference(state, 2, [&](double& seconds) {
        seconds += SecondsOf([&] { folder.Search(); });
        return folder.m_nFilesFound == kStories / 1000;
    });
}
BENCHMARK(BM_QuickSearchInsideFiles)->Unit(benchmark::kMillisecond);

} // namespace
