/*
 * Implements the recording fakes: each records what it was asked into public lists that a test
 * reads back. FakeServices hands the same shared objects to a window as platform::Services. The
 * PrintTo overloads let gtest show balloons and message-box entries in failure messages.
 */
#include "tests/support/Fakes.h"

#include "tests/support/Printers.h"

FakeClock::FakeClock()
    : m_now(QDate(2011, 8, 19), QTime(10, 30))
{ }

bool RecordingShell::openUrl(const QString &url)
{
    // Each URL lands in exactly one list, chosen by the same web-address test that decides the
    // return value.
    const bool accepted = platform::isWebAddress(url);
    (accepted ? opened : refused).append(url);
    return accepted;
}

void PrintTo(const Balloon &balloon, std::ostream *os)
{
    *os << "Balloon{";
    PrintTo(balloon.title, os);
    *os << ", ";
    PrintTo(balloon.text, os);
    *os << '}';
}

void RecordingTrayIcon::show(const QString &tip, QMenu *contextMenu)
{
    shown = true;
    toolTip = tip;
    menu = contextMenu;
}

void RecordingTrayIcon::hide()
{
    // Hiding drops the menu pointer but keeps the last tool tip.
    shown = false;
    menu = nullptr;
}

void RecordingTrayIcon::showMessage(const QString &title, const QString &text)
{
    balloons.append({ title, text });
}

void PrintTo(const MessageBoxEntry &entry, std::ostream *os)
{
    *os << (entry.kind == MessageBoxKind::Error ? "error(" : "information(");
    // The title is printed only for titled boxes; untitled ones carry an empty title.
    if (!entry.title.isEmpty()) {
        PrintTo(entry.title, os);
        *os << ", ";
    }
    PrintTo(entry.text, os);
    *os << ')';
}

void RecordingMessageBoxes::information(QWidget *, const QString &text)
{
    shown.append({ MessageBoxKind::Information, text });
}

void RecordingMessageBoxes::error(QWidget *, const QString &text)
{
    shown.append({ MessageBoxKind::Error, text });
}

void RecordingMessageBoxes::titled(QWidget *, Kind kind, const QString &title, const QString &text)
{
    shown.append(
        { kind == Kind::Error ? MessageBoxKind::Error : MessageBoxKind::Information, text, title });
}

platform::Services FakeServices::services() const
{
    // Passes the same shared objects, so whatever the window records shows up in the test's fakes.
    return { clock, sound, shell, trayIcon, messageBoxes, fetcher };
}
