/*
 * Drives the station box's completion list from key events: showStationCompletion refills and
 * places it after each key release, and the list's own key handlers send the focus and typed keys
 * back to the box.
 */
#include "common/ui/CompletionList.h"

#include "common/HtmlCutting.h"
#include "common/StationCompletion.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

namespace {

constexpr int listOffsetY = 23;
constexpr int listHeight = 300;

bool isEnterOrSpace(int key)
{
    return isEnterKey(key) || key == Qt::Key_Space;
}

void fillAndShow(QListWidget *list, QLineEdit *edit, const QStringList &names)
{
    // Updates stay off while the names are added, so the list repaints once.
    list->setUpdatesEnabled(false);
    list->addItems(names);
    list->setUpdatesEnabled(true);

    // The list must share the edit's parent, since its geometry is taken from the edit's position.
    if (list->parentWidget() != edit->parentWidget())
        list->setParent(edit->parentWidget());
    list->setGeometry(edit->x(), edit->y() + listOffsetY, edit->width(), listHeight);
    // No row is current at first; the Enter and Space branch below relies on that to take the
    // first candidate.
    list->setCurrentRow(-1);
    list->show();
    list->raise();
}

} // namespace

void showStationCompletion(
    const QStringList &stations, int key, const QString &text, QLineEdit *edit, QListWidget *list)
{
    if (isEnterOrSpace(key))
        list->hide();
    if (trimControls(text).isEmpty()) {
        list->hide();
        return;
    }
    list->clear();

    const std::optional<QStringList> names = completeStation(stations, text);
    if (names) {
        fillAndShow(list, edit, *names);
        if (key == Qt::Key_Down) {
            list->setFocus();
            if (list->count() > 0) {
                list->setCurrentRow(0);
                edit->setText(list->item(0)->text());
            }
        }
    } else {
        list->hide();
    }

    // Enter or Space copies the first candidate unless Down already chose a row, then hides the
    // list that was just shown.
    if (isEnterOrSpace(key)) {
        if (list->count() > 0 && list->currentRow() < 0)
            edit->setText(list->item(0)->text());
        list->hide();
    }
}

void completionListKeyDown(int key, QLineEdit *edit, QListWidget *list)
{
    if (!isArrowKey(key))
        edit->setFocus();
    if (isEnterKey(key))
        list->hide();
}

bool forwardKeyToEdit(const QKeyEvent &key, QLineEdit *edit)
{
    if (isArrowKey(key.key()) || isEnterKey(key.key()) || !edit || !edit->hasFocus())
        return false;
    QKeyEvent forwarded(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
    QCoreApplication::sendEvent(edit, &forwarded);
    return true;
}
