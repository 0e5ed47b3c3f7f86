#pragma once

// Station-name completion and the start-up unpacking of the data files. The matching works
// on plain lists (Qt Core); the two widget routines live in UnitAutoCompleteUi.cpp.

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QListWidget;

// Writes the five data files into dir (ending in "/"), loads the pinyin tables and replaces
// stations with the lines of the station list when that file exists. Raises platform::Error
// when a file cannot be unpacked; the files after it are then not written.
void initAutoCompleteData(const QString &dir, QStringList &stations);

// The names of the five data files initAutoCompleteData writes, in its order.
QStringList dataFileNames();

// The lines of a station list file: a byte-order mark picks the encoding, else GBK; lines
// end in CR LF, LF or CR; an empty line counts, a final line end adds no line.
QStringList decodeStationLines(QByteArrayView content);

// The candidates for a typed text: the names of the line of its first letter whose pinyin
// initials, or else whose full syllables, contain the typed text (letters folded to lower
// case), in the line's order. Nothing when no line applies (an empty text, a first character
// that is no letter, a list too short). The pinyin of the names is computed once per station
// list and pinyin tables, not per call. GUI thread only.
std::optional<QStringList> completeStation(const QStringList &stations, const QString &text);

// The keys that completion treats apart (Qt key codes).
inline bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
inline bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

// Key release in a station box (Qt key codes): rebuilds, places and shows the completion list
// under Edit; Enter and Space take the first candidate, Down moves into the list. An empty
// Stations (no station list yet) offers nothing.
void autoComplete(const QStringList &Stations, int Key, const QString &Text, QLineEdit *Edit,
    QListWidget *ListBox);

// Key press in the completion list: any key but an arrow key gives the focus back to Edit;
// Enter also hides the list.
void autoCompleteKeyDown(int Key, QLineEdit *Edit, QListWidget *ListBox);

// After autoCompleteKeyDown: a key that gave the focus back to `edit` (any but an arrow key
// or Enter) is typed there, as the user meant it. Returns whether it was, so that the list
// does not take it as well.
bool forwardKeyToEdit(const QKeyEvent &key, QLineEdit *edit);
