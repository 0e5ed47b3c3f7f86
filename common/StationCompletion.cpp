/*
 * Offers the station names whose pinyin contains the typed text, taken from the one line of the
 * station list chosen by the text's first letter, A to Z. The pinyin of a line is worked out when
 * that line is first asked for and kept in a single function-local StationIndex. That cache drops
 * everything when the list or pinyinTablesGeneration changes. decodeStationLines turns a station
 * file's bytes into those lines.
 */
#include "common/StationCompletion.h"

#include "common/Gbk.h"
#include "common/HtmlCutting.h"
#include "common/Pinyin.h"

#include <QStringDecoder>
#include <array>

namespace {

// One line per letter A..Z; completeStation only asks for indexes 0..25.
constexpr int lineCount = 26;

// One station name with its pinyin, computed once.
struct StationEntry
{
    QString name;
    QString initials;
    QString syllables;
};

// The pinyin of the names of a station list, line by line as the lines are first asked
// for; dropped when the list or the pinyin tables change.
class StationIndex final
{
public:
    const QList<StationEntry> &line(const QStringList &stations, int index)
    {
        // Comparing the whole list catches a replaced list even when the pinyin tables stay the
        // same; every cached line is then rebuilt on demand.
        if (m_generation != pinyinTablesGeneration() || m_source != stations) {
            m_source = stations;
            m_generation = pinyinTablesGeneration();
            for (auto &line : m_lines)
                line.reset();
        }
        std::optional<QList<StationEntry>> &entries = m_lines[index];
        if (!entries)
            entries = build(stations[index]);
        return *entries;
    }

private:
    static QList<StationEntry> build(const QString &line)
    {
        QList<StationEntry> entries;
        // Empty names between bars are skipped, so "X||Y|" gives two entries.
        for (const QString &name : line.split(u'|', Qt::SkipEmptyParts)) {
            // pinyinOf reads the GBK bytes of the name, not its UTF-16 text.
            const QByteArray bytes = toGbk(name);
            entries.append({ name, QString::fromLatin1(pinyinOf(bytes, 2, {})),
                QString::fromLatin1(pinyinOf(bytes, 1, {})) });
        }
        return entries;
    }

    QStringList m_source;
    quint64 m_generation = 0;
    std::array<std::optional<QList<StationEntry>>, lineCount> m_lines;
};

StationIndex &stationIndex()
{
    static StationIndex index;
    return index;
}

QString asciiLettersLower(QString text)
{
    for (QChar &c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return text;
}

} // namespace

std::optional<QStringList> completeStation(const QStringList &stations, const QString &text)
{
    const QStringView typed = trimControls(text);
    if (typed.isEmpty())
        return std::nullopt;
    // The first letter picks the line: "bj" and "Bj" both fold to 'B', index 1, which needs at
    // least two lines in the list.
    char16_t first = typed[0].unicode();
    if (first >= u'a' && first <= u'z')
        first -= u'a' - u'A';
    if (first < u'A' || first > u'Z')
        return std::nullopt;
    const int index = first - u'A';
    if (stations.size() < index + 1)
        return std::nullopt;

    // Only A..Z are lowered; every other character is matched as typed.
    const QString pattern = asciiLettersLower(typed.toString());
    QStringList candidates;
    for (const StationEntry &entry : stationIndex().line(stations, index)) {
        if (entry.initials.contains(pattern) || entry.syllables.contains(pattern))
            candidates.append(entry.name);
    }
    return candidates;
}

QStringList decodeStationLines(QByteArrayView content)
{
    QString text;
    if (const auto encoding = QStringConverter::encodingForData(content)) {
        QStringDecoder decoder(*encoding);
        text = decoder.decode(content);
    } else {
        text = fromGbk(content);
    }
    QStringList lines;
    qsizetype start = 0;
    // Trace: "a\r\nb\n" yields "a" at the CR, skips the LF, then yields "b"; the final LF leaves
    // start at the end, so no empty third line is added.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}
