// The station's wire values, from section "Wires" of the system settings file.
#include "shell/app/CQVApp.h"

namespace
{

constexpr int kDefaultRingSize = 1024;

} // namespace

void CQVApp::LoadWireSettings()
{
    // Both are 16-bit values; a ring needs at least one slot and the index's "no slot" mark is
    // 0xFFFF, so a size outside 1-65535 takes the default.
    const int nRingSize = m_iniCache.GetSystemInt("Wires", "Ring Size", kDefaultRingSize, true);
    m_nWireRingSize = static_cast<uint16_t>(nRingSize >= 1 && nRingSize <= 0xFFFF ? nRingSize : kDefaultRingSize);
    m_nWireShareMode = static_cast<uint16_t>(m_iniCache.GetSystemInt("Wires", "Share Mode", 0, true));
}
