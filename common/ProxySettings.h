#pragma once

// The proxy the program's page fetches go through, as the network settings window sets it.

#include <QString>
#include <mutex>

struct ProxySettings
{
    qint32 type = 0; // 0 no proxy, 1 HTTP proxy
    QString address;
    QString port; // as typed: text
    QString user;
    QString password;

    friend bool operator==(const ProxySettings &, const ProxySettings &) = default;
};

// Replaced as one whole on the GUI thread; every reader takes one consistent copy.
class ProxySettingsHolder
{
public:
    ProxySettings get() const
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }
    void set(ProxySettings value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }

private:
    mutable std::mutex m_mutex;
    ProxySettings m_value;
};

// The proxy settings in force.
extern ProxySettingsHolder proxyInForce;
