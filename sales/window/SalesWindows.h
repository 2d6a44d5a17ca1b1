#pragma once

// Registers the Sales window's classes by name, for the program's template.
void RegisterSalesWindows();
