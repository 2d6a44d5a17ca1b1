/*
 * Sorts errno values into the coarser causes of CFileException and keeps the raw number beside the
 * cause, so values that share one, such as EACCES and EEXIST, can still be told apart.
 */
#include "platform/CFileException.h"

#include <cerrno>

int CFileException::CauseFromErrno(int error)
{
    switch (error)
    {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return removeCurrentDir;
    case EINVAL:
    case ESPIPE: return badSeek;
    case EIO: return hardIO;
    case EAGAIN:
    case EDEADLK: return lockViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    // A value not listed above still counts as a failure; only 0 gives none.
    default: return genericException;
    }
}

void CFileException::SetFromErrno(int error, const std::string& fileName)
{
    m_cause = CauseFromErrno(error);
    m_lOsError = error;
    m_strFileName = fileName;
}
