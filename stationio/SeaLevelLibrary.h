#pragma once

#include <cstdint>
#include <mutex>
#include <string>

// The SeaLevel digital input/output library: a shared library found by the loader, of which only
// three entry points are used. Each returns 0 for success.
class CSeaLevelLibrary
{
public:
    static constexpr const char* kDefaultName = "libSeaIo32.so";

    explicit CSeaLevelLibrary(std::string name = kDefaultName) : m_strName(std::move(name)) {}
    ~CSeaLevelLibrary();
    CSeaLevelLibrary(const CSeaLevelLibrary&) = delete;
    CSeaLevelLibrary& operator=(const CSeaLevelLibrary&) = delete;

    // Loads the library and finds its entry points, unless done before; false when either fails.
    bool Load();
    int OpenDevice(uint16_t nDevice, void** pHandle);
    int ReadAllInputs(void* hDevice, uint8_t* buffer, uint32_t* pSize);
    int WriteBit(void* hDevice, uint32_t nBit, int nState);

private:
    using OpenDeviceFn = int (*)(uint16_t, void**);
    using ReadAllInputsFn = int (*)(void*, uint8_t*, uint32_t*);
    using WriteBitFn = int (*)(void*, uint32_t, int, int);

    std::string m_strName;
    std::mutex m_lock;
    void* m_hLibrary = nullptr;
    OpenDeviceFn m_openDevice = nullptr;
    ReadAllInputsFn m_readAllInputs = nullptr;
    WriteBitFn m_writeBit = nullptr;
};
