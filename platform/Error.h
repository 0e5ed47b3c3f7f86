#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace platform {

// The one exception type the program raises: carries a user-readable message.
class Error : public std::exception
{
public:
    explicit Error(QString message)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {
    }

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that does not read as the number, date or moment it should be.
class ConvertError : public Error
{
public:
    using Error::Error;
};

} // namespace platform
