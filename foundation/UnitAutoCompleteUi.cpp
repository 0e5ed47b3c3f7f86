/*
 * Drives the station completion list under a line edit. autoComplete rebuilds the list on each key
 * release from completeStation's candidates and places it under the edit. autoCompleteKeyDown
 * hands the focus back to the edit when a key is pressed in the list, and forwardKeyToEdit then
 * types that key into the edit. The three routines share the list and the edit. The list is moved
 * to the edit's parent so that its geometry is in the edit's coordinates.
 */
#include "foundation/UnitAutoComplete.h"
#include "foundation/UnitFunction.h"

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
    list->setUpdatesEnabled(false);
    list->addItems(names);
    list->setUpdatesEnabled(true);

    if (list->parentWidget() != edit->parentWidget())
        list->setParent(edit->parentWidget());
    list->setGeometry(edit->x(), edit->y() + listOffsetY, edit->width(), listHeight);
    // No row is current, so Enter or Space at the end of autoComplete takes the first candidate
    // rather than a stale row.
    list->setCurrentRow(-1);
    list->show();
    list->raise();
}

} // namespace

void autoComplete(const QStringList &Stations, int Key, const QString &Text, QLineEdit *Edit,
    QListWidget *ListBox)
{
    // Hidden first so that an Enter or Space on an empty text also leaves the list closed.
    if (isEnterOrSpace(Key))
        ListBox->hide();
    if (trimControls(Text).isEmpty()) {
        ListBox->hide();
        return;
    }
    ListBox->clear();

    const std::optional<QStringList> names = completeStation(Stations, Text);
    if (names) {
        fillAndShow(ListBox, Edit, *names);
        if (Key == Qt::Key_Down) {
            ListBox->setFocus();
            if (ListBox->count() > 0) {
                ListBox->setCurrentRow(0);
                Edit->setText(ListBox->item(0)->text());
            }
        }
    } else {
        ListBox->hide();
    }

    if (isEnterOrSpace(Key)) {
        // A current row means Down has already written that row into the edit; otherwise the first
        // candidate is written.
        if (ListBox->count() > 0 && ListBox->currentRow() < 0)
            Edit->setText(ListBox->item(0)->text());
        ListBox->hide();
    }
}

void autoCompleteKeyDown(int Key, QLineEdit *Edit, QListWidget *ListBox)
{
    if (!isArrowKey(Key))
        Edit->setFocus();
    if (isEnterKey(Key))
        ListBox->hide();
}

bool forwardKeyToEdit(const QKeyEvent &key, QLineEdit *edit)
{
    // Arrow keys belong to the list, and Enter was handled by autoCompleteKeyDown; nothing is
    // forwarded unless the edit really holds the focus.
    if (isArrowKey(key.key()) || isEnterKey(key.key()) || !edit || !edit->hasFocus())
        return false;
    QKeyEvent forwarded(QEvent::KeyPress, key.key(), key.modifiers(), key.text());
    QCoreApplication::sendEvent(edit, &forwarded);
    return true;
}
