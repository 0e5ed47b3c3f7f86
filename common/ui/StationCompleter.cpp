/*
 * Keeps one completion list shared by several line edits, and filters the key events of each
 * attached box and of the list itself. A key release in an attached box makes that box the target
 * and refills the list from the station names through showStationCompletion. A key that isEnterKey
 * accepts then runs that box's callbacks. Choosing a row, by keys or by a click, copies its text
 * into the target. Handlers that can raise are run through the guard.
 */
#include "common/ui/StationCompleter.h"

#include "common/ui/CompletionList.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

StationCompleter::StationCompleter(std::shared_ptr<const QStringList> stations, QWidget *parent,
    const QString &listName, Guard guard)
    : QObject(parent)
    , m_stations(std::move(stations))
    , m_guard(std::move(guard))
{
    setObjectName(listName + QStringLiteral("Completer"));
    // The list's parent is the given widget, not the completer, so that widget owns it.
    m_list = new QListWidget(parent);
    m_list->setObjectName(listName);
    m_list->setFocusPolicy(Qt::StrongFocus);
    m_list->hide();
    // Filtering the list as well as the boxes lets eventFilter see the key presses made while the
    // list has the focus.
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { currentRowChanged(); });
    connect(m_list, &QListWidget::itemClicked, this, [this] { itemClicked(); });
}

void StationCompleter::attach(QLineEdit *box, std::function<void()> onEnter)
{
    m_boxes.emplace_back(box, std::move(onEnter));
    box->installEventFilter(this);
}

void StationCompleter::keyReleased(QLineEdit *box, int key)
{
    m_target = box;
    // A null station list counts as empty, so nothing is offered before the stations are set.
    showStationCompletion(m_stations ? *m_stations : QStringList(), key, box->text(), box, m_list);
    if (!isEnterKey(key))
        return;
    // Only the callbacks registered for this box run; a box attached twice runs each of its
    // callbacks.
    for (const auto &[attached, onEnter] : m_boxes) {
        if (attached == box && onEnter)
            onEnter();
    }
}

void StationCompleter::currentRowChanged()
{
    // currentRow is -1 when nothing is current, and QPointer turns m_target null once the box is
    // destroyed.
    if (m_list->currentRow() > -1 && m_target)
        m_target->setText(m_list->currentItem()->text());
}

void StationCompleter::itemClicked()
{
    if (m_list->currentRow() > -1 && m_list->count() > 0 && m_target)
        m_target->setText(m_list->currentItem()->text());
    m_list->hide();
}

bool StationCompleter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        for (const auto &[box, onEnter] : m_boxes) {
            // Auto-repeated releases are skipped, so holding a key down does not rebuild the list
            // on every repeat.
            if (box == watched && !key->isAutoRepeat())
                m_guard([&, box = box] { keyReleased(box, key->key()); });
        }
    } else if (event->type() == QEvent::KeyPress && watched == m_list) {
        auto *key = static_cast<QKeyEvent *>(event);
        // List key presses act only once some box has become the target; when forwardKeyToEdit
        // returns true the event is consumed, so the list never handles it.
        if (m_target)
            m_guard([&] { completionListKeyDown(key->key(), m_target, m_list); });
        if (forwardKeyToEdit(*key, m_target))
            return true;
    }
    return QObject::eventFilter(watched, event);
}
