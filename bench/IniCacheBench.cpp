// Typed reads from the configuration store, as the windows and the start-up make them.
#include "core/CIniCache.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kSections = 40;
constexpr int kKeysPerSection = 50; // 2,000 keys
constexpr int kReadsPerIteration = 100'000;

// A settings file of 2,000 keys of four kinds, written once per run.
class IniCacheBench : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        m_path = (std::filesystem::temp_directory_path() / ("inicache_bench_" + std::to_string(::getpid()) + ".ini"))
                     .string();
        std::ofstream out(m_path, std::ios::binary);
        for (int s = 0; s < kSections; ++s)
        {
            out << "[Window Section " << s << "]\r\n";
            for (int k = 0; k < kKeysPerSection; ++k)
            {
                out << KeyName(k) << "=";
                switch (k % 4)
                {
                case 0: out << k; break;
                case 1: out << (k % 8 == 1 ? "Yes" : "No"); break;
                case 2: out << "010,020,030"; break;
                default: out << "Some text value " << k; break;
                }
                out << "\r\n";
            }
            out << "\r\n";
        }
    }
    void TearDown(const benchmark::State&) override { std::filesystem::remove(m_path); }

    static std::string KeyName(int k) { return "Setting Number " + std::to_string(k); }

protected:
    std::string m_path;
};
} // namespace

BENCHMARK_F(IniCacheBench, TypedReads)(benchmark::State& state)
{
    CIniCache ini;
    ini.m_strDefaultFile = m_path;
    std::vector<std::string> sections, keys;
    for (int s = 0; s < kSections; ++s)
        sections.push_back("window section " + std::to_string(s)); // callers' case differs
    for (int k = 0; k < kKeysPerSection; ++k)
        keys.push_back(KeyName(k));
    ini.GetInt(sections[0], keys[0], 0, false); // the file is read at its first use

    for (auto _ : state)
    {
        int64_t sum = 0;
        for (int i = 0; i < kReadsPerIteration; ++i)
        {
            const std::string& section = sections[(i / kKeysPerSection) % kSections];
            const int k = i % kKeysPerSection;
            switch (k % 4)
            {
            case 0: sum += ini.GetInt(section, keys[k], 0, true); break;
            case 1: sum += ini.GetBool(section, keys[k], false, true); break;
            case 2: sum += ini.GetColor(section, keys[k], 0, true); break;
            default: sum += static_cast<int64_t>(ini.GetString(section, keys[k], "", true).size()); break;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kReadsPerIteration);
}
