#pragma once

class CQVApp;

// Fills the application's program hooks through which the shell starts the program's wiring and
// reaches the areas' windows it does not know: the automation wiring, the play and video lines'
// settings, the three-deck player's remote inputs, the ingest progress, RDS status and channel
// display windows.
void ConnectShellToProgram(CQVApp& app);
