#pragma once

// For the program's start-up until it calls startUpdateCheck (update/UpdateCheck.h) itself.

#include "update/UpdateCheck.h"

struct ThreadUpdate
{
    static void start(platform::WindowHandle window, FetchContext context)
    {
        startUpdateCheck(window, std::move(context));
    }
};
