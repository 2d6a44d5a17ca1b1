#pragma once

#include <string>

// Splits a path once into drive, folder, name and extension and hands out the pieces and their
// usual combinations. Both '\' and '/' separate folders.
class CFileName
{
public:
    explicit CFileName(const std::string& path);
    virtual ~CFileName() = default;

    void SetPath(const std::string& path);
    // True when a file or folder matches the path (wildcards '*' and '?' allowed in its last
    // component).
    bool Exists() const;

    std::string GetExtension() const { return m_strExt; }
    std::string GetExtensionNoDot() const { return m_strExt.empty() ? m_strExt : m_strExt.substr(1); }
    std::string GetFileName() const { return m_strName + m_strExt; }
    std::string GetFileTitle() const { return m_strName; }
    std::string GetDirectory() const { return m_strDrive + m_strFolder; }
    std::string GetFolder() const { return GetDirectory(); }

private:
    void Split();

    std::string m_strPath;
    std::string m_strDrive;  // "C:" or empty
    std::string m_strFolder; // up to and including the last separator
    std::string m_strName;
    std::string m_strExt;    // from the last dot of the last component, dot included
};
