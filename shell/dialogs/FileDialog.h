#pragma once

#include <string>

// The platform's open or save dialog for the engine's and the command lines' editors: the
// program's filter text ("Name (*.ext)|*.ext||"), the folder and a name to start from; on OK (true)
// the path chosen.
bool RunFileDialog(bool bSave, const std::string& title, const std::string& filter, const std::string& folder,
                   std::string& path);
// The folder a file dialog opens on, as this system writes it: the folder when it is here, else
// the station's files folder, made when missing (never the folder the program was started in).
std::string FileDialogFolder(const std::string& folder);
