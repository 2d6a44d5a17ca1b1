// A story folder of 10,000 stories with headers: the first directory index, a refresh with
// nothing changed, and a quick search inside the files for a word in a few stories; measured
// against a plain walk that reads every file whole and looks for the word.
#include "news/filelog/CFileLogFolder.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr int kStories = 10000;
constexpr const char* kWord = "zebra";

// The folder, made once per run and removed at exit; every 1000th story holds the word.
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

void BM_ReferenceReadEveryFile(benchmark::State& state)
{
    const auto& dir = Folder().dir;
    for (auto _ : state)
    {
        int found = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            found += text.find(kWord) != std::string::npos;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ReferenceReadEveryFile)->Unit(benchmark::kMillisecond);

void BM_FirstUpdateFileIndex(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        std::filesystem::remove(Folder().Index());
        CFileLogFolder folder(QuietOwner());
        folder.SetFolder(Folder().dir.string());
        state.ResumeTiming();
        benchmark::DoNotOptimize(folder.UpdateFileIndex());
    }
}
BENCHMARK(BM_FirstUpdateFileIndex)->Unit(benchmark::kMillisecond);

void BM_RefreshUnchanged(benchmark::State& state)
{
    CFileLogFolder folder(QuietOwner());
    folder.SetFolder(Folder().dir.string());
    folder.UpdateFileIndex();
    for (auto _ : state)
        benchmark::DoNotOptimize(folder.UpdateFileIndex());
}
BENCHMARK(BM_RefreshUnchanged)->Unit(benchmark::kMillisecond);

void BM_QuickSearchInsideFiles(benchmark::State& state)
{
    CFileLogFolder folder(QuietOwner());
    folder.SetFolder(Folder().dir.string());
    folder.UpdateFileIndex();
    folder.m_strSearchText = kWord;
    folder.m_bSearchInsideFiles = true;
    for (auto _ : state)
    {
        folder.Search();
        if (folder.m_nFilesFound != kStories / 1000)
            state.SkipWithError("wrong number of stories found");
    }
}
BENCHMARK(BM_QuickSearchInsideFiles)->Unit(benchmark::kMillisecond);

} // namespace
