#pragma once

#include <string>

struct SalesSettings;

// What the phone dialer hands to the line for each of its four buttons.
namespace SalesDialString
{

enum class Button
{
    asIs,             // "&Dial as is"
    withoutAreaCode,  // "Dial &without Area Code"
    onePlusNoArea,    // "Dial &1+ No Area Code"
    onePlusAreaCode,  // "Dial 1+ Area Code"
};

// A number as the call-entry screen shows it ("555-123-4567"), cut into its three parts.
struct Parts
{
    std::string area;
    std::string exchange;
    std::string line;
};
Parts Split(const std::string& phone);
// What the number box first shows: exchange and line alone when the area code's third
// character is "D".
std::string NumberToShow(const Parts& parts);

// The dial string of a button: from the number's parts when the box still holds the number as
// given, otherwise from the text typed; with the prefix and the button's suffix when they are in
// use.
std::string Build(Button button, const SalesSettings& settings, const std::string& phone, const std::string& typed);
// The most of the number box a button reads.
size_t TypedLimit(Button button);

// "AUTODIALER" starts with "YES" in any case.
bool IsAutoDialOn(const std::string& autoDialer);

} // namespace SalesDialString
