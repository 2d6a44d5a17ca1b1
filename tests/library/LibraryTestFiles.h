#pragma once

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/MetadataTestFiles.h"
#include "core/CCommaDelimit.h"
#include "library/IWaitLines.h"
#include "support/TestFolder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Progress lines as the wait dialog would show them, with a hook on the second.
class RecordedLines : public IWaitLines
{
public:
    void SetLine1(const std::string& text) override { first.push_back(text); }
    void SetLine2(const std::string& text) override
    {
        second.push_back(text);
        if (onLine2)
            onLine2(text);
    }

    std::vector<std::string> first;
    std::vector<std::string> second;
    std::function<void(const std::string&)> onLine2;
};

// Cuts for the index tests, written into a test folder: WAV files whose tagged block carries the
// texts given, other files of a few bytes, and modification times set to the second.
class LibraryFolder : public TestFolder
{
public:
    // The folder path with its trailing separator, as the indexes take it.
    std::string Folder() const { return Dir().string() + "/"; }

    // A PCM WAV cut of dataBytes bytes at the rate (8-bit mono, so a byte a sample).
    std::string Wave(const std::string& name, const std::string& category = "", const std::string& description = "",
                     uint32_t rate = 8000, size_t dataBytes = 800) const
    {
        CAudioFileHeader header;
        header.Category = category;
        header.Description = description;
        const std::string path = Path(name);
        Write(path, PcmWave(1, rate, 8, dataBytes, "", InfoList(header.GetTaggedText())));
        return path;
    }
    std::string File(const std::string& name, const std::string& bytes = "x") const
    {
        const std::string path = Path(name);
        Write(path, bytes);
        return path;
    }
    // A sidecar with a category: key=value lines ending in CR LF.
    std::string Mtx(const std::string& name, const std::string& category) const
    {
        return File(name, "Category=" + category + "\r\n");
    }

    static void SetModified(const std::string& path, int64_t seconds)
    {
        const timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
        ::utimensat(AT_FDCWD, path.c_str(), times, 0);
    }
    static int64_t Modified(const std::string& path)
    {
        struct stat status{};
        ::stat(path.c_str(), &status);
        return static_cast<int64_t>(status.st_mtime);
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Dir()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Header reads of a cache so far: the files it read from disk.
inline int HeaderReads(const CAudioFileHeaderCache& cache)
{
    return cache.GetStatistics().nFilesReadFromDisk;
}

// The lines of a text file without their line feeds.
inline std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::string text = TestFolder::Read(path);
    for (size_t start = 0; start < text.size();)
    {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

// The name a save's temporary file of this index would have, as left behind by a crash.
inline std::string LeftoverSaveName(const std::string& indexName)
{
    std::string name = CCommaDelimit::TemporaryPattern(indexName);
    return name.replace(name.find("XXXXXX"), 6, "AB12CD");
}
