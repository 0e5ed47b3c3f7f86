#pragma once

// For the program's start-up until it includes update/ui/UpdateWindow.h itself.

#include "update/ui/UpdateWindow.h"
