#include "shell/app/CQVApp.h"

// The one application object.
CQVApp theApp;
