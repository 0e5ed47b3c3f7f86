#pragma once

#include <QEvent>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QSequentialAnimationGroup;
class QToolButton;

namespace platform {

// What makes a widget a balloon over an input box, whatever it looks like.
// - Clicks pass through the balloon to what lies beneath it, except on its close button.
//   A widget that lets clicks through lets them through its children too, so the close
//   button becomes the balloon's sibling, kept over it: moved, raised, shown, hidden and
//   faded with it.
// - While it follows a box, it hides when the box is hidden (the box's tab switched away)
//   and shows again when the box shows, as if it lay in the box's panel; it stands in the
//   box's window only so that the panel's edges do not cut it off.
class BalloonKeeper final : public QObject
{
    Q_OBJECT
public:
    // Owned by `balloon`; `close` is the balloon's child at its place on the balloon.
    BalloonKeeper(QWidget *balloon, QAbstractButton *close);
    ~BalloonKeeper() override;

    void follow(QWidget *box);
    // Stops following the box; a balloon hidden with its box stays hidden.
    void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeClose();
    void balloonEvent(QEvent::Type type);
    void boxEvent(QEvent::Type type);

    QWidget *m_balloon = nullptr;
    QPointer<QAbstractButton> m_close;
    QPoint m_closeAt;
    QPointer<QWidget> m_box;
    QList<QPointer<QWidget>> m_watched;
    bool m_hiddenWithBox = false;
};

// `text` for a label of `size`, in lines broken only after punctuation or a blank: Chinese
// has no blanks between words, and a line broken anywhere else could split a word such as
// 正确. The font is the largest, up to `font`, with which every line fits; a piece too
// long even for the smallest stays whole.
struct BalloonText
{
    QString text;
    QFont font;
};
BalloonText fitBalloonText(const QString &text, const QFont &font, const QSize &size);

// A balloon that stands above an input box with a message about it, bobbing up and down
// until it is stopped, and fading in each time it shows. It is a child of the box's
// window, drawn over everything in it, and kept inside the window so that nothing clips
// it; it hides with the box's tab or panel and comes back with it (BalloonKeeper).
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
    // Hides the balloon if it is visible, and keeps it hidden when its box shows again.
    void hideBalloon();
    void stopAnimation();
    bool isBobbing() const;

    // The body's upper left corner in the parent's coordinates.
    QPointF balloonPos() const { return { m_x, m_y }; }
    qreal balloonY() const { return m_y; }
    void setBalloonY(qreal y);
    // The resting place of the bobbing (its lower end).
    qreal restingY() const { return m_restingY; }

    // The message as given; the label shows it with control characters as blanks, in
    // lines (fitBalloonText).
    const QString &message() const { return m_message; }
    QLabel *textLabel() const { return m_text; }
    QAbstractButton *closeButton() const;
    QWidget *target() const { return m_control; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void place();

    QLabel *m_text = nullptr;
    QLabel *m_image = nullptr;
    QToolButton *m_close = nullptr;
    BalloonKeeper *m_keeper = nullptr;
    QGraphicsOpacityEffect *m_opacity = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    QSequentialAnimationGroup *m_bob = nullptr;
    QString m_message;
    QFont m_textFont;
    QPointer<QWidget> m_control;
    qreal m_x = 0;
    qreal m_y = 0;
    qreal m_restingY = 0;
};

} // namespace platform
