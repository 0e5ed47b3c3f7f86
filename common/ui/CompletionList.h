#pragma once

// The completion list under a station box: filled from completeStation as the user types,
// taken from with Enter, Space or a click.

#include <QString>
#include <QStringList>

class QKeyEvent;
class QLineEdit;
class QListWidget;

// The keys that completion treats apart (Qt key codes).
inline bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
inline bool isArrowKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

// key release in a station box (Qt key codes): rebuilds, places and shows the completion list
// under edit; Enter and Space take the first candidate, Down moves into the list. An empty
// stations (no station list yet) offers nothing.
void showStationCompletion(
    const QStringList &stations, int key, const QString &text, QLineEdit *edit, QListWidget *list);

// key press in the completion list: any key but an arrow key gives the focus back to edit;
// Enter also hides the list.
void completionListKeyDown(int key, QLineEdit *edit, QListWidget *list);

// After completionListKeyDown: a key that gave the focus back to `edit` (any but an arrow key
// or Enter) is typed there, as the user meant it. Returns whether it was, so that the list
// does not take it as well.
bool forwardKeyToEdit(const QKeyEvent &key, QLineEdit *edit);
