#pragma once

// Chinese text in GBK to pinyin initials or full syllables, from two tables loaded from
// text files: the readings of every GBK character and a short list of place names whose
// characters read differently in them.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>

// The readings of one character, separated by blanks; empty when the character has none.
struct TPYCode
{
    QByteArray PYCode;
};

// Used from index 1; index 0 stays empty.
using TAnsiStringArray = QList<QByteArray>;

inline constexpr int pyLeadFirst = 0x81;
inline constexpr int pyLeadLast = 0xFE;
inline constexpr int pyTrailFirst = 0x40;
inline constexpr int pyTrailLast = 0xFE;

using PYTable
    = std::array<std::array<TPYCode, pyTrailLast - pyTrailFirst + 1>, pyLeadLast - pyLeadFirst + 1>;

// The tables; written only by the two loaders (GUI thread).
extern PYTable pyTable;
extern TAnsiStringArray polyWords;
extern TAnsiStringArray polyPinyins;

enum PYCodeFlag : qint32 {
    PYFullSyllables = 1,
    PYUnknownAsQuestionMark = 2,
    PYKeepSingleBytes = 4,
    PYAllReadings = 8,
};

// Converts GBK text; see PYCodeFlag. Sep follows every double-byte character's syllable.
QByteArray getPYCode(const QByteArray &Text, qint32 Flags, const QByteArray &Sep);

bool loadPYTable(const QString &FileName);
bool loadPolyphoneTable(const QString &FileName);

// Reads a GBK text file into trimmed, non-empty lines after an empty placeholder at index 0.
bool loadTextLines(const QString &FileName, QList<QByteArray> &Lines);
// Splits S at any byte of Seps into Parts[1..count], skipping empty tokens; returns count.
int splitBySet(QByteArrayView S, QByteArrayView Seps, TAnsiStringArray &Parts);
// The first polyphone entry (from 1) that S begins with, or 0.
int findPolyphone(QByteArrayView S);

// Raised by every load of either table, so that caches built from the tables can tell
// that they are stale.
quint64 pinyinTablesGeneration();

// Start-up: tries "py.tmb" and "polyphone.tmb" in the current folder.
void IMCode_initialization();
