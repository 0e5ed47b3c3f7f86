#pragma once

// What the borderless maintenance windows share: a title strip that moves its window when
// dragged, the program's picture, and one look.

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

class QLabel;
class QMouseEvent;
class QPushButton;
class QToolButton;

class TitleBar final : public QWidget
{
    Q_OBJECT
public:
    // The title label gets `titleName` as object name; with a `closeName`, a close button
    // of that name closes `window`.
    TitleBar(QWidget *window, const QString &titleName, const QString &title,
        const QString &closeName = {});

    QLabel *title() const { return m_title; }
    QToolButton *closeButton() const { return m_close; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_window = nullptr;
    QLabel *m_title = nullptr;
    QToolButton *m_close = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

// The program's picture, drawn at `size` pixels square.
QPixmap programPicture(int size);

// A label that shows its text as it is, never as markup.
QLabel *plainLabel(const QString &objectName, const QString &text, QWidget *parent);

// A label before a box: its text at the right, in the middle of the line.
QLabel *boxLabel(const QString &text, QWidget *parent);

// A push button with the hand cursor that never becomes the dialog's default button, so that
// Enter in a box does not press it.
QPushButton *dialogButton(const QString &objectName, const QString &text, QWidget *parent);

// The style sheet of a maintenance window whose object name is `windowName`.
QString maintenanceWindowStyle(const QString &windowName);
