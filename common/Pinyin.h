#pragma once

// Chinese text in GBK to pinyin initials or full syllables, from two tables loaded from
// text files: the readings of every GBK character and a short list of place names whose
// characters read differently in them.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// The readings of one character, separated by blanks; empty when the character has none.
struct CharacterReadings
{
    QByteArray readings;
};

// Used from index 1; index 0 stays empty.
using ByteStringList = QList<QByteArray>;

inline constexpr int gbkLeadFirst = 0x81;
inline constexpr int gbkLeadLast = 0xFE;
inline constexpr int gbkTrailFirst = 0x40;
inline constexpr int gbkTrailLast = 0xFE;

using PinyinTable = std::array<std::array<CharacterReadings, gbkTrailLast - gbkTrailFirst + 1>,
    gbkLeadLast - gbkLeadFirst + 1>;

// The tables; written only by the two loaders (GUI thread).
extern PinyinTable pinyinTable;
extern ByteStringList polyphoneNames;
extern ByteStringList polyphoneReadings;

enum PinyinFlag : qint32 {
    PinyinFullSyllables = 1,
    PinyinUnknownAsQuestionMark = 2,
    PinyinKeepSingleBytes = 4,
    PinyinAllReadings = 8,
};

// Converts GBK text; see PinyinFlag. Sep follows every double-byte character's syllable.
QByteArray pinyinOf(const QByteArray &Text, qint32 Flags, const QByteArray &Sep);

bool loadPinyinTable(const QString &FileName);
bool loadPolyphoneTable(const QString &FileName);
// As the two loaders, from the content of a table file that the caller has read; nullopt
// stands for a file that could not be read.
bool loadPinyinTableFrom(const std::optional<QByteArray> &Content);
bool loadPolyphoneTableFrom(const std::optional<QByteArray> &Content);

// Reads a GBK text file into trimmed, non-empty lines after an empty placeholder at index 0.
bool loadTextLines(const QString &FileName, QList<QByteArray> &Lines);
// Splits S at any byte of Seps into Parts[1..count], skipping empty tokens; returns count.
int splitBySet(QByteArrayView S, QByteArrayView Seps, ByteStringList &Parts);
// The first polyphone entry (from 1) that S begins with, or 0.
int findPolyphone(QByteArrayView S);

// Raised by every load of either table, so that caches built from the tables can tell
// that they are stale.
quint64 pinyinTablesGeneration();

// Start-up: tries "py.tmb" and "polyphone.tmb" in the current folder.
void loadPinyinTablesFromWorkingFolder();
