/*
 * Loads the digital input/output library at run time and forwards three calls to it through
 * function pointers. Load must have returned true before the other methods reach the library;
 * until then they return kNotLoaded, which is nonzero and so reads as failure.
 */
#include "stationio/SeaLevelLibrary.h"

#include <dlfcn.h>

namespace
{
constexpr int kNotLoaded = -1;
}

CSeaLevelLibrary::~CSeaLevelLibrary()
{
    if (m_hLibrary)
        ::dlclose(m_hLibrary);
}

bool CSeaLevelLibrary::Load()
{
    std::lock_guard lock(m_lock);
    if (m_hLibrary)
        return true;
    void* hLibrary = ::dlopen(m_strName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!hLibrary)
        return false;
    m_openDevice = reinterpret_cast<OpenDeviceFn>(::dlsym(hLibrary, "SeaIo_OpenDevice"));
    m_readAllInputs = reinterpret_cast<ReadAllInputsFn>(::dlsym(hLibrary, "SeaIo_ReadAllInputs"));
    m_writeBit = reinterpret_cast<WriteBitFn>(::dlsym(hLibrary, "SeaIo_WriteBit"));
    // The entry points are all required. The handle is stored only after this check, so a failed
    // load can be tried again.
    if (!m_openDevice || !m_readAllInputs || !m_writeBit)
    {
        ::dlclose(hLibrary);
        return false;
    }
    m_hLibrary = hLibrary;
    return true;
}

int CSeaLevelLibrary::OpenDevice(uint16_t nDevice, void** pHandle)
{
    return m_hLibrary ? m_openDevice(nDevice, pHandle) : kNotLoaded;
}

int CSeaLevelLibrary::ReadAllInputs(void* hDevice, uint8_t* buffer, uint32_t* pSize)
{
    return m_hLibrary ? m_readAllInputs(hDevice, buffer, pSize) : kNotLoaded;
}

int CSeaLevelLibrary::WriteBit(void* hDevice, uint32_t nBit, int nState)
{
    return m_hLibrary ? m_writeBit(hDevice, nBit, nState, 0) : kNotLoaded;
}
