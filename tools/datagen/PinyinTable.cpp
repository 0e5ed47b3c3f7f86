/*
 * Builds the py.fdb pinyin table from the dictionary's readings and from readings learned out of
 * station names. splitStationPinyin lines up each station's full pinyin with its characters by
 * dynamic programming over letters and syllables. buildPinyinTable turns those syllables into
 * votes per character, then walks every two-byte GBK code. For each character it picks an
 * override, else the vote winner, else the dictionary's first reading. The syllables a split may
 * use are all dictionary readings plus "lue" and "nue", which withV maps to the dictionary's v
 * spelling when a reading is checked.
 */
#include "DataGen.h"

#include <QSet>
#include <QStringDecoder>
#include <optional>
#include <stdexcept>

namespace datagen {

namespace {

// The railway writes ü as "u" after l and n before e; the table writes it as "v".
QString withV(const QString &syllable)
{
    if (syllable == u"lue")
        return QStringLiteral("lve");
    if (syllable == u"nue")
        return QStringLiteral("nve");
    return syllable;
}

// Only the character's own dictionary readings count, so a character missing from kMandarin has no
// known reading.
bool isKnownReading(const Readings &kMandarin, char32_t c, const QString &syllable)
{
    return kMandarin.value(c).contains(withV(syllable));
}

// Votes for the readings of one character, in the order they were first seen.
struct Votes
{
    QStringList readings;
    QList<int> counts;

    void add(const QString &reading)
    {
        const qsizetype i = readings.indexOf(reading);
        if (i < 0) {
            readings.append(reading);
            counts.append(1);
        } else {
            ++counts[i];
        }
    }

    // The most used reading; a tie goes to the dictionary's default, then to the first seen.
    QString winner(const QString &preferred) const
    {
        // Starting from the first seen, a later reading takes over only with more votes, or with
        // equal votes when it is the preferred one and the current best is not. For example,
        // "chang" 2 and "zhang" 2 with "zhang" preferred picks "zhang". Callers must have added at
        // least one reading.
        qsizetype best = 0;
        for (qsizetype i = 1; i < readings.size(); ++i) {
            if (counts[i] > counts[best]
                || (counts[i] == counts[best] && readings[i] == preferred
                    && readings[best] != preferred))
                best = i;
        }
        return readings[best];
    }
};

// A byte pair counts only when it decodes, without error or replacement character, to one
// non-ASCII code point that encodes back to the same two bytes.
std::optional<char32_t> gbkCharacter(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    const QList<uint> ucs4 = text.toUcs4();
    if (ucs4.size() != 1 || ucs4[0] == 0xFFFD || ucs4[0] < 0x80)
        return std::nullopt;
    QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
    const QByteArray back = encoder.encode(text);
    if (encoder.hasError() || back != bytes)
        return std::nullopt;
    return char32_t(ucs4[0]);
}

bool isPlainReading(const QString &reading)
{
    // A plain reading is one to six lowercase ASCII letters, so tone marks, digits and capitals
    // fail.
    if (reading.isEmpty() || reading.size() > 6)
        return false;
    for (QChar c : reading) {
        if (c < u'a' || c > u'z')
            return false;
    }
    return true;
}

} // namespace

QStringList splitStationPinyin(
    const StationRow &station, const Readings &kMandarin, const QSet<QString> &syllables)
{
    QList<char32_t> chars;
    for (uint c : station.name.toUcs4()) {
        if (!QChar::isSpace(c))
            chars.append(char32_t(c));
    }
    const QString pinyin = station.fullPinyin.toLower();
    const QString initials = station.initials.toLower();
    const qsizetype n = chars.size();
    const qsizetype len = pinyin.size();
    // Initials of the right length fix each syllable's first letter; without them every
    // syllable must be a dictionary reading of its character.
    const bool byInitials = initials.size() == n;

    constexpr int none = -1;
    // best[i][j]: best score for the first i letters as j syllables; from[i][j]: letters used
    // by syllable j.
    QList<QList<int>> best(len + 1, QList<int>(n + 1, none));
    QList<QList<int>> from(len + 1, QList<int>(n + 1, 0));
    // A state is extended only once reached. The score counts syllables that are dictionary
    // readings, and the strict comparison keeps the first split found among equal scores.
    best[0][0] = 0;
    for (qsizetype i = 0; i < len; ++i) {
        for (qsizetype j = 0; j < n; ++j) {
            if (best[i][j] == none)
                continue;
            for (qsizetype l = 1; l <= 6 && i + l <= len; ++l) {
                const QString s = pinyin.mid(i, l);
                if (!syllables.contains(s))
                    continue;
                if (byInitials && s[0] != initials[j])
                    continue;
                const bool known = isKnownReading(kMandarin, chars[j], s);
                if (!byInitials && !known)
                    continue;
                const int score = best[i][j] + (known ? 1 : 0);
                if (score > best[i + l][j + 1]) {
                    best[i + l][j + 1] = score;
                    from[i + l][j + 1] = int(l);
                }
            }
        }
    }
    // An empty name, or letters that exactly n syllables cannot use up, gives no split. With 北京,
    // "beijing" and "bj", best[3][1] comes from "bei" and best[7][2] from "jing", and the walk
    // back returns bei, jing.
    if (n == 0 || best[len][n] == none)
        return {};
    QStringList parts(n);
    for (qsizetype i = len, j = n; j > 0; --j) {
        const int l = from[i][j];
        parts[j - 1] = pinyin.mid(i - l, l);
        i -= l;
    }
    return parts;
}

QByteArray buildPinyinTable(const QList<StationRow> &stations, const Readings &kMandarin,
    const QHash<char32_t, QString> &overrides)
{
    // "lue" and "nue" are added because the railway spelling is not itself a dictionary reading.
    QSet<QString> syllables { QStringLiteral("lue"), QStringLiteral("nue") };
    for (const QStringList &readings : kMandarin) {
        for (const QString &r : readings)
            syllables.insert(r);
    }

    QHash<char32_t, Votes> votes;
    for (const StationRow &station : stations) {
        const QStringList parts = splitStationPinyin(station, kMandarin, syllables);
        // A failed split leaves parts empty, so that station casts no votes. Blanks are skipped
        // here as in the split, so that each part meets its own character.
        qsizetype j = 0;
        for (uint c : station.name.toUcs4()) {
            if (!QChar::isSpace(c) && j < parts.size())
                votes[char32_t(c)].add(parts[j++]);
        }
    }

    // Each entry is led by CRLF, so the file holds no trailing line break. Entries come in GBK
    // byte order.
    QByteArray out = QByteArrayLiteral("TMB1.0");
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char bytes[2] = { char(lead), char(trail) };
            const std::optional<char32_t> c = gbkCharacter(QByteArrayView(bytes, 2));
            if (!c)
                continue;
            const QString preferred = kMandarin.value(*c).value(0);
            QString reading = overrides.value(*c);
            if (reading.isEmpty() && votes.contains(*c))
                reading = votes[*c].winner(preferred);
            if (reading.isEmpty())
                reading = preferred;
            if (reading.isEmpty())
                continue;
            // Override text is written as it stands. Any other reading must be plain, or the whole
            // build stops.
            if (!overrides.contains(*c) && !isPlainReading(reading))
                throw std::runtime_error("unexpected reading " + reading.toStdString());
            out += "\r\n";
            out += QByteArrayView(bytes, 2);
            out += '|';
            out += reading.toLatin1();
        }
    }
    return out;
}

} // namespace datagen
