/*
 * Builds the dialer with a modem behind it only when the configured COM port is in range and
 * opens; otherwise the backend stays null.
 */
#include "shell/services/TelephoneDialer.h"

#include "shell/app/CQVApp.h"
#include "stationio/CAtModemLineBackend.h"
#include "stationio/CTapiConnection.h"

namespace
{

constexpr int kModemBaud = 9600;

} // namespace

std::unique_ptr<CTapiConnection> MakeTelephoneDialer(CQVApp& app)
{
    const int comNumber = app.m_iniCache.GetSystemInt(kTelephoneSection, kModemComPortKey, 0, false);
    std::unique_ptr<LineBackend> backend;
    if (comNumber > 0 && comNumber <= CComPortPool::kMaxComNumber &&
        app.m_comPorts.OpenShared(comNumber, kModemBaud, kParityNone, kOneStopBit, 8))
        backend = std::make_unique<CAtModemLineBackend>(app.m_comPorts.GetPort(comNumber));
    auto dialer = std::make_unique<CTapiConnection>(std::move(backend));
    // Both callbacks hold the application by reference, so it must outlive the dialer. The hook is
    // looked up at each call, so it may be set later.
    dialer->MessageBox = [&app](const std::string& text) {
        if (app.m_uiHooks.MessageBox)
            app.m_uiHooks.MessageBox(text);
    };
    dialer->DebugOutput = [&app](const std::string& text) { app.WriteTraceLog(text); };
    return dialer;
}
