#pragma once

#include <string>

// The error that the low-level file class raises. The file classes above it catch it and turn it
// into plain return values; only code that works on a raw CFile sees it.
class CFileException
{
public:
    enum Cause
    {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };

    CFileException() = default;
    CFileException(int cause, int osError, std::string fileName)
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(fileName))
    {
    }

    // Maps an errno value to the nearest cause.
    static int CauseFromErrno(int error);
    // Fills the record from errno as it stands after a failed system call.
    void SetFromErrno(int error, const std::string& fileName);

    int m_cause = none;
    int m_lOsError = 0;
    std::string m_strFileName;
};
