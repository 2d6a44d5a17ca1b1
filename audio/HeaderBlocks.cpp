#include "audio/HeaderBlocks.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace
{
constexpr size_t kHugePageSize = size_t(2) << 20;
constexpr size_t kLineSize = 64;

size_t RoundUp(size_t bytes, size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

// Whole cache lines, an odd number of them: blocks laid side by side in one physical stretch
// then spread over all the sets of the processor's caches instead of crowding a few.
size_t BlockSizeFor(size_t bytes)
{
    const size_t lines = RoundUp(bytes, kLineSize) / kLineSize;
    return (lines | 1) * kLineSize;
}

// Whole huge pages, aligned to their size so that the system may map each as one and a block
// finds its chunk from its own address.
void* MapHugePages(size_t bytes)
{
    const size_t length = RoundUp(bytes, kHugePageSize);
    void* mapped = ::mmap(nullptr, length + kHugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = RoundUp(start, kHugePageSize);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const uintptr_t end = aligned + length, mappedEnd = start + length + kHugePageSize; mappedEnd > end)
        ::munmap(reinterpret_cast<void*>(end), mappedEnd - end);
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

// Blocks of the first size asked for, carved in order from pieces ("chunks") whose first line
// keeps their count and free blocks. A chunk whose blocks are all free is offered back to the
// system and carved again from its start, so that the headers of a new scan lie in order rather
// than scattered over the holes that a dropped cache left.
class CBlockPool
{
public:
    void* Allocate(size_t bytes)
    {
        const std::lock_guard lock(m_mutex);
        if (m_nBlockSize == 0 && BlockSizeFor(bytes) <= kHugePageSize - kLineSize)
            m_nBlockSize = BlockSizeFor(bytes);
        if (BlockSizeFor(bytes) != m_nBlockSize)
            return nullptr;
        tagChunk* chunk = m_pPartial ? m_pPartial : m_pCarving;
        if (chunk && chunk->pFree)
        {
            tagFreeBlock* block = chunk->pFree;
            chunk->pFree = block->pNext;
            ++chunk->nUsed;
            if (!chunk->pFree)
                Unlink(chunk);
            return block;
        }
        // A full chunk left behind joins the others once one of its blocks is freed.
        if (!m_pCarving || m_pCarving->nCarved + m_nBlockSize > kHugePageSize)
        {
            void* memory = nullptr;
            if (!m_empty.empty())
            {
                memory = m_empty.back();
                m_empty.pop_back();
            }
            m_pCarving = new (memory ? memory : MapHugePages(kHugePageSize)) tagChunk;
            m_pCarving->nCarved = kLineSize;
        }
        char* block = reinterpret_cast<char*>(m_pCarving) + m_pCarving->nCarved;
        m_pCarving->nCarved += m_nBlockSize;
        ++m_pCarving->nUsed;
        return block;
    }

    bool Free(void* memory, size_t bytes)
    {
        const std::lock_guard lock(m_mutex);
        if (m_nBlockSize == 0 || BlockSizeFor(bytes) != m_nBlockSize)
            return false;
        auto* chunk = reinterpret_cast<tagChunk*>(reinterpret_cast<uintptr_t>(memory) & ~(kHugePageSize - 1));
        if (--chunk->nUsed == 0)
        {
            if (chunk->pFree)
                Unlink(chunk);
            if (chunk == m_pCarving)
            {
                // Carved again from its start.
                chunk->pFree = nullptr;
                chunk->nCarved = kLineSize;
                return true;
            }
            // The system may take the memory back when it runs short; until then the chunk is
            // carved again without a page being faulted in. Nothing in it is to be read again.
            try
            {
                m_empty.push_back(chunk);
            }
            catch (const std::bad_alloc&)
            {
                ::munmap(chunk, kHugePageSize);
                return true;
            }
            ::madvise(chunk, kHugePageSize, MADV_FREE);
            return true;
        }
        auto* block = new (memory) tagFreeBlock{chunk->pFree};
        if (!chunk->pFree)
            Link(chunk);
        chunk->pFree = block;
        return true;
    }

private:
    struct tagFreeBlock
    {
        tagFreeBlock* pNext;
    };
    struct tagChunk
    {
        size_t nUsed = 0;
        size_t nCarved = 0;
        tagFreeBlock* pFree = nullptr;
        // The chunks with free blocks, other than the one being carved.
        tagChunk* pPrev = nullptr;
        tagChunk* pNext = nullptr;
    };
    static_assert(sizeof(tagChunk) <= kLineSize);

    void Link(tagChunk* chunk)
    {
        if (chunk == m_pCarving)
            return;
        chunk->pPrev = nullptr;
        chunk->pNext = m_pPartial;
        if (m_pPartial)
            m_pPartial->pPrev = chunk;
        m_pPartial = chunk;
    }
    void Unlink(tagChunk* chunk)
    {
        if (chunk == m_pCarving)
            return;
        (chunk->pPrev ? chunk->pPrev->pNext : m_pPartial) = chunk->pNext;
        if (chunk->pNext)
            chunk->pNext->pPrev = chunk->pPrev;
        chunk->pPrev = chunk->pNext = nullptr;
    }

    std::mutex m_mutex;
    size_t m_nBlockSize = 0;
    tagChunk* m_pCarving = nullptr;
    tagChunk* m_pPartial = nullptr;
    // Chunks whose blocks are all free, kept for carving: a scan that lets thousands of headers
    // go is followed by one that makes as many.
    std::vector<void*> m_empty;
};

CBlockPool& Blocks()
{
    // Never destroyed: a header may be let go of after the program's statics.
    static CBlockPool* const pool = new CBlockPool;
    return *pool;
}

template <class T>
struct CHeaderBlockAllocator
{
    using value_type = T;
    CHeaderBlockAllocator() = default;
    template <class U>
    CHeaderBlockAllocator(const CHeaderBlockAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (void* block = Blocks().Allocate(n * sizeof(T)))
            return static_cast<T*>(block);
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (!Blocks().Free(p, n * sizeof(T)))
            ::operator delete(p);
    }
    template <class U>
    bool operator==(const CHeaderBlockAllocator<U>&) const noexcept
    {
        return true;
    }
};
} // namespace

std::shared_ptr<CAudioFileHeader> MakeCachedHeader()
{
    return std::allocate_shared<CAudioFileHeader>(CHeaderBlockAllocator<CAudioFileHeader>());
}
