#include "platform/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {

// Hands web addresses to the desktop's default browser.
class DesktopShell final : public Shell
{
public:
    bool openUrl(const QString &url) override
    {
        if (!isWebAddress(url))
            return false;
        return QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
    }
};

} // namespace

std::unique_ptr<Shell> createDesktopShell()
{
    return std::make_unique<DesktopShell>();
}

} // namespace platform
