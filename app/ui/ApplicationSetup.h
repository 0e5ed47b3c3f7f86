#pragma once

// How the program sets up its application object before its first window, and its main
// window as it runs it.

#include "app/ui/MainWindow.h"

namespace platform {
class CancelGroup;
}

void setUpApplication();

// The main window's setup as the program runs it: the real services, the data files, the
// update check, whose fetch carries a token of `updateCheck`, and the update window.
MainWindowSetup programWindowSetup(platform::CancelGroup &updateCheck);
