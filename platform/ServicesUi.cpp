/*
 * Builds the production Services bundle, filling each member with its real implementation, from
 * the system clock to the HTTP fetcher.
 */
#include "platform/Services.h"

namespace platform {

Services Services::production()
{
    Services services;
    services.clock = std::make_shared<SystemClock>();
    services.sound = createMediaSound();
    services.shell = createDesktopShell();
    services.trayIcon = createSystemTrayIcon();
    services.messageBoxes = createQtMessageBoxes();
    services.fetcher = defaultHttpFetcher();
    return services;
}

} // namespace platform
