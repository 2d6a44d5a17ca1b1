#pragma once

#include <memory>

class CQVApp;
class CTapiConnection;

// The system settings key that names the COM number of the modem the dialer calls through; a
// missing key or 0 means the computer has no telephone line.
constexpr const char* kTelephoneSection = "Telephone";
constexpr const char* kModemComPortKey = "Modem COM Port";

// The telephone dialer for a window that places calls (the sales dialer): over the modem's
// shared serial port when one is set, without line devices otherwise. Its boxes are the
// program's own.
std::unique_ptr<CTapiConnection> MakeTelephoneDialer(CQVApp& app);
