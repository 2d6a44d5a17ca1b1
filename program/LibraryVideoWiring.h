#pragma once

// The library's file chooser and metadata editor open the video segment dialog: a picker on the
// chosen file's header, and an editor on the header the metadata editor holds.
void ConnectLibraryToVideoWindows();
