#pragma once

class CQVApp;

// The groups of keys that CQVApp::LoadUserSettings reads, in the files that hold them. Each runs
// at its own step of the loader and fills fields of CQVAppUserSettings.

// CQVAppUserSettings.cpp: files in effect, shell keys and window buttons.
void SelectSettingsFiles(CQVApp& app);
void ReadShellKeys(CQVApp& app);
void ReadWindowButtons(CQVApp& app);

// CQVAppLockDown.cpp: the lock-down copies and the window layout.
void LockDownUserSettings(CQVApp& app);
void ReadWindowLayout(CQVApp& app);

// CQVAppStationKeys.cpp.
void ReadSalesPermissions(CQVApp& app);
void ReadTempAudioKeys(CQVApp& app);
void ReadSerialUnitKeys(CQVApp& app);
void ReadRecordingKeys(CQVApp& app);
void ReadAutomationKeys(CQVApp& app);
void ReadAudioDeviceNames(CQVApp& app);
void ReadInputPanels(CQVApp& app);
void ReadNewsroomProvider(CQVApp& app);
