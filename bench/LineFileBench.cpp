// Line-by-line reading of a large text file, as the index and list readers do it.
#include "core/CFileString.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{
// About 5 MB of CR LF lines of 20 to 139 characters, written once per run.
class LineFileBench : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        m_path = (std::filesystem::temp_directory_path() / ("linefile_bench_" + std::to_string(::getpid()))).string();
        std::ofstream out(m_path, std::ios::binary);
        // The library may set the same fixture object up again to repeat a benchmark with more
        // iterations, so the count starts over here; left at its old value it would end the loop
        // before a line was written.
        m_size = 0;
        for (unsigned i = 0; m_size < 5'000'000; ++i)
        {
            // The factor 37 shares no divisor with 120, so all 120 lengths come up before one
            // repeats: i = 0 gives 20 characters of 'a', i = 1 gives 57 of 'b', i = 4 gives 148 %
            // 120 + 20 = 48 of 'e'.
            const std::string line = std::string(20 + (i * 37) % 120, static_cast<char>('a' + i % 26)) + "\r\n";
            out << line;
            m_size += line.size();
        }
    }
    void TearDown(const benchmark::State&) override { std::filesystem::remove(m_path); }

protected:
    std::string m_path;
    size_t m_size = 0;
};
} // namespace

BENCHMARK_F(LineFileBench, ReadStringIntoString)(benchmark::State& state)
{
    for (auto _ : state)
    {
        CFileString file;
        file.Open(m_path, CFile::modeRead);
        std::string line;
        size_t lines = 0;
        while (file.ReadString(line))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m_size));
}

BENCHMARK_F(LineFileBench, ReadStringIntoBuffer)(benchmark::State& state)
{
    for (auto _ : state)
    {
        CFileString file;
        file.Open(m_path, CFile::modeRead);
        // The longest line is 139 characters and its CR LF, 141 bytes, so it fits whole.
        char buffer[512];
        size_t lines = 0;
        while (file.ReadString(buffer, sizeof buffer))
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * m_size));
}
