// The INI reader and writer over a file made from the input: whatever the file holds, a
// written key reads back, and a write changes no other key. Pieces: the file, the value
// (UTF-8), the section name and the key name (other bytes than letters and digits
// mapped to them, as the program's own names are).

#include "fuzz/FuzzInput.h"
#include "platform/IniFile.h"

#include <QFile>

namespace {

QString nameFrom(QByteArrayView bytes, const QString &fallback)
{
    static constexpr char alphabet[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
    QString name;
    for (const char c : bytes.first(std::min<qsizetype>(bytes.size(), 12))) {
        const bool alnum
            = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        name.append(QLatin1Char(alnum ? c : alphabet[uchar(c) % (sizeof(alphabet) - 1)]));
    }
    return name.isEmpty() ? fallback : name;
}

// Whether a value is read back exactly as it was written: a value with white space or a
// matching quote at both ends, or one past the read limit, is read back changed on purpose.
bool readsBackExactly(const QString &value)
{
    if (value.isEmpty())
        return true;
    if (value.size() > 2000 || value.front().isSpace() || value.back().isSpace())
        return false;
    const QChar q = value.front();
    return !(value.size() >= 2 && value.back() == q && (q == u'"' || q == u'\''));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QTemporaryDir &dir = fuzz::scratchDir();
    const fuzz::Input input = fuzz::splitInput(data, size, 4);
    const QString fileName = dir.filePath(QStringLiteral("history.ini"));
    {
        QFile file(fileName);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(
            file.write(input.pieces[0].data(), input.pieces[0].size()) == input.pieces[0].size());
    }
    const QString value = QString::fromUtf8(input.pieces[1]);
    const QString section = nameFrom(input.pieces[2], QStringLiteral("SP"));
    const QString key = nameFrom(input.pieces[3], QStringLiteral("startTime"));
    const QString otherKey = key.compare(u"other", Qt::CaseInsensitive) == 0
        ? QStringLiteral("another")
        : QStringLiteral("other");
    static const QString unset = QStringLiteral("\x01unset");

    platform::IniFile ini(fileName);
    const QString otherBefore = ini.readString(section, otherKey, unset);
    const QString before = ini.readString(section, key, unset);
    FUZZ_CHECK(before.size() <= 2047 || before == unset);
    ini.readInteger(section, key, 7);

    if (input.selector & 1) {
        const int number = int(quint32(input.selector) * 0x01010101u);
        ini.writeInteger(section, key, number);
        FUZZ_CHECK(ini.readInteger(section, key, 0) == number);
    } else {
        ini.writeString(section, key, value);
        QString written = value;
        written.remove(u'\r').remove(u'\n');
        const QString after = ini.readString(section, key, unset);
        if (readsBackExactly(written))
            FUZZ_CHECK(after == written);
        FUZZ_CHECK(after.size() <= 2047);
    }
    FUZZ_CHECK(ini.readString(section, otherKey, unset) == otherBefore);
    // Another section is added behind whatever the file holds, and both keys stay.
    ini.writeString(section + u'x', key, QStringLiteral("1"));
    FUZZ_CHECK(ini.readString(section + u'x', key, unset) == u"1");
    FUZZ_CHECK(ini.readString(section, otherKey, unset) == otherBefore);
    return 0;
}
