#pragma once

// Recording stand-ins for the platform services, so that tests see what a window asked for.

#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "platform/TrayIcon.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

// A clock that shows the moment it was set to.
class FakeClock final : public platform::Clock
{
public:
    // 2011-08-19 10:30:00 unless set otherwise.
    FakeClock();
    explicit FakeClock(QDateTime now)
        : m_now(std::move(now))
    { }

    QDateTime now() const override { return m_now; }
    void setNow(QDateTime now) { m_now = std::move(now); }

private:
    QDateTime m_now;
};

class RecordingSound final : public platform::Sound
{
public:
    void play(const QString &fileName) override { played.append(fileName); }

    QStringList played;
};

// Records what it was asked to open; like the real shell it accepts only web addresses.
class RecordingShell final : public platform::Shell
{
public:
    bool openUrl(const QString &url) override;

    QStringList opened; // handed to the browser
    QStringList refused; // not web addresses, not handed on
};

struct Balloon
{
    QString title;
    QString text;
    friend bool operator==(const Balloon &, const Balloon &) = default;
};
void PrintTo(const Balloon &balloon, std::ostream *os);

// Records the icon, its menu and its balloons. `available` stands for the notification
// area: set it to false for a desktop without one.
class RecordingTrayIcon final : public platform::TrayIcon
{
public:
    bool isAvailable() const override { return available; }
    void show(const QString &tip, QMenu *contextMenu) override;
    void hide() override;
    void showMessage(const QString &title, const QString &text) override;

    bool available = true;
    bool shown = false;
    QString toolTip;
    QMenu *menu = nullptr;
    QList<Balloon> balloons;
};

enum class MessageBoxKind { Information, Error };

struct MessageBoxEntry
{
    MessageBoxKind kind = MessageBoxKind::Information;
    QString text;
    QString title = {}; // empty for a box captioned with the application title
    friend bool operator==(const MessageBoxEntry &, const MessageBoxEntry &) = default;
};
void PrintTo(const MessageBoxEntry &entry, std::ostream *os);

// Records each box and returns at once, as if the user had pressed OK.
class RecordingMessageBoxes final : public platform::MessageBoxes
{
public:
    void information(QWidget *parent, const QString &text) override;
    void error(QWidget *parent, const QString &text) override;
    void titled(QWidget *parent, Kind kind, const QString &title, const QString &text) override;

    QList<MessageBoxEntry> shown;
};

// The fakes a test reads back, and the services made of them that a window is given.
struct FakeServices
{
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<RecordingSound> sound = std::make_shared<RecordingSound>();
    std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
    std::shared_ptr<RecordingTrayIcon> trayIcon = std::make_shared<RecordingTrayIcon>();
    std::shared_ptr<RecordingMessageBoxes> messageBoxes = std::make_shared<RecordingMessageBoxes>();
    // Real fetches by default: tests point the sites at the fixture server.
    std::shared_ptr<platform::HttpFetcher> fetcher = platform::defaultHttpFetcher();

    platform::Services services() const;
};
