#include "core/settings/IniMerge.h"

#include "core/settings/IniNames.h"

namespace
{
// Comment lines are copied as they stand. The loader takes a '#' line with '=' for a key; such a
// key is never written from the cache, or the comment would come back at the end of its block.
bool BeginsAsComment(std::string_view text)
{
    return !text.empty() && (text[0] == ';' || text[0] == '#');
}

class CIniMerge
{
public:
    CIniMerge(INI_FILE& cache, std::vector<INI_DISCOVERED_KEY>& discovered)
        : m_cache(cache), m_discovered(discovered)
    {
    }

    std::string Run(const std::vector<std::string>* oldLines)
    {
        for (INI_SECTION& section : m_cache.sections)
            for (INI_KEY& key : section.keys)
                key.written = false;
        if (oldLines)
            MergeLines(*oldLines);
        EndSectionBlock();
        AppendNewSections();
        return std::move(m_out);
    }

private:
    void MergeLines(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
        {
            const char first = line.empty() ? '\0' : line[0];
            if (first == '[')
            {
                EndSectionBlock();
                m_current = m_cache.FindOrAddSection(IniSectionLineName(line));
                CopyLine(line);
            }
            else if (m_current < 0)
                CopyLine(line);
            else if (first == '\0' || first == '\r' || first == '\n')
            {
                // Held back until the block goes on: keys only the cache has go in front of the
                // empty lines that close a section's block.
                m_heldEmptyLines.push_back(line);
            }
            else
            {
                CopyHeldEmptyLines();
                if (BeginsAsComment(line) || first == ' ' || first == '\t')
                    CopyLine(line);
                else
                    MergeKeyLine(line);
            }
        }
    }

    // At the next section line or the end of the file: the section's unwritten keys, then the
    // block's trailing empty lines.
    void EndSectionBlock()
    {
        if (m_current >= 0)
            WriteUnwrittenKeys(m_cache.sections[m_current]);
        CopyHeldEmptyLines();
    }

    void CopyHeldEmptyLines()
    {
        for (const std::string& line : m_heldEmptyLines)
            CopyLine(line);
        m_heldEmptyLines.clear();
    }

    void MergeKeyLine(const std::string& line)
    {
        std::string_view name, value;
        if (!SplitIniKeyLine(line, name, value))
        {
            CopyLine(line);
            return;
        }
        INI_SECTION& section = m_cache.sections[m_current];
        const uint32_t hash = HashIniName(name);
        INI_KEY* key = section.FindKey(name, hash);
        if (!key)
        {
            key = &section.AddKey(name, hash, value);
            m_discovered.push_back({section.name, std::string(name), std::string(value)});
        }
        // Only the first line of a key is read and written; a repeat stays as the file has it.
        if (key->written)
            CopyLine(line);
        else
            WriteKey(*key);
    }

    void AppendNewSections()
    {
        for (INI_SECTION& section : m_cache.sections)
        {
            bool headed = false;
            for (INI_KEY& key : section.keys)
            {
                if (key.written || BeginsAsComment(key.name))
                    continue;
                if (!headed)
                    m_out += "\n[" + section.name + "]\n";
                headed = true;
                WriteKey(key);
            }
        }
    }

    void WriteUnwrittenKeys(INI_SECTION& section)
    {
        for (INI_KEY& key : section.keys)
            if (!key.written && !BeginsAsComment(key.name))
                WriteKey(key);
    }

    void WriteKey(INI_KEY& key)
    {
        m_out += key.name;
        m_out += '=';
        m_out += key.value;
        m_out += '\n';
        key.written = true;
    }

    void CopyLine(const std::string& line)
    {
        m_out += line;
        m_out += '\n';
    }

    INI_FILE& m_cache;
    std::vector<INI_DISCOVERED_KEY>& m_discovered;
    std::string m_out;
    std::vector<std::string> m_heldEmptyLines;
    int m_current = -1;
};
} // namespace

std::string MergeIniFile(INI_FILE& cache, const std::vector<std::string>* oldLines,
                         std::vector<INI_DISCOVERED_KEY>& discovered)
{
    return CIniMerge(cache, discovered).Run(oldLines);
}
