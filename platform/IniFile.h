#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace platform {

// The text of an INI file, read and changed in memory with the rules of the Windows
// profile functions: sections and keys match without regard to letter case, blanks and
// tabs around names and values do not count, a write changes only its own key and keeps
// every other line byte for byte, and a value is read back up to 2047 characters (one
// fewer when the 2047th would split a surrogate pair).
class IniDocument
{
public:
    IniDocument() = default;
    explicit IniDocument(const QByteArray &bytes);

    QString readString(
        const QString &section, const QString &key, const QString &defaultValue) const;
    // A value that is not a whole number (decimal, or hexadecimal behind "0x" or "$") gives the
    // default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;

    // Carriage returns and line feeds in the value are removed (they would create lines).
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

    QByteArray toBytes() const;

private:
    // Raw lines without "\n"; a CRLF line keeps its "\r".
    QList<QByteArray> m_lines;
    bool m_endsWithNewline = false;
};

// An INI file read and written one key at a time, as the Windows profile functions do
// (see IniDocument), or changed in one step with edit(). The file is replaced atomically
// (a temporary file renamed into place, mode 0600). Every call reads the file anew;
// nothing is cached between calls. Only a regular file of the user's is read (see
// readOwnFile()); anything else in its place reads as empty and is replaced by a write.
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }

    // The file as it is now; a missing, refused or unreadable file reads as empty.
    IniDocument load() const;
    QString readString(
        const QString &section, const QString &key, const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;

    // Reads the file once, applies `change` and replaces the file once. Raises
    // platform::Error("Unable to write to <file>") when the file cannot be read or written;
    // the file then stays as it was. An exception from `change` leaves the file untouched.
    void edit(const std::function<void(IniDocument &)> &change);
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

private:
    QString m_fileName;
};

} // namespace platform
