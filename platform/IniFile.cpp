#include "platform/IniFile.h"

#include "platform/Error.h"

#include <QFile>
#include <QSaveFile>
#include <limits>
#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

constexpr qsizetype maxValueLength = 2047;

// The file's lines as raw bytes (without "\n"; a CRLF line keeps its "\r"), so that a
// write can keep every line it does not change byte for byte.
struct IniLines
{
    QList<QByteArray> lines;
    bool endsWithNewline = false;
};

IniLines splitLines(const QByteArray &bytes)
{
    IniLines result;
    if (bytes.isEmpty())
        return result;
    result.lines = bytes.split('\n');
    result.endsWithNewline = bytes.endsWith('\n');
    if (result.endsWithNewline)
        result.lines.removeLast();
    return result;
}

std::optional<QByteArray> readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString lineText(QByteArray raw, bool firstLine)
{
    if (raw.endsWith('\r'))
        raw.chop(1);
    if (firstLine && raw.startsWith("\xEF\xBB\xBF"))
        raw.remove(0, 3);
    return QString::fromUtf8(raw);
}

struct ParsedLine
{
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    QString name;
    QString value;
};

ParsedLine parseLine(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype end = t.lastIndexOf(u']');
        return { ParsedLine::Kind::Section, t.mid(1, end < 0 ? -1 : end - 1).trimmed(), {} };
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return {};
    return { ParsedLine::Kind::Key, t.left(eq).trimmed(), t.mid(eq + 1).trimmed() };
}

// Where a key stands: only the first section of that name is searched, and its first
// line with the key wins.
struct KeyLocation
{
    qsizetype sectionLine = -1;
    qsizetype lastSectionLine = -1; // the section's last line that is not blank
    qsizetype keyLine = -1;
    ParsedLine key;
};

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

KeyLocation locate(const IniLines &ini, const QString &section, const QString &key)
{
    KeyLocation loc;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        const QString text = lineText(ini.lines[i], i == 0);
        ParsedLine parsed = parseLine(text);
        if (parsed.kind == ParsedLine::Kind::Section) {
            if (loc.sectionLine >= 0)
                break;
            if (sameName(parsed.name, section))
                loc.sectionLine = loc.lastSectionLine = i;
            continue;
        }
        if (loc.sectionLine < 0)
            continue;
        if (!text.trimmed().isEmpty())
            loc.lastSectionLine = i;
        if (parsed.kind == ParsedLine::Kind::Key && loc.keyLine < 0 && sameName(parsed.name, key)) {
            loc.keyLine = i;
            loc.key = std::move(parsed);
        }
    }
    return loc;
}

QString stripQuotes(const QString &value)
{
    if (value.size() >= 2 && value.front() == value.back()
        && (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

std::optional<int> parseInteger(QStringView text)
{
    bool negative = false;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.mid(2);
    } else if (text.startsWith(u'$')) {
        base = 16;
        text = text.mid(1);
    }
    if (text.isEmpty() || text.size() > 16)
        return std::nullopt;
    for (const QChar c : text) {
        const bool digit = c >= u'0' && c <= u'9';
        const bool hexLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!digit && !(base == 16 && hexLetter))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 magnitude = text.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    const qint64 value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

QByteArray joinLines(const IniLines &ini)
{
    QByteArray bytes = ini.lines.join('\n');
    if (ini.endsWithNewline)
        bytes += '\n';
    return bytes;
}

} // namespace

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
{ }

QString IniFile::readString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    const IniLines ini = splitLines(readFile(m_fileName).value_or(QByteArray()));
    const KeyLocation loc = locate(ini, section, key);
    if (loc.keyLine < 0)
        return defaultValue;
    return stripQuotes(loc.key.value).left(maxValueLength);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    return parseInteger(readString(section, key, QString())).value_or(defaultValue);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const auto fail = [this] { return Error(u"Unable to write to "_s + m_fileName); };

    std::optional<QByteArray> bytes = readFile(m_fileName);
    // A file that exists but cannot be read is not replaced by one holding a single key.
    if (!bytes && QFile::exists(m_fileName))
        throw fail();
    IniLines ini = splitLines(bytes.value_or(QByteArray()));

    const bool crlf = !ini.lines.isEmpty() && ini.lines.front().endsWith('\r');
    const auto makeLine = [crlf](const QString &text) {
        QByteArray line = text.toUtf8();
        if (crlf)
            line += '\r';
        return line;
    };
    QString cleanValue = value;
    cleanValue.remove(u'\r').remove(u'\n');

    const KeyLocation loc = locate(ini, section, key);
    if (loc.keyLine >= 0) {
        ini.lines[loc.keyLine] = makeLine(loc.key.name + u'=' + cleanValue);
    } else if (loc.sectionLine >= 0) {
        ini.lines.insert(loc.lastSectionLine + 1, makeLine(key + u'=' + cleanValue));
        if (loc.lastSectionLine + 1 == ini.lines.size() - 1)
            ini.endsWithNewline = true;
    } else {
        if (!ini.lines.isEmpty()
            && !lineText(ini.lines.back(), ini.lines.size() == 1).trimmed().isEmpty())
            ini.lines.append(makeLine(QString()));
        ini.lines.append(makeLine(u'[' + section + u']'));
        ini.lines.append(makeLine(key + u'=' + cleanValue));
        ini.endsWithNewline = true;
    }

    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw fail();
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0)
        throw fail();
    const QByteArray out = joinLines(ini);
    if (file.write(out) != out.size() || !file.commit())
        throw fail();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

} // namespace platform
