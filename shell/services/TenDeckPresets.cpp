/*
 * Moves the ten-deck presets between memory and the live assist settings file, one section per
 * preset, such as "10Deck Preset0" for the first. A preset's name decides whether it exists:
 * without one, loading stops after the name and saving passes the preset over. The settings file's
 * path must be set before loading or saving.
 */
#include "shell/app/CQVApp.h"

#include <fmt/printf.h>

namespace
{

std::string PresetSection(int n)
{
    return fmt::sprintf("10Deck Preset%d", n);
}

} // namespace

void CQVAppShellData::LoadTenDeckPreset(int n)
{
    if (n < 0 || n >= kTenDeckPresets)
        return;
    CIniCache& store = App().m_iniCache;
    const std::string section = PresetSection(n);
    TenDeckPreset& preset = m_tenDeckPresets[static_cast<size_t>(n)];
    // Starting from a blank preset keeps buttons of an earlier load from surviving when the
    // section has no name.
    preset = TenDeckPreset();
    preset.strName = store.GetStringFromFile(section, "PresetName", "", App().m_strLiveAssistIni, false);
    if (preset.strName.empty())
        return;
    for (int i = 0; i < kTenDeckPresetButtons; ++i)
    {
        preset.buttons[static_cast<size_t>(i)] =
            store.GetStringFromFile(section, fmt::sprintf("Button%d", i), "", App().m_strLiveAssistIni, false);
        preset.rotationNames[static_cast<size_t>(i)] = store.GetStringFromFile(
            section, fmt::sprintf("ButtonRotationName%d", i), "", App().m_strLiveAssistIni, false);
    }
}

void CQVAppShellData::LoadTenDeckPresets()
{
    const size_t slash = App().m_strLiveAssistIni.find_last_of("/\\");
    // The cut keeps the slash, so only the folder part is created; a bare file name needs no
    // folder.
    if (slash != std::string::npos)
        App().m_fileAccess.CreateDirectoryPath(App().m_strLiveAssistIni.substr(0, slash + 1));
    for (int n = 0; n < kTenDeckPresets; ++n)
        LoadTenDeckPreset(n);
    // Named after the loop, since loading would reset it. With a name, the first preset is also
    // written by the next save.
    if (m_tenDeckPresets[0].strName.empty())
        m_tenDeckPresets[0].strName = "Presets1";
}

void CQVAppShellData::SaveTenDeckPresets()
{
    CIniCache& store = App().m_iniCache;
    for (int n = 0; n < kTenDeckPresets; ++n)
    {
        const TenDeckPreset& preset = m_tenDeckPresets[static_cast<size_t>(n)];
        // The section of an unnamed preset is left in the file as it stands.
        if (preset.strName.empty())
            continue;
        const std::string section = PresetSection(n);
        store.PutStringFromFile(section, "PresetName", preset.strName, App().m_strLiveAssistIni);
        for (int i = 0; i < kTenDeckPresetButtons; ++i)
        {
            store.PutStringFromFile(section, fmt::sprintf("Button%d", i), preset.buttons[static_cast<size_t>(i)],
                                    App().m_strLiveAssistIni);
            store.PutStringFromFile(section, fmt::sprintf("ButtonRotationName%d", i),
                                    preset.rotationNames[static_cast<size_t>(i)], App().m_strLiveAssistIni);
        }
    }
}
