/*
 * Parses one HTTP/1.1 answer incrementally as a phase machine. feed splits incoming bytes between
 * two kinds of phase: line phases (status, header, chunk size, chunk end, trailers) gather bytes
 * in m_line until a line feed and then dispatch the line through readLine, while body phases copy
 * bytes straight into m_body, bounded by m_remaining. Once the empty line ends the header,
 * startBody picks the body framing. finish settles the answer when the connection closes. Any
 * error goes through fail into the terminal Failed phase, after which no further byte is read.
 */
#include "platform/HttpResponseReader.h"

#include <algorithm>
#include <limits>

namespace platform {

namespace {

// Status, header and trailer lines of one answer together; a longer head is not an answer.
constexpr qsizetype maxHeadBytes = 256 * 1024;
// A chunk size with its extensions.
constexpr qsizetype maxChunkLineBytes = 4096;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView s)
{
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.sliced(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A decimal number with nothing around it; -1 for anything else or for one too large.
qint64 decimal(QByteArrayView s)
{
    // Eighteen digits stay below the qint64 maximum, so the loop needs no overflow check; a sign,
    // a blank or an empty string gives -1.
    if (s.isEmpty() || s.size() > 18)
        return -1;
    qint64 value = 0;
    for (const char c : s) {
        if (!isDigit(c))
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

HttpResponseReader::State HttpResponseReader::feed(QByteArrayView bytes)
{
    // Only a non-empty feed counts, so finish can tell a connection that sent nothing from one cut
    // off inside the status line.
    if (!bytes.isEmpty())
        m_anyByte = true;
    // Each step consumes at least one byte, because a body phase always has m_remaining above
    // zero, so the loop ends; bytes left once Done is reached are dropped.
    while (!bytes.isEmpty() && m_phase != Phase::Done && m_phase != Phase::Failed)
        bytes = bytes.sliced(isLinePhase() ? takeLine(bytes) : takeBodyBytes(bytes));
    return state();
}

HttpResponseReader::State HttpResponseReader::finish()
{
    switch (m_phase) {
    case Phase::Done:
    case Phase::Failed:
        break;
    // Closing the connection is the only way a body framed by its end completes.
    case Phase::BodyToEnd:
        m_phase = Phase::Done;
        break;
    case Phase::StatusLine:
        fail(m_anyByte ? QStringLiteral("The connection closed in the middle of the status line")
                       : QStringLiteral("The server closed the connection without an answer"));
        break;
    case Phase::HeaderLines:
        fail(QStringLiteral("The connection closed before the end of the header"));
        break;
    case Phase::LengthBody:
        fail(QStringLiteral("The connection closed %1 bytes before the end of the body")
                 .arg(m_remaining));
        break;
    case Phase::ChunkSize:
    case Phase::ChunkData:
    case Phase::ChunkEnd:
    case Phase::Trailers:
        fail(QStringLiteral("The connection closed before the last chunk of the body"));
        break;
    }
    return state();
}

HttpResponseReader::State HttpResponseReader::state() const
{
    switch (m_phase) {
    case Phase::Done:
        return State::Complete;
    case Phase::Failed:
        return State::Broken;
    default:
        return State::NeedMore;
    }
}

QByteArray HttpResponseReader::header(QByteArrayView name) const
{
    // This is a linear search that stops at the first match, so a repeated field yields its
    // earliest value.
    for (const auto &[fieldName, value] : m_fields) {
        if (sameName(fieldName, name))
            return value;
    }
    return {};
}

bool HttpResponseReader::isLinePhase() const
{
    return m_phase != Phase::LengthBody && m_phase != Phase::BodyToEnd
        && m_phase != Phase::ChunkData;
}

qsizetype HttpResponseReader::lineLimit() const
{
    // Chunk lines are limited one by one, but all status, header and trailer lines share a single
    // 256 KiB budget. After 1000 head bytes, for example, the next head line may hold at most
    // 261144 bytes including its line feed.
    switch (m_phase) {
    case Phase::ChunkSize:
    case Phase::ChunkEnd:
        return maxChunkLineBytes;
    default:
        return maxHeadBytes - m_headBytes;
    }
}

// Takes bytes up to the end of the current line, or all of them when it does not end
// among them; returns how many it took.
qsizetype HttpResponseReader::takeLine(QByteArrayView bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    const qsizetype taken = end < 0 ? bytes.size() : end + 1;
    m_line.append(bytes.first(end < 0 ? bytes.size() : end));
    // The limit is checked before the line ends, so an endless line fails once it outgrows the
    // limit. The count covers a carriage return kept in m_line, plus one for the line feed when
    // present.
    if (m_line.size() + (end < 0 ? 0 : 1) > lineLimit()) {
        fail(m_phase == Phase::ChunkSize || m_phase == Phase::ChunkEnd
                ? QStringLiteral("A chunk size line is too long")
                : QStringLiteral("The header of the answer is too large"));
        return taken;
    }
    // This compares only the bytes received so far, so "HT" passes and waits for more, while "XYZ"
    // fails at once. The test runs again on each status line that follows an interim answer.
    if (m_phase == Phase::StatusLine && !QByteArrayView("HTTP/").startsWith(m_line.left(5))) {
        fail(QStringLiteral("The answer is not HTTP"));
        return taken;
    }
    if (end < 0)
        return taken;

    const bool headLine = m_phase == Phase::StatusLine || m_phase == Phase::HeaderLines
        || m_phase == Phase::Trailers;
    // This counts the stored carriage return and the line feed, so the budget measures bytes on
    // the wire.
    if (headLine)
        m_headBytes += m_line.size() + 1;
    QByteArrayView line = m_line;
    // A line ended by a bare line feed is accepted too.
    if (line.endsWith('\r'))
        line.chop(1);
    // Some readers end a line at a carriage return alone, and would find another header in it.
    if (headLine && line.contains('\r')) {
        fail(QStringLiteral("A line of the header holds a carriage return without a line feed"));
        return taken;
    }
    readLine(line);
    // readLine may already have changed the phase; clearing afterwards starts the next line empty
    // whatever that phase is.
    m_line.clear();
    return taken;
}

qsizetype HttpResponseReader::takeBodyBytes(QByteArrayView bytes)
{
    qsizetype n = bytes.size();
    if (m_phase != Phase::BodyToEnd)
        n = qsizetype(std::min<qint64>(n, m_remaining));
    m_body.append(bytes.first(n));
    // In chunk data, for example, with size 5 a feed of "hel" leaves 2; a later "lo\r\n" takes 2,
    // moves to ChunkEnd, and the CRLF is then read there as an empty line.
    if (m_phase != Phase::BodyToEnd) {
        m_remaining -= n;
        if (m_remaining == 0)
            m_phase = m_phase == Phase::LengthBody ? Phase::Done : Phase::ChunkEnd;
    }
    return n;
}

void HttpResponseReader::readLine(QByteArrayView line)
{
    switch (m_phase) {
    case Phase::StatusLine:
        readStatusLine(line);
        break;
    case Phase::HeaderLines:
        readHeaderLine(line);
        break;
    case Phase::ChunkSize:
        readChunkSize(line);
        break;
    case Phase::ChunkEnd:
        if (line.isEmpty())
            m_phase = Phase::ChunkSize;
        else
            fail(QStringLiteral("A chunk is longer than its size"));
        break;
    case Phase::Trailers:
        if (line.isEmpty())
            m_phase = Phase::Done;
        break;
    default:
        break;
    }
}

// "HTTP/1.1 200 OK": the version, a three-digit status and a reason that may be missing.
void HttpResponseReader::readStatusLine(QByteArrayView line)
{
    // The fields sit at fixed offsets: exactly "HTTP/1.1 200", or those twelve bytes followed by a
    // blank and a reason.
    const bool wellFormed = line.size() >= 12 && line.startsWith("HTTP/") && isDigit(line[5])
        && line[6] == '.' && isDigit(line[7]) && line[8] == ' ' && isDigit(line[9])
        && isDigit(line[10]) && isDigit(line[11]) && (line.size() == 12 || isBlank(line[12]));
    const int status = wellFormed ? int(decimal(line.sliced(9, 3))) : 0;
    // Codes below 100, such as "099", are refused as well as malformed lines.
    if (status < 100) {
        fail(QStringLiteral("The status line of the answer is malformed"));
        return;
    }
    m_status = status;
    // Fields of an interim 1xx answer are dropped so they do not frame the real answer.
    m_fields.clear();
    m_phase = Phase::HeaderLines;
}

void HttpResponseReader::readHeaderLine(QByteArrayView line)
{
    if (line.isEmpty()) {
        startBody();
        return;
    }
    if (isBlank(line.front())) {
        // An old-style continuation of the field before.
        if (m_fields.isEmpty()) {
            fail(QStringLiteral("The header of the answer starts with a continuation line"));
            return;
        }
        QByteArray &value = m_fields.last().second;
        // The continuation joins the last field's value after a single space.
        value.append(' ').append(trimmed(line));
        return;
    }
    const qsizetype colon = line.indexOf(':');
    // When there is no colon, colon is -1 and the name is empty.
    const QByteArrayView name = line.first(std::max<qsizetype>(colon, 0));
    // Some readers take the field's name without the blank, and would frame the body by it.
    if (!name.isEmpty() && isBlank(name.back())) {
        fail(QStringLiteral("A header field has a blank before its colon"));
        return;
    }
    // A line that is no field is passed over, as browsers do.
    if (colon <= 0 || std::any_of(name.begin(), name.end(), isBlank))
        return;
    // The value is trimmed at both ends and may be empty.
    m_fields.append({ name.toByteArray(), trimmed(line.sliced(colon + 1)).toByteArray() });
}

// Chooses how the body is framed, once the header has ended.
void HttpResponseReader::startBody()
{
    if (m_status < 200) {
        if (m_status == 101)
            fail(QStringLiteral("The server switched to another protocol"));
        else
            m_phase = Phase::StatusLine; // an interim answer; the real one follows
        return;
    }
    if (m_status == 204 || m_status == 304) {
        m_phase = Phase::Done;
        return;
    }

    QList<QByteArray> codings;
    QList<QByteArray> lengths;
    // All fields of each name are gathered, and comma lists are split, so "Content-Length: 10"
    // with a second "Content-Length: 10" gives two entries.
    for (const auto &[name, value] : m_fields) {
        if (sameName(name, "Transfer-Encoding"))
            codings += value.split(',');
        else if (sameName(name, "Content-Length"))
            lengths += value.split(',');
    }
    // Transfer-Encoding overrides any Content-Length. If its last coding is not chunked, the body
    // runs to the end of the connection.
    if (!codings.isEmpty()) {
        // Chunked coding frames the body only as the last coding; Content-Length then
        // does not count.
        const bool chunked = sameName(trimmed(codings.last()), "chunked");
        m_phase = chunked ? Phase::ChunkSize : Phase::BodyToEnd;
        return;
    }
    if (lengths.isEmpty()) {
        m_phase = Phase::BodyToEnd;
        return;
    }
    const qint64 length = decimal(trimmed(lengths.first()));
    // Every entry must equal the first: "10, 10" gives 10, but "10, 12", "abc" and an empty entry
    // between commas all fail.
    for (const QByteArray &other : lengths) {
        if (length < 0 || decimal(trimmed(other)) != length) {
            fail(QStringLiteral("The answer's Content-Length is not valid"));
            return;
        }
    }
    m_contentLength = length;
    m_remaining = length;
    // m_contentLength stays -1 for the chunked and end-of-connection framings.
    m_phase = length == 0 ? Phase::Done : Phase::LengthBody;
}

// A hexadecimal size, maybe followed by extensions after ";".
void HttpResponseReader::readChunkSize(QByteArrayView line)
{
    const qsizetype semicolon = line.indexOf(';');
    const QByteArrayView digits = trimmed(semicolon < 0 ? line : line.first(semicolon));
    // Checking size against max/16 before multiplying keeps size*16+15 within qint64; leading
    // zeros do not count toward overflow.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 16;
    qint64 size = 0;
    bool valid = !digits.isEmpty();
    for (const char c : digits) {
        const int v = hexValue(c);
        if (v < 0 || size > limit) {
            valid = false;
            break;
        }
        // For example, "1a;name=x" yields 26.
        size = size * 16 + v;
    }
    if (!valid) {
        fail(QStringLiteral("A chunk size is not valid"));
        return;
    }
    m_remaining = size;
    // The zero chunk leads to Trailers, whose lines are read and discarded until an empty one.
    m_phase = size == 0 ? Phase::Trailers : Phase::ChunkData;
}

void HttpResponseReader::fail(QString why)
{
    // Failed is terminal: feed stops looping on it and finish leaves it as it is, so the first
    // error message is kept.
    m_phase = Phase::Failed;
    m_error = std::move(why);
}

} // namespace platform
