/*
 * Gives a settings test a private folder that exists from construction to destruction, with
 * helpers to read and write files in it byte for byte. The folder name is derived from the running
 * test, so an object must be created while a test runs.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// A fresh folder for one settings test under the system's temporary folder, removed afterwards.
class IniTestFolder
{
public:
    IniTestFolder()
    {
        // Null outside a running test, so this cannot be a global object.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Names of parameterized tests contain "/", which would otherwise split the name into
        // nested folders.
        for (char& c : name)
            if (c == '/')
                c = '_';
        m_dir = std::filesystem::temp_directory_path() /
                ("station-ini-" + std::to_string(::getpid()) + "-" + name);
        // Clears what an earlier process with the same id may have left behind.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    ~IniTestFolder() { std::filesystem::remove_all(m_dir); }

    std::string Path(const std::string& name) const { return (m_dir / name).string(); }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        // Binary mode keeps "\r\n" as given; the parent folder must already exist.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path m_dir;
};
