#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QSequentialAnimationGroup;
class QToolButton;

namespace platform {

// A balloon that stands above an input box with a message about it, bobbing up and down
// until it is stopped, and fading in each time it shows. It is a child of the box's
// window, drawn over everything in it, and kept inside the window so that nothing clips
// it; it goes away when the box's tab or panel is hidden.
//
// Positions are those of the balloon's 215 x 81 body; the icon reaching over its upper
// left corner lies outside that body, inside the widget.
class TooltipBalloon final : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal balloonY READ balloonY WRITE setBalloonY)
public:
    static constexpr int bodyWidth = 215;
    static constexpr int bodyHeight = 81;
    static constexpr int bobHeight = 10; // how far above its place the balloon rises

    explicit TooltipBalloon(QWidget *parent = nullptr);

    // Shows `message` above `control`: the body's left edge 3 units left of the control's,
    // its lower edge 3 units below the control's upper edge; then bobs between 10 units
    // above that place and the place itself, one second each way.
    void showFor(const QString &message, QWidget *control);
    // Hides the balloon if it is visible.
    void hideBalloon();
    void stopAnimation();
    bool isBobbing() const;

    // The body's upper left corner in the parent's coordinates.
    QPointF balloonPos() const { return { m_x, m_y }; }
    qreal balloonY() const { return m_y; }
    void setBalloonY(qreal y);
    // The resting place of the bobbing (its lower end).
    qreal restingY() const { return m_restingY; }

    // The message as given; the label shows it with control characters as blanks.
    const QString &message() const { return m_message; }
    QLabel *textLabel() const { return m_text; }
    QAbstractButton *closeButton() const;
    QWidget *target() const { return m_control; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void place();
    void watchAncestors(QWidget *control);
    void unwatchAncestors();

    QLabel *m_text = nullptr;
    QLabel *m_image = nullptr;
    QToolButton *m_close = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    QSequentialAnimationGroup *m_bob = nullptr;
    QString m_message;
    QPointer<QWidget> m_control;
    QList<QPointer<QWidget>> m_watched;
    qreal m_x = 0;
    qreal m_y = 0;
    qreal m_restingY = 0;
};

} // namespace platform
