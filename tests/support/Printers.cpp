/*
 * GoogleTest printers for Qt text types. A QString prints as its UTF-8 text in quotes, and a
 * QByteArray as its size and then printable ASCII, with other bytes and backslashes shown as \xNN.
 * A QStringList prints as bracketed, comma-separated quoted strings.
 */
#include "tests/support/Printers.h"

QT_BEGIN_NAMESPACE
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << "bytes(" << b.size() << ") \"";
    for (char c : b) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7f && c != '\\')
            *os << c;
        else
            *os << "\\x" << "0123456789abcdef"[u >> 4] << "0123456789abcdef"[u & 15];
    }
    *os << '"';
}

void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < l.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(l[i], os);
    }
    *os << ']';
}
QT_END_NAMESPACE
