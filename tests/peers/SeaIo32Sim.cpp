// A simulated SeaLevel digital I/O library for the tests: the same three entry points over bits
// held in memory, which the test sets and reads through the SeaIoSim_ calls.
#include <cstdint>
#include <cstring>
#include <mutex>

namespace
{
std::mutex g_lock;
uint8_t g_inputs[8] = {};
uint8_t g_outputs[8] = {};
int g_firstDevice = 2; // devices below this one do not open
int g_handle = 0;
} // namespace

extern "C" {

int SeaIo_OpenDevice(uint16_t device, void** handle)
{
    if (device < g_firstDevice)
        return -1;
    *handle = &g_handle;
    return 0;
}

int SeaIo_ReadAllInputs(void* handle, uint8_t* buffer, uint32_t* size)
{
    if (handle != &g_handle || *size < sizeof g_inputs)
        return -1;
    std::lock_guard lock(g_lock);
    std::memcpy(buffer, g_inputs, sizeof g_inputs);
    *size = sizeof g_inputs;
    return 0;
}

int SeaIo_WriteBit(void* handle, uint32_t bit, int state, int)
{
    if (handle != &g_handle || bit >= 64)
        return -1;
    std::lock_guard lock(g_lock);
    if (state)
        g_outputs[bit / 8] = static_cast<uint8_t>(g_outputs[bit / 8] | (1u << (bit % 8)));
    else
        g_outputs[bit / 8] = static_cast<uint8_t>(g_outputs[bit / 8] & ~(1u << (bit % 8)));
    return 0;
}

void SeaIoSim_SetInputBit(uint32_t bit, int state)
{
    std::lock_guard lock(g_lock);
    if (state)
        g_inputs[bit / 8] = static_cast<uint8_t>(g_inputs[bit / 8] | (1u << (bit % 8)));
    else
        g_inputs[bit / 8] = static_cast<uint8_t>(g_inputs[bit / 8] & ~(1u << (bit % 8)));
}

int SeaIoSim_GetOutputBit(uint32_t bit)
{
    std::lock_guard lock(g_lock);
    return (g_outputs[bit / 8] >> (bit % 8)) & 1;
}

} // extern "C"
