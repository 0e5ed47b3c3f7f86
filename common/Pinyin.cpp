/*
 * Holds two process-wide tables and turns GBK bytes into pinyin with them. The character table has
 * one readings entry per lead/trail pair, filled from lines made of the character, a "|" and its
 * blank-separated readings. The polyphone lists pair place names with their syllables, and index 0
 * of each stays empty. Loads raise a generation counter. pinyinOf walks the text, trying polyphone
 * names first, then fixed symbol rows, then the character table.
 */
#include "common/Pinyin.h"

#include <QFile>

PinyinTable pinyinTable;
ByteStringList polyphoneNames { QByteArray() };
ByteStringList polyphoneReadings { QByteArray() };

namespace {

// Read by pinyinTablesGeneration; raised by every character-table load and by each polyphone load
// that replaces the lists.
quint64 tablesGeneration = 0;

constexpr QByteArrayView separators = " \t";

// The numbers of the numbered symbols of GBK row A2, by trail byte A1..FE.
constexpr std::array<const char *, 94> symRowA2 = [] {
    std::array<const char *, 94> row {};
    constexpr const char *numbers[] = { "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11",
        "12", "13", "14", "15", "16", "17", "18", "19", "20" };
    for (auto &text : row)
        text = "";
    // Trail byte t maps to row[t - 0xA1]: fill(0xB1, 20) gives trail 0xB3 the text "3", since i =
    // 2 lands at index 0x12.
    auto fill = [&](int firstTrail, int count) {
        for (int i = 0; i < count; ++i)
            row[firstTrail - 0xA1 + i] = numbers[i];
    };
    fill(0xA1, 10); // small roman numerals
    fill(0xB1, 20); // numbers with a full stop
    fill(0xC5, 20); // parenthesised numbers
    fill(0xD9, 10); // circled numbers
    fill(0xE5, 10); // parenthesised ideographs
    fill(0xF1, 12); // roman numerals
    return row;
}();

// Indexed by trail - 0xA1 for trails A1..B8 and by trail - 0xC1 for trails C1..D8, so the matching
// positions in both ranges give the same code.
constexpr std::array<const char *, 24> greekLetters = {
    "a",
    "b",
    "g",
    "d",
    "e",
    "z",
    "e",
    "th",
    "i",
    "k",
    "l",
    "m",
    "n",
    "x",
    "o",
    "p",
    "r",
    "s",
    "t",
    "u",
    "ph",
    "kh",
    "ps",
    "o",
};

bool isAsciiAlnum(uchar c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char asciiLower(uchar c)
{
    return char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
}

QByteArray asciiLower(QByteArray text)
{
    for (char &c : text)
        c = asciiLower(uchar(c));
    return text;
}

// Removes blanks and control characters at both ends.
QByteArray trimControl(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && uchar(text[begin]) <= ' ')
        ++begin;
    while (end > begin && uchar(text[end - 1]) <= ' ')
        --end;
    return text.sliced(begin, end - begin).toByteArray();
}

bool beginsWithDoubleByte(QByteArrayView line)
{
    return line.size() >= 2 && uchar(line[0]) >= 0x81 && uchar(line[1]) >= 0x40;
}

// The first "|" that is not the trail byte of a double-byte character.
qsizetype indexOfBar(QByteArrayView line)
{
    for (qsizetype i = 0; i < line.size();) {
        const uchar c = uchar(line[i]);
        if (c == '|')
            return i;
        // A lead byte with a following byte of 0x40 or more skips both, so a "|" (0x7C) that is a
        // trail byte is never taken as the separator.
        i += (c >= 0x81 && i + 1 < line.size() && uchar(line[i + 1]) >= 0x40) ? 2 : 1;
    }
    return -1;
}

CharacterReadings *tableEntry(uchar lead, uchar trail)
{
    if (lead < gbkLeadFirst || lead > gbkLeadLast || trail < gbkTrailFirst || trail > gbkTrailLast)
        return nullptr;
    return &pinyinTable[lead - gbkLeadFirst][trail - gbkTrailFirst];
}

QByteArray symbolCode(uchar lead, uchar trail, qint32 flags)
{
    switch (lead) {
    case 0xA2:
        if (trail == 0xFF)
            return {};
        if (trail >= 0xA1)
            return symRowA2[trail - 0xA1];
        return (flags & PinyinUnknownAsQuestionMark) ? QByteArrayLiteral("?") : QByteArray();
    case 0xA3: {
        if (trail < 0xA1 || trail == 0xFF)
            return {};
        // Row A3 holds full-width forms of ASCII: trail 0xC1 minus 0x80 gives 0x41, "A", which is
        // returned without lowercasing.
        const uchar ascii = trail - 0x80;
        if ((flags & PinyinKeepSingleBytes) || isAsciiAlnum(ascii))
            return QByteArray(1, char(ascii));
        return {};
    }
    case 0xA6:
        if (trail >= 0xA1 && trail <= 0xB8)
            return greekLetters[trail - 0xA1];
        if (trail >= 0xC1 && trail <= 0xD8)
            return greekLetters[trail - 0xC1];
        return {};
    default:
        return {};
    }
}

QByteArray tableSyllable(uchar lead, uchar trail, qint32 flags)
{
    const CharacterReadings *entry = tableEntry(lead, trail);
    if (!entry || entry->readings.isEmpty())
        return {};
    const QByteArray &readings = entry->readings;
    // Initials mode takes only the first byte of the readings, lowercased, even when several
    // readings follow.
    if (!(flags & PinyinFullSyllables))
        return QByteArray(1, asciiLower(uchar(readings[0])));
    ByteStringList parts;
    const int count = splitBySet(readings, separators, parts);
    if (count == 0)
        return {};
    // Parts[0] is the empty placeholder, so slicing from 1 joins the real readings: "Zhong zhong"
    // gives "Zhong,zhong" with its case kept, while the one-reading path lowercases and keeps at
    // most 10 bytes.
    if (flags & PinyinAllReadings)
        return parts.sliced(1).join(',');
    return asciiLower(parts[1].left(10));
}

void appendPolyphone(QByteArray &result, int entry, qint32 flags, const QByteArray &sep)
{
    ByteStringList syllables;
    const int count = splitBySet(polyphoneReadings[entry], separators, syllables);
    // Each polyphone syllable is followed by sep; splitBySet never yields an empty token, so
    // front() always has a byte.
    for (int i = 1; i <= count; ++i) {
        if (flags & PinyinFullSyllables)
            result += syllables[i];
        else
            result += syllables[i].front();
        result += sep;
    }
}

// The trimmed, non-empty lines of `content` after an empty placeholder at index 0.
QList<QByteArray> textLines(QByteArrayView content)
{
    QList<QByteArray> lines { QByteArray() };
    qsizetype start = 0;
    // Runs one past the end to flush the last line; "\r\n" yields an empty piece between its two
    // bytes, which is dropped like any blank line.
    for (qsizetype i = 0; i <= content.size(); ++i) {
        if (i < content.size() && content[i] != '\r' && content[i] != '\n')
            continue;
        QByteArray line = trimControl(content.sliced(start, i - start));
        if (!line.isEmpty())
            lines.append(std::move(line));
        start = i + 1;
    }
    return lines;
}

// The whole file; nullopt when it cannot be read whole.
std::optional<QByteArray> readWholeFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

} // namespace

bool loadTextLines(const QString &FileName, QList<QByteArray> &Lines)
{
    const std::optional<QByteArray> content = readWholeFile(FileName);
    Lines = textLines(content.value_or(QByteArray()));
    return content.has_value();
}

int splitBySet(QByteArrayView S, QByteArrayView Seps, ByteStringList &Parts)
{
    // Example: "ba  ma" with separators " \t" gives Parts ["", "ba", "ma"] and returns 2; a run of
    // separators adds nothing.
    Parts.clear();
    Parts.append(QByteArray());
    qsizetype start = 0;
    for (qsizetype i = 0; i <= S.size(); ++i) {
        if (i < S.size() && !Seps.contains(S[i]))
            continue;
        if (i > start)
            Parts.append(S.sliced(start, i - start).toByteArray());
        start = i + 1;
    }
    return int(Parts.size() - 1);
}

int findPolyphone(QByteArrayView S)
{
    // Returns the first name in list order that prefixes S, not the longest; empty names are
    // skipped, since every text starts with them.
    for (qsizetype k = 1; k < polyphoneNames.size(); ++k) {
        if (!polyphoneNames[k].isEmpty() && S.startsWith(polyphoneNames[k]))
            return int(k);
    }
    return 0;
}

bool loadPinyinTable(const QString &FileName)
{
    return loadPinyinTableFrom(readWholeFile(FileName));
}

bool loadPinyinTableFrom(const std::optional<QByteArray> &Content)
{
    // The counter rises and every entry is cleared before Content is checked, so a failed read
    // leaves an empty table and callers still see a change.
    ++tablesGeneration;
    for (auto &row : pinyinTable) {
        for (auto &entry : row)
            entry.readings.clear();
    }
    if (!Content)
        return false;
    const QList<QByteArray> lines = textLines(*Content);
    // Lines that do not start with an in-range double-byte character are ignored; a later line for
    // the same character overwrites an earlier one.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (!beginsWithDoubleByte(line))
            continue;
        const uchar lead = uchar(line[0]);
        const uchar trail = uchar(line[1]);
        CharacterReadings *entry = tableEntry(lead, trail);
        if (!entry)
            continue;
        // A trail byte "|" is the character's own: the separator must follow it.
        const qsizetype bar
            = trail == '|' ? (line.size() > 2 && line[2] == '|' ? 2 : -1) : line.indexOf('|');
        // When no separator is found the character gets empty readings; otherwise it gets
        // everything after the bar, with blanks and controls trimmed.
        entry->readings
            = bar < 0 ? QByteArray() : trimControl(QByteArrayView(line).sliced(bar + 1));
    }
    return true;
}

bool loadPolyphoneTable(const QString &FileName)
{
    return loadPolyphoneTableFrom(readWholeFile(FileName));
}

bool loadPolyphoneTableFrom(const std::optional<QByteArray> &Content)
{
    if (!Content)
        return false;
    const QList<QByteArray> lines = textLines(*Content);
    ByteStringList words { QByteArray() };
    ByteStringList pinyins { QByteArray() };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (!beginsWithDoubleByte(line))
            continue;
        const qsizetype bar = indexOfBar(line);
        if (bar < 0)
            continue;
        words.append(trimControl(QByteArrayView(line).first(bar)));
        pinyins.append(trimControl(QByteArrayView(line).sliced(bar + 1)));
    }
    // The lists are replaced, and the counter raised, only when at least one entry was read; a
    // readable file with none keeps the old lists yet returns true.
    if (words.size() > 1) {
        ++tablesGeneration;
        polyphoneNames = std::move(words);
        polyphoneReadings = std::move(pinyins);
    }
    return true;
}

QByteArray pinyinOf(const QByteArray &Text, qint32 Flags, const QByteArray &Sep)
{
    QByteArray result;
    if (Flags < 0)
        return result;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n;) {
        const uchar lead = uchar(Text[i]);
        // A byte below 0x81, a final byte, or a byte followed by one below 0x40 counts as a single
        // byte and gets no Sep: "A1" becomes "a1", while "-" is dropped unless
        // PinyinKeepSingleBytes is set.
        if (lead < 0x81 || i + 1 >= n || uchar(Text[i + 1]) < 0x40) {
            if ((Flags & PinyinKeepSingleBytes) || isAsciiAlnum(lead))
                result += asciiLower(lead);
            ++i;
            continue;
        }
        // A polyphone name wins over lookup by character and uses up its whole byte length, so
        // each of its characters reads as the name's list says.
        if (const int entry = findPolyphone(QByteArrayView(Text).sliced(i))) {
            appendPolyphone(result, entry, Flags, Sep);
            i += polyphoneNames[entry].size();
            continue;
        }
        const uchar trail = uchar(Text[i + 1]);
        QByteArray syllable;
        // Symbol rows never fall back to "?" here; only a table character with no readings does,
        // under PinyinUnknownAsQuestionMark.
        if (lead == 0xA2 || lead == 0xA3 || lead == 0xA6) {
            syllable = symbolCode(lead, trail, Flags);
        } else {
            syllable = tableSyllable(lead, trail, Flags);
            if (syllable.isEmpty() && (Flags & PinyinUnknownAsQuestionMark))
                syllable = QByteArrayLiteral("?");
        }
        result += syllable;
        result += Sep;
        i += 2;
    }
    return result;
}

quint64 pinyinTablesGeneration()
{
    return tablesGeneration;
}

void loadPinyinTablesFromWorkingFolder()
{
    // Paths are relative to the current folder and both results are ignored, so a missing file
    // leaves an empty character table or the previous polyphone lists.
    loadPinyinTable(QStringLiteral("py.tmb"));
    loadPolyphoneTable(QStringLiteral("polyphone.tmb"));
}
