#include "shell/services/ReadWholeFile.h"

#include "platform/CFile.h"

#include <cerrno>

namespace
{

constexpr unsigned kChunk = 64 * 1024;

bool Failed(int error, int* pError)
{
    if (pError)
        *pError = error != 0 ? error : EIO;
    return false;
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, int* pError)
{
    CFile file;
    CFileException openError;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &openError))
        return Failed(openError.m_lOsError, pError);
    bytes.clear();
    try
    {
        // Read to the end rather than to the length seen at the start: the file may still grow.
        char buffer[kChunk];
        while (const unsigned n = file.Read(buffer, kChunk))
            bytes.append(buffer, n);
    }
    catch (const CFileException& error)
    {
        bytes.clear();
        return Failed(error.m_lOsError, pError);
    }
    return true;
}
