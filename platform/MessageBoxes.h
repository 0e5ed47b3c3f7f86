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
};

std::unique_ptr<MessageBoxes> createQtMessageBoxes();

} // namespace platform
