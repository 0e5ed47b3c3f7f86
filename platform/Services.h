#pragma once

#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/MessageBoxes.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/TrayIcon.h"

#include <memory>

namespace platform {

// The platform services a window uses, injected so that tests can record what happens.
struct Services
{
    std::shared_ptr<Clock> clock;
    std::shared_ptr<Sound> sound;
    std::shared_ptr<Shell> shell;
    std::shared_ptr<TrayIcon> trayIcon;
    std::shared_ptr<MessageBoxes> messageBoxes;
    // Every page fetch of the windows' workers goes through this one.
    std::shared_ptr<HttpFetcher> fetcher;

    // The real ones; needs a QApplication.
    static Services production();
};

} // namespace platform
