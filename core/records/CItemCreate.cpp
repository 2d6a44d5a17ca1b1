#include "core/records/CItem.h"

#include "core/CCommonFile.h"
#include "core/CFileName.h"
#include "core/DescriptorIo.h"
#include "platform/FileShare.h"

#include <cctype>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

// Writes the pages of empty elements from firstPage up to pageCount - 1; their numbers run on
// across the pages. Returns false on a short write.
bool WriteEmptyPages(int fd, const ITEM_GEOMETRY& geometry, unsigned elementSize, unsigned firstPage,
                     unsigned char* page)
{
    for (unsigned p = firstPage; p < geometry.wPageCount; ++p)
    {
        for (unsigned k = 0; k < geometry.wPerPage; ++k)
            InitEmptyElement(page + k * elementSize, elementSize, static_cast<uint16_t>(p * geometry.wPerPage + k));
        if (!SeekTo(fd, kItemPagesOffset + uint64_t(p) * geometry.wPageSize) ||
            WriteAll(fd, page, geometry.wPageSize) != geometry.wPageSize)
            return false;
    }
    return true;
}

// The backup lies beside the open file; the given name is upper-cased as the program's data files
// are. The folder keeps its case: a case-sensitive file system would not find it otherwise.
std::string BackupPath(const std::string& filePath, const std::string& fileName)
{
    std::string name = fileName;
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return CFileName(filePath).GetDirectory() + name;
}

} // namespace

int CItem::Create(const std::string& path, uint32_t fileType, unsigned elementSize, unsigned capacity)
{
    // A geometry without an element header or beyond the slot map would divide by zero or write
    // past the map; it is refused before the file is touched.
    ITEM_GEOMETRY geometry;
    if (!ComputeItemGeometry(capacity, elementSize, geometry))
        return itemOutOfRange;
    const int fd = OpenShared(path, O_RDWR | O_CREAT | O_TRUNC, FileShare::Exclusive);
    if (fd < 0)
        return itemCreateFailed;
    const auto fail = [&](int code) {
        ::close(fd);
        ::unlink(path.c_str());
        return code;
    };

    CCommonFile common;
    common.m_nFileType = fileType;
    common.m_nCallerWord1 = GetCallerWord1();
    common.m_nCallerWord2 = GetCallerWord2();
    if (common.WriteHeader(fd) != 0)
        return fail(itemShortWrite);

    Buffer<ITEM_HEADER> header(static_cast<ITEM_HEADER*>(std::calloc(1, sizeof(ITEM_HEADER))));
    Buffer<unsigned char> page(static_cast<unsigned char*>(std::malloc(geometry.wPageSize)));
    if (!header || !page)
        return fail(itemNoMemory);
    header->wElementSize = static_cast<uint16_t>(elementSize);
    header->wCapacity = static_cast<uint16_t>(capacity);
    header->wPageSize = geometry.wPageSize;
    header->wPageCount = geometry.wPageCount;
    header->wPerPage = geometry.wPerPage;
    header->nChecksum = ItemHeaderChecksum(*header);
    if (!SeekTo(fd, kItemHeaderOffset) || WriteAll(fd, header.get(), kItemHeaderSize) != kItemHeaderSize)
        return fail(itemShortWrite);
    if (!WriteEmptyPages(fd, geometry, elementSize, 0, page.get()))
        return fail(itemShortWrite);
    ::close(fd);
    return itemOk;
}

int CItem::Backup(const std::string& fileName)
{
    if (!m_bOpen)
        return itemNotOpen;
    Refresh();
    const std::string copyPath = BackupPath(m_strFileName, fileName);
    const int copy = OpenShared(copyPath, O_RDWR | O_CREAT, FileShare::DenyNone);
    if (copy < 0)
        return itemCreateFailed;
    const auto finish = [&](int code) {
        ::close(copy);
        return code;
    };

    size_t size = 32767;
    Buffer<unsigned char> buffer;
    for (; size >= 512; size /= 2)
    {
        buffer.reset(static_cast<unsigned char*>(std::malloc(size)));
        if (buffer)
            break;
    }
    if (!buffer || !SeekTo(m_fd, 0) || !SeekTo(copy, 0))
        return finish(itemCreateFailed);
    for (;;)
    {
        const size_t got = ReadAll(m_fd, buffer.get(), size);
        if (got > 0 && WriteAll(copy, buffer.get(), got) != got)
            return finish(itemCreateFailed);
        if (got < size)
            break;
    }

    CCommonFile common;
    if (common.ReadHeader(copy) != 0)
        return finish(itemCreateFailed);
    if (!SeekTo(copy, kItemHeaderOffset))
        return finish(itemSeekFailed);
    ITEM_HEADER copied;
    if (ReadAll(copy, &copied, kItemHeaderSize) != kItemHeaderSize || copied.wCapacity > kItemMaxCapacity)
        return finish(itemCreateFailed);
    return finish(copied.nChangeCounter == m_pHeader->nChangeCounter ? itemOk : itemCreateFailed);
}

int CItem::CopySelectedTo(CItem& other)
{
    if (!m_bOpen || !other.m_bOpen)
        return itemNotOpen;
    if (m_geometryElementSize != other.m_geometryElementSize)
        return itemOutOfRange;
    // The add rewrites the element's header, so it works on a copy, never on this file's memory.
    Buffer<unsigned char> copy(static_cast<unsigned char*>(std::malloc(m_geometryElementSize)));
    if (!copy)
        return itemNoMemory;
    int lastFailure = itemOk;
    const int chosen = m_nChosen;
    for (int position = 0; position < chosen; ++position)
    {
        const ITEM_ELEMENT_HEADER* element = GetSortedElement(position);
        if (!element)
        {
            lastFailure = itemNoMemory;
            continue;
        }
        std::memcpy(copy.get(), element, m_geometryElementSize);
        if (const int code = other.AddElement(reinterpret_cast<ITEM_ELEMENT_HEADER*>(copy.get())))
            lastFailure = code;
    }
    const int refreshed = other.RefreshSelection();
    return lastFailure ? lastFailure : refreshed;
}
