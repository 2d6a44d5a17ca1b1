#pragma once

#include <QEvent>

#include <cstdint>
#include <optional>

class QObject;

// Messages between the program's windows, with the numbers the frames and the main frame agree
// on (the application message base 0x8000 plus an offset).
constexpr uint32_t WM_APP_BASE = 0x8000;
constexpr uint32_t WM_FULLSCREEN_ON = 0x8032;  // to every window when the main window goes full screen
constexpr uint32_t WM_FULLSCREEN_OFF = 0x8033; // and when it comes back
constexpr uint32_t WM_REARRANGE = 0x8035;      // a frame moved or came to the front: arrange again
// To a notepad's view from the windows of other areas.
constexpr uint32_t WM_NOTEPAD_PASTE = 0x800B;           // insert the clipboard's text at the selection
constexpr uint32_t WM_NOTEPAD_INSERT_CUE = 0x800C;      // wParam: const std::string* path of an audio file
constexpr uint32_t WM_NOTEPAD_INSERT_CUE_LINE = 0x800D; // wParam: const std::string* path
constexpr uint32_t WM_CHANNEL_INPUT = 0x803C;           // wParam: 1-based input, lParam: its new state

// One such message as a Qt event; the receiver reads the number and its two parameters.
class CAppMessageEvent : public QEvent
{
public:
    static QEvent::Type EventType();

    CAppMessageEvent(uint32_t message, intptr_t wParam, intptr_t lParam);

    uint32_t m_message;
    intptr_t m_wParam;
    intptr_t m_lParam;
};

// Queued for the receiver's next turn of the event loop.
void PostAppMessage(QObject* pReceiver, uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0);
// Delivered at once.
void SendAppMessage(QObject* pReceiver, uint32_t message, intptr_t wParam = 0, intptr_t lParam = 0);

// A station input's change as a WM_CHANNEL_INPUT message carries it.
struct CHANNEL_INPUT
{
    int nInput = 0; // from one
    int nState = 0;
};
// The input change the event carries; none when it is another event or message.
std::optional<CHANNEL_INPUT> ChannelInputOf(const QEvent* pEvent);
