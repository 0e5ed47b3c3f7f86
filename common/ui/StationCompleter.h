#pragma once

// The completion list of a tab's station boxes: one list, moved under the box typed in,
// filled from the station list as the user types, taken from with Enter, Space or a click.

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QListWidget;

class StationCompleter final : public QObject
{
    Q_OBJECT
public:
    // Runs a handler; an error it raises goes to the program's error box.
    using Guard = std::function<void(const std::function<void()> &)>;

    // The list is a child of `parent`, named `listName`; `stations` is filled later (an empty
    // list offers nothing).
    StationCompleter(std::shared_ptr<const QStringList> stations, QWidget *parent,
        const QString &listName, Guard guard);

    // Serves `box`: its key releases (auto-repeat aside) rebuild the list under it; Enter
    // then calls `onEnter`.
    void attach(QLineEdit *box, std::function<void()> onEnter);

    QListWidget *list() const { return m_list; }
    // The box the list serves now: the one in which a key was released last.
    QLineEdit *target() const { return m_target; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keyReleased(QLineEdit *box, int key);
    void currentRowChanged();
    void itemClicked();

    std::shared_ptr<const QStringList> m_stations;
    QListWidget *m_list = nullptr;
    QPointer<QLineEdit> m_target;
    Guard m_guard;
    std::vector<std::pair<QLineEdit *, std::function<void()>>> m_boxes;
};
