/*
 * Parses and edits INI text line by line, and backs IniFile, which reads its file anew for each
 * call. IniDocument keeps the raw byte lines, and every read or write first runs locate() over
 * them to find the first matching section, its last non-blank line and its first matching key.
 * Reads then strip one pair of quotes and cut the value. Writes rewrite the key's line, insert
 * after the section's last non-blank line, or append a new section. IniFile::edit loads the bytes
 * through readOwnFile, applies the change and hands the whole text to replaceFile.
 */
#include "platform/IniFile.h"

#include "platform/DataFolder.h"
#include "platform/Error.h"

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// Longest value a read returns, in UTF-16 code units; cutValue may return one fewer.
constexpr qsizetype maxValueLength = 2047;

// Drops a trailing carriage return and, on the first line only, a UTF-8 byte-order mark, so that
// neither becomes part of a name or value.
QString lineText(QByteArray raw, bool firstLine)
{
    if (raw.endsWith('\r'))
        raw.chop(1);
    if (firstLine && raw.startsWith("\xEF\xBB\xBF"))
        raw.remove(0, 3);
    return QString::fromUtf8(raw);
}

// Other covers every line that neither starts with '[' nor holds '=', such as blank lines.
struct ParsedLine
{
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    QString name;
    QString value;
};

// Only blanks and tabs: other white space, such as the ideographic space, is part of a value.
QStringView trimBlanks(QStringView s)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (!s.isEmpty() && blank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && blank(s.back()))
        s.chop(1);
    return s;
}

// A line starting with '[' is a section even without a closing bracket, and the name runs to the
// last ']', so "[a]b]" names "a]b". Otherwise the first '=' splits the line, so "k=a=b" gives key
// "k" and value "a=b".
ParsedLine parseLine(const QString &text)
{
    const QStringView t = trimBlanks(text);
    if (t.startsWith(u'[')) {
        const qsizetype end = t.lastIndexOf(u']');
        const QStringView name = end < 0 ? t.sliced(1) : t.sliced(1, end - 1);
        return { ParsedLine::Kind::Section, trimBlanks(name).toString(), {} };
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return {};
    return { ParsedLine::Kind::Key, trimBlanks(t.first(eq)).toString(),
        trimBlanks(t.sliced(eq + 1)).toString() };
}

// At most maxValueLength characters, never ending between the halves of a surrogate pair.
QString cutValue(const QString &value)
{
    if (value.size() <= maxValueLength)
        return value;
    // With a high surrogate at index 2046 and a low one at 2047, the cut falls at 2046, so the
    // pair is dropped whole rather than split.
    const qsizetype length = value.at(maxValueLength - 1).isHighSurrogate()
            && value.at(maxValueLength).isLowSurrogate()
        ? maxValueLength - 1
        : maxValueLength;
    return value.left(length);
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

// Lines before the matching header are skipped, and the next header after it ends the search.
// lastSectionLine starts at the header, so a key added to an empty section lands right below it.
KeyLocation locate(const QList<QByteArray> &lines, const QString &section, const QString &key)
{
    KeyLocation loc;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString text = lineText(lines[i], i == 0);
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
        // Blank lines are not counted, so a new key goes above the blank lines that separate this
        // section from the next.
        if (!trimBlanks(text).isEmpty())
            loc.lastSectionLine = i;
        // Only the first matching key is kept; a duplicate further down is neither read nor
        // rewritten.
        if (parsed.kind == ParsedLine::Kind::Key && loc.keyLine < 0 && sameName(parsed.name, key)) {
            loc.keyLine = i;
            loc.key = std::move(parsed);
        }
    }
    return loc;
}

// Quotes come off only when both ends hold the same quote character: "'a'" gives "a", while "'a"
// and a lone quote stay as they are.
QString stripQuotes(const QString &value)
{
    if (value.size() >= 2 && value.front() == value.back()
        && (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

// The digit loop refuses what toLongLong would otherwise let through, such as a second sign. The
// sign is applied before the range check, so "-0x80000000" gives INT_MIN while "0x80000000" gives
// the default.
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

} // namespace

// Empty bytes give no lines rather than one empty line. Splitting "a\nb\n" yields "a", "b" and an
// empty piece; the piece is dropped and recorded in m_endsWithNewline, so that toBytes restores
// it.
IniDocument::IniDocument(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    m_lines = bytes.split('\n');
    m_endsWithNewline = bytes.endsWith('\n');
    if (m_endsWithNewline)
        m_lines.removeLast();
}

// The default comes back only when the key is absent; a key with an empty value returns the empty
// string.
QString IniDocument::readString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    const KeyLocation loc = locate(m_lines, section, key);
    if (loc.keyLine < 0)
        return defaultValue;
    return cutValue(stripQuotes(loc.key.value));
}

int IniDocument::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    // A missing key reads as an empty string, which parseInteger refuses, so it also gives the
    // default.
    return parseInteger(readString(section, key, QString())).value_or(defaultValue);
}

void IniDocument::writeString(const QString &section, const QString &key, const QString &value)
{
    // New lines follow the first line: when it ends in CR, every line written here gets one too.
    const bool crlf = !m_lines.isEmpty() && m_lines.front().endsWith('\r');
    const auto makeLine = [crlf](const QString &text) {
        QByteArray line = text.toUtf8();
        if (crlf)
            line += '\r';
        return line;
    };
    QString cleanValue = value;
    cleanValue.remove(u'\r').remove(u'\n');

    const KeyLocation loc = locate(m_lines, section, key);
    if (loc.keyLine >= 0) {
        // The key keeps its existing spelling and loses the blanks around '=', so "Key = old"
        // becomes "Key=new".
        m_lines[loc.keyLine] = makeLine(loc.key.name + u'=' + cleanValue);
    } else if (loc.sectionLine >= 0) {
        m_lines.insert(loc.lastSectionLine + 1, makeLine(key + u'=' + cleanValue));
        // The new line is now the last, so the file ends in a newline: "[s]\na=1" becomes
        // "[s]\na=1\nk=v\n".
        if (loc.lastSectionLine + 1 == m_lines.size() - 1)
            m_endsWithNewline = true;
    } else {
        // A blank line separates the new section from earlier text unless the last line is already
        // blank.
        if (!m_lines.isEmpty()
            && !trimBlanks(lineText(m_lines.back(), m_lines.size() == 1)).isEmpty())
            m_lines.append(makeLine(QString()));
        m_lines.append(makeLine(u'[' + section + u']'));
        m_lines.append(makeLine(key + u'=' + cleanValue));
        m_endsWithNewline = true;
    }
}

void IniDocument::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

// The separators the constructor split on are put back, and the CRs kept inside the lines survive,
// so untouched lines come back byte for byte.
QByteArray IniDocument::toBytes() const
{
    QByteArray bytes = m_lines.join('\n');
    if (m_endsWithNewline)
        bytes += '\n';
    return bytes;
}

IniFile::IniFile(QString fileName)
    : m_fileName(std::move(fileName))
{ }

IniDocument IniFile::load() const
{
    // Only the bytes of readOwnFile are used, whatever its outcome.
    return IniDocument(readOwnFile(m_fileName).bytes);
}

QString IniFile::readString(
    const QString &section, const QString &key, const QString &defaultValue) const
{
    return load().readString(section, key, defaultValue);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    return load().readInteger(section, key, defaultValue);
}

void IniFile::edit(const std::function<void(IniDocument &)> &change)
{
    // Both read and write failures raise this one message; the Error from replaceFile is not
    // passed on.
    const auto fail = [this] { return Error(u"Unable to write to "_s + m_fileName); };
    const OwnFileContent file = readOwnFile(m_fileName);
    // A file of the user's that cannot be read is not replaced by one holding only the
    // changes. What is not the user's (a link, say) is replaced, its content never taken.
    if (file.outcome == OwnFileContent::Outcome::Failed)
        throw fail();
    IniDocument document(file.bytes);
    // An exception from change leaves before replaceFile runs, so nothing is written.
    change(document);
    try {
        replaceFile(m_fileName, document.toBytes());
    } catch (const Error &) {
        throw fail();
    }
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Each call reads and replaces the whole file; several keys cost one read and one replace when
    // they are set in a single edit().
    edit([&](IniDocument &document) { document.writeString(section, key, value); });
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

} // namespace platform
