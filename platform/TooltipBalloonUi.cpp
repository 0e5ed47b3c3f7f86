#include "platform/TooltipBalloon.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QToolButton>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// The icon reaches this far beyond the body's left and upper edges.
constexpr int iconLeft = 29;
constexpr int iconTop = 20;
constexpr int iconSize = 90;
constexpr int tailHeight = 12;
constexpr int bobMilliseconds = 1000;
constexpr int fadeMilliseconds = 600;

// A round orange badge with an exclamation mark, in the upper left of a 90 x 90 image.
QPixmap warningImage()
{
    QPixmap pixmap(iconSize, iconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF badge(14, 14, 46, 46);
    QRadialGradient fill(badge.center() - QPointF(8, 8), 40);
    fill.setColorAt(0, QColor(0xff, 0xc2, 0x4d));
    fill.setColorAt(1, QColor(0xe0, 0x7a, 0x10));
    painter.setPen(QPen(QColor(0xff, 0xf1, 0xd6), 2.5));
    painter.setBrush(fill);
    painter.drawEllipse(badge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const qreal cx = badge.center().x();
    painter.drawRoundedRect(QRectF(cx - 3.5, badge.top() + 9, 7, 19), 3, 3);
    painter.drawEllipse(QPointF(cx, badge.bottom() - 9.5), 4, 4);
    painter.end();
    return pixmap;
}

QPixmap closeImage()
{
    QPixmap pixmap(11, 11);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xe7, 0xe7, 0xe7), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(2, 2), QPointF(9, 9));
    painter.drawLine(QPointF(9, 2), QPointF(2, 9));
    painter.end();
    return pixmap;
}

// Control characters (such as DEL, which some messages begin with for indentation) have no
// glyph: they show as blanks.
QString displayText(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return text;
}

} // namespace

TooltipBalloon::TooltipBalloon(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"tooltip"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(iconLeft + bodyWidth, iconTop + bodyHeight);

    m_text = new QLabel(this);
    m_text->setObjectName(u"tooltip_text"_s);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_text->setGeometry(iconLeft + 47, iconTop + 10, 151, 46);
    QFont bold = m_text->font();
    bold.setBold(true);
    m_text->setFont(bold);
    m_text->setStyleSheet(u"color: #E7E7E7; background: transparent;"_s);

    m_image = new QLabel(this);
    m_image->setObjectName(u"Image3"_s);
    m_image->setPixmap(warningImage());
    m_image->setGeometry(0, 0, iconSize, iconSize);
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_close = new QToolButton(this);
    m_close->setObjectName(u"btn_tooltipClose"_s);
    m_close->setIcon(QIcon(closeImage()));
    m_close->setIconSize(QSize(11, 11));
    m_close->setGeometry(iconLeft + 192, iconTop + 8, 11, 11);
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(u"QToolButton { border: none; padding: 0; background: transparent; }"_s);

    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setEnabled(false);
    setGraphicsEffect(m_opacity);
    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade->setObjectName(u"FloatAnimation1"_s);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(fadeMilliseconds);
    // Drawn without the effect once opaque, so that the text stays crisp.
    connect(m_fade, &QPropertyAnimation::finished, this, [this] { m_opacity->setEnabled(false); });

    m_bob = new QSequentialAnimationGroup(this);
    m_bob->setObjectName(u"FloatAnimationTooltip"_s);
    m_bob->setLoopCount(-1);
    for (int leg = 0; leg < 2; ++leg) {
        auto *animation = new QPropertyAnimation(this, "balloonY", m_bob);
        animation->setDuration(bobMilliseconds);
        animation->setEasingCurve(QEasingCurve::InOutSine);
        m_bob->addAnimation(animation);
    }

    hide();
}

QAbstractButton *TooltipBalloon::closeButton() const
{
    return m_close;
}

void TooltipBalloon::showFor(const QString &message, QWidget *control)
{
    QWidget *window = control->window();
    if (parentWidget() != window) {
        setParent(window);
        hide();
    }
    const QPoint at = control->mapTo(window, QPoint(0, 0));
    // Kept inside the window, the icon and the highest point of the bobbing included.
    const qreal maxX = std::max<qreal>(iconLeft, window->width() - bodyWidth);
    const qreal maxY = std::max<qreal>(iconTop + bobHeight, window->height() - bodyHeight);
    m_x = std::clamp<qreal>(at.x() - 3.0, iconLeft, maxX);
    m_restingY = std::clamp<qreal>(at.y() - bodyHeight + 3.0, iconTop + bobHeight, maxY);
    m_y = m_restingY - bobHeight;
    m_message = message;
    m_text->setText(displayText(message));

    unwatchAncestors();
    m_control = control;
    watchAncestors(control);

    m_bob->stop();
    place();
    const bool wasVisible = isVisible();
    show();
    raise();
    if (!wasVisible) {
        m_opacity->setOpacity(0.0);
        m_opacity->setEnabled(true);
        m_fade->stop();
        m_fade->start();
    }
    for (int leg = 0; leg < 2; ++leg) {
        auto *animation = static_cast<QPropertyAnimation *>(m_bob->animationAt(leg));
        animation->setStartValue(leg == 0 ? m_restingY - bobHeight : m_restingY);
        animation->setEndValue(leg == 0 ? m_restingY : m_restingY - bobHeight);
    }
    m_bob->start();
}

void TooltipBalloon::hideBalloon()
{
    unwatchAncestors();
    if (isVisible())
        hide();
}

void TooltipBalloon::stopAnimation()
{
    m_bob->stop();
}

bool TooltipBalloon::isBobbing() const
{
    return m_bob->state() == QAbstractAnimation::Running;
}

void TooltipBalloon::setBalloonY(qreal y)
{
    m_y = y;
    place();
}

void TooltipBalloon::place()
{
    move(qRound(m_x) - iconLeft, qRound(m_y) - iconTop);
}

void TooltipBalloon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body(
        iconLeft + 0.5, iconTop + 0.5, bodyWidth - 1.0, bodyHeight - tailHeight - 1.0);
    QPainterPath shape;
    shape.addRoundedRect(body, 8, 8);
    // The tail points down at the box the balloon speaks of.
    QPainterPath tail;
    const qreal tailLeft = iconLeft + 14.0;
    tail.moveTo(tailLeft, body.bottom() - 1);
    tail.lineTo(tailLeft + 16, body.bottom() - 1);
    tail.lineTo(tailLeft + 4, iconTop + bodyHeight - 1.0);
    tail.closeSubpath();
    shape = shape.united(tail);
    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, QColor(0x3c, 0x4b, 0x5c, 0xf2));
    fill.setColorAt(1, QColor(0x22, 0x2d, 0x39, 0xf2));
    painter.setPen(QPen(QColor(0x8a, 0x9b, 0xad), 1));
    painter.setBrush(fill);
    painter.drawPath(shape);
}

void TooltipBalloon::watchAncestors(QWidget *control)
{
    for (QWidget *w = control; w && w != parentWidget(); w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
}

void TooltipBalloon::unwatchAncestors()
{
    for (const QPointer<QWidget> &w : std::as_const(m_watched))
        if (w)
            w->removeEventFilter(this);
    m_watched.clear();
}

bool TooltipBalloon::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched != this)
        hideBalloon();
    return QWidget::eventFilter(watched, event);
}

void TooltipBalloon::hideEvent(QHideEvent *event)
{
    m_fade->stop();
    m_opacity->setEnabled(false);
    QWidget::hideEvent(event);
}

} // namespace platform
