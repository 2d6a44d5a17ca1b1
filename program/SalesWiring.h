#pragma once

class CQVApp;

// What the Sales windows copy from the application when each opens, the program-wide values they
// keep, and their message boxes and help; the sales links are connected with them.
void ConnectSalesWindows(CQVApp& app);
