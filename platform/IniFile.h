#pragma once

#include <QString>

namespace platform {

// An INI file read and written one key at a time, as the Windows profile functions do:
// sections and keys match without regard to letter case, a write changes only its own
// key and keeps every other line, a value is read back up to 2047 characters, and the
// file is replaced atomically (a temporary file renamed into place, mode 0600).
// Every call reads the file anew; nothing is cached between calls.
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // A value that is not a whole number (decimal, or hexadecimal behind "0x" or "$") gives the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;

    // Raises platform::Error("Unable to write to <file>") when the file cannot be written.
    // Carriage returns and line feeds in the value are removed (they would create lines).
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);

private:
    QString m_fileName;
};

} // namespace platform
