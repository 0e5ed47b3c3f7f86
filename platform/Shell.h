#pragma once

#include <QString>

#include <memory>

namespace platform {

// Opens a web page in the user's default browser. Only http and https addresses are
// handed on; anything else is refused (returns false).
class Shell
{
public:
    virtual ~Shell() = default;
    virtual bool openUrl(const QString &url) = 0;
};

// True for an absolute http:// or https:// address with a host.
bool isWebAddress(const QString &url);

std::unique_ptr<Shell> createDesktopShell();

} // namespace platform
