#pragma once

#include <string>
#include <vector>

// Device numbers and names as the device layer lists them; 99 is no device ("None").
// The name of device n, "None" for no device or a number past the list.
std::string DeviceNameAt(const std::vector<std::string>& names, int n);
// An output device by name, blanks around it ignored; 99 for "None" or a name not listed.
int FindOutputDeviceIn(const std::vector<std::string>& names, const std::string& name);
// An input device by its exact name; 99 for "None" or a name not listed.
int FindInputDeviceIn(const std::vector<std::string>& names, const std::string& name);
