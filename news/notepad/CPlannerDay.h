#pragma once

#include <string>

// One day's note of the planner: a plain text file under the shared planner folder, shown
// read-only and held open with a deny-write share while its writer edits it, so that other
// workstations can read it but not write it.
class CPlannerDay
{
public:
    CPlannerDay() = default;
    CPlannerDay(const CPlannerDay&) = delete;
    CPlannerDay& operator=(const CPlannerDay&) = delete;
    ~CPlannerDay();

    // "<year>/<month>/<kind>-<dd>.txt" below the planner folder, and for the personal kind 2
    // "<kind>-<dd>-<user>.txt". The date is formatted first and the user name appended after
    // it, cleaned, so a "%" or a separator in the name is taken as it stands; the month folders
    // carry fixed English month names, the same on every workstation.
    static std::string RelativePath(int nKind, int nYear, int nMonth, int nDay, const std::string& userName);
    static const char* MonthName(int nMonth);

    struct LOADED
    {
        std::string text;
        bool bReadOnly = false;
        bool bInUse = false;    // another workstation holds it for writing
        bool bFileError = false; // it could not be opened at all
    };
    // Opens the note, creating it (and its folders) when missing. For editing it stays open with
    // the deny-write share; for reading it is opened alone for a moment, or read beside the
    // writer that holds it.
    LOADED Load(const std::string& path, bool bEdit);
    // Writes the text when it was changed while editing (the file cut to its length), closes the
    // note, and removes it with its month folder (when that is empty) when the text is empty.
    // Nothing happens to a note shown read-only or that could not be opened or read. False when
    // a write failed: the note then stays open for writing.
    bool Save(const std::string& text, bool bModified);
    void Close();
    bool IsEditing() const { return m_bEditing; }
    bool IsReadOnly() const { return m_bReadOnly; }
    bool HasFileError() const { return m_bFileError; }
    const std::string& GetPath() const { return m_strPath; }

private:
    int m_fd = -1;
    std::string m_strPath;
    bool m_bReadOnly = true;
    bool m_bFileError = false;
    bool m_bEditing = false;
};
