// Typed reads from the configuration store against QSettings on the same settings file, measured
// side by side in every iteration so that both see the same machine and the same caches.
#include "bench/BenchSeconds.h"
#include "core/settings/CIniCache.h"

#include <QSettings>
#include <QString>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr int kSections = 40;
constexpr int kKeysPerSection = 50; // 2,000 keys
constexpr int kReadsPerPass = 100'000;

std::string SectionName(int s)
{
    return "Window Section " + std::to_string(s);
}

std::string KeyName(int k)
{
    return "Setting Number " + std::to_string(k);
}

// Even keys hold numbers, odd keys texts.
bool IsIntKey(int k)
{
    return k % 2 == 0;
}

// The section and key of read i: a window reads its section's keys in turn, then the next window.
int SectionOfRead(int i)
{
    return (i / kKeysPerSection) % kSections;
}

int KeyOfRead(int i)
{
    return i % kKeysPerSection;
}

// A settings file of 2,000 keys, half numbers and half texts, written once per run.
class IniCacheBench : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State&) override
    {
        m_path = (std::filesystem::temp_directory_path() /
                  ("inicache_bench_" + std::to_string(::getpid()) + ".ini"))
                     .string();
        std::ofstream out(m_path, std::ios::binary);
        for (int s = 0; s < kSections; ++s)
        {
            out << "[" << SectionName(s) << "]\r\n";
            for (int k = 0; k < kKeysPerSection; ++k)
            {
                out << KeyName(k) << "=";
                if (IsIntKey(k))
                    out << s * 1000 + k;
                else
                    out << "Some text value " << s << "." << k;
                out << "\r\n";
            }
            out << "\r\n";
        }
    }
    void TearDown(const benchmark::State&) override { std::filesystem::remove(m_path); }

protected:
    std::string m_path;
};

// What one pass read: the sum of the numbers and the length of the texts.
struct PASS_RESULT
{
    int64_t sum = 0;
    int64_t textBytes = 0;
    bool operator==(const PASS_RESULT&) const = default;
};

class StoreReader
{
public:
    explicit StoreReader(const std::string& path)
    {
        m_ini.m_strDefaultFile = path;
        for (int s = 0; s < kSections; ++s)
            m_sections.push_back("window section " + std::to_string(s)); // callers' case differs
        for (int k = 0; k < kKeysPerSection; ++k)
            m_keys.push_back(KeyName(k));
    }

    PASS_RESULT Pass()
    {
        PASS_RESULT result;
        for (int i = 0; i < kReadsPerPass; ++i)
        {
            const std::string& section = m_sections[SectionOfRead(i)];
            const int k = KeyOfRead(i);
            if (IsIntKey(k))
                result.sum += m_ini.GetInt(section, m_keys[k], 0, true);
            else
                result.textBytes += static_cast<int64_t>(m_ini.GetString(section, m_keys[k], "", true).size());
        }
        return result;
    }

private:
    CIniCache m_ini;
    std::vector<std::string> m_sections;
    std::vector<std::string> m_keys;
};

class QSettingsReader
{
public:
    explicit QSettingsReader(const std::string& path)
        : m_settings(QString::fromStdString(path), QSettings::IniFormat)
    {
        // Keys made up front, so that only the reads are measured.
        for (int s = 0; s < kSections; ++s)
            for (int k = 0; k < kKeysPerSection; ++k)
                m_keys.push_back(QString::fromStdString(SectionName(s) + "/" + KeyName(k)));
    }

    PASS_RESULT Pass()
    {
        PASS_RESULT result;
        for (int i = 0; i < kReadsPerPass; ++i)
        {
            const int k = KeyOfRead(i);
            const QString& key = m_keys[static_cast<size_t>(SectionOfRead(i) * kKeysPerSection + k)];
            if (IsIntKey(k))
                result.sum += m_settings.value(key, 0).toInt();
            else
                result.textBytes += m_settings.value(key, QString()).toString().toUtf8().size();
        }
        return result;
    }

private:
    QSettings m_settings;
    std::vector<QString> m_keys;
};
} // namespace

// 100,000 mixed number and text reads through each; the ratio is QSettings' time over the store's.
BENCHMARK_DEFINE_F(IniCacheBench, MixedReadsAgainstQSettings)(benchmark::State& state)
{
    StoreReader store(m_path);
    QSettingsReader qsettings(m_path);
    // The first pass reads the file into each and shows that both read the same values.
    const PASS_RESULT expected = store.Pass();
    if (expected.sum == 0 || expected.textBytes == 0 || !(qsettings.Pass() == expected))
    {
        state.SkipWithError("the store and QSettings read different values");
        return;
    }

    double storeSeconds = 0;
    double qsettingsSeconds = 0;
    for (auto _ : state)
    {
        PASS_RESULT fromStore, fromQSettings;
        storeSeconds += SecondsOf([&] { fromStore = store.Pass(); });
        qsettingsSeconds += SecondsOf([&] { fromQSettings = qsettings.Pass(); });
        benchmark::DoNotOptimize(fromStore);
        benchmark::DoNotOptimize(fromQSettings);
    }
    const double reads = static_cast<double>(state.iterations()) * kReadsPerPass;
    state.counters["store_ns_per_read"] = storeSeconds / reads * 1e9;
    state.counters["QSettings_ns_per_read"] = qsettingsSeconds / reads * 1e9;
    state.counters["store_x_faster"] = qsettingsSeconds / storeSeconds;
}
BENCHMARK_REGISTER_F(IniCacheBench, MixedReadsAgainstQSettings)->Unit(benchmark::kMillisecond);
