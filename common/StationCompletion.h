#pragma once

// Station-name completion: the candidates for a typed text, from the station list by the
// pinyin of its names. The list under the station box lives in ui/CompletionList.h.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

// The lines of a station list file: a byte-order mark picks the encoding, else GBK; lines
// end in CR LF, LF or CR; an empty line counts, a final line end adds no line.
QStringList decodeStationLines(QByteArrayView content);

// The candidates for a typed text: the names of the line of its first letter whose pinyin
// initials, or else whose full syllables, contain the typed text (letters folded to lower
// case), in the line's order. Nothing when no line applies (an empty text, a first character
// that is no letter, a list too short). The pinyin of the names is computed once per station
// list and pinyin tables, not per call. GUI thread only.
std::optional<QStringList> completeStation(const QStringList &stations, const QString &text);
