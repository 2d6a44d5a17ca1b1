/*
 * Allocates all 1000 presets up front and reaches the whole application object.
 */
#include "shell/app/CQVApp.h"

CQVAppShellData::CQVAppShellData() : m_tenDeckPresets(kTenDeckPresets) {}

CQVAppShellData::~CQVAppShellData() = default;

CQVApp& CQVAppShellData::App()
{
    return static_cast<CQVApp&>(*this);
}
