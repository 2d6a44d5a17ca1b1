#pragma once

#include <map>

class CQVAppPrograms;
class QAction;
class QObject;

// The program commands as actions for the main frame's menus (resource 128, or 434 in the TV
// mode), toolbar and accelerators: each with its menu text and keys, running its command on the
// application. Keyed by command id; the main frame lays them out.
std::map<int, QAction*> CreateProgramActions(QObject* pParent, CQVAppPrograms& app, bool bTVMode);
