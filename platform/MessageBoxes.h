#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace platform {

// Modal message boxes with an OK button, captioned with the application title.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual void information(QWidget *parent, const QString &text) = 0;
    // The program's error box: what a failed handler shows.
    virtual void error(QWidget *parent, const QString &text) = 0;

    enum class Kind { Information, Error };
    // A box captioned with `title` instead of the application title. Implementations that
    // know no captions show the plain box of that kind.
    virtual void titled(QWidget *parent, Kind kind, const QString &title, const QString &text)
    {
        Q_UNUSED(title);
        kind == Kind::Error ? error(parent, text) : information(parent, text);
    }
};

std::unique_ptr<MessageBoxes> createQtMessageBoxes();

} // namespace platform
