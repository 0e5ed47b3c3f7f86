/*
 * Draws a bobbing warning balloon over an input box and keeps a detached close button and the
 * balloon's visibility in step with it. TooltipBalloon::showFor reparents the balloon into the
 * control's window, clamps its place, fits the message through fitBalloonText, then starts a
 * fade-in and a two-leg bob that drives setBalloonY and place. fitBalloonText cuts the text into
 * pieces, packs them into lines and shrinks the font in half steps until linesFit holds.
 * BalloonKeeper, made once in the constructor, turns the close button into the balloon's sibling
 * and watches the box's ancestors so the balloon hides and returns with them.
 */
#include "platform/TooltipBalloon.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetricsF>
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
// The lowest 12 of the body's 81 units are the tail; the rounded rectangle takes the rest.
constexpr int tailHeight = 12;
// Per leg, so one full rise and fall of the bob takes two seconds.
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
    // The exclamation bar is 7 wide and runs from 9 to 28 units below the badge's top; the dot
    // sits 9.5 above its bottom.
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
    // Works on the by-value copy; a tab or newline also becomes a blank, so the only line breaks
    // the label shows are the ones fitBalloonText puts in.
    for (QChar &c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return text;
}

// A line may end after a blank or after punctuation that closes something (a comma, a full
// stop, a closing bracket, a dash), never after an opening one.
bool mayBreakAfter(QChar c)
{
    // Opening brackets and initial quotes fall to the default branch, where isSpace is false, so
    // no line ends after them.
    switch (c.category()) {
    case QChar::Punctuation_Other:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Dash:
        return true;
    default:
        return c.isSpace();
    }
}

// The text cut after each run of such characters; the blanks that indent it stay with the
// first piece.
QStringList unbreakablePieces(const QString &text)
{
    QStringList pieces;
    qsizetype start = 0;
    qsizetype i = 0;
    // Leading blanks are stepped over so they join the first piece instead of forming a piece of
    // their own.
    while (i < text.size() && text[i].isSpace())
        ++i;
    for (; i < text.size(); ++i) {
        // A cut is made only at the last character of a run of break characters: "a, b" gives "a,
        // " and "b", since the comma is followed by a blank but the blank by a letter. Empty text
        // yields no pieces.
        if (mayBreakAfter(text[i]) && (i + 1 == text.size() || !mayBreakAfter(text[i + 1]))) {
            pieces.append(text.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    // The remainder has no break character at its end, so the loop never cut it off.
    if (start < text.size())
        pieces.append(text.mid(start));
    return pieces;
}

QString withoutTrailingBlanks(QString line)
{
    // Lines are measured without trailing blanks so a line is not rejected for the width of a
    // blank after its last word.
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

// As many pieces on each line as fit in `width`; a piece wider than that has a line of its own.
QStringList packLines(const QStringList &pieces, const QFontMetricsF &metrics, qreal width)
{
    QStringList lines;
    QString line;
    for (const QString &piece : pieces) {
        const QString longer = line + piece;
        // The first piece on a line is always taken, even when too wide, which gives an over-long
        // piece a line of its own.
        if (line.isEmpty() || metrics.horizontalAdvance(withoutTrailingBlanks(longer)) <= width) {
            line = longer;
        } else {
            lines.append(withoutTrailingBlanks(line));
            line = piece;
        }
    }
    // With no pieces this still yields one empty line, so linesFit and the join always see at
    // least one line.
    if (!line.isEmpty() || lines.isEmpty())
        lines.append(withoutTrailingBlanks(line));
    return lines;
}

bool linesFit(const QStringList &lines, const QFontMetricsF &metrics, const QSizeF &size)
{
    for (const QString &line : lines)
        if (metrics.horizontalAdvance(line) > size.width())
            return false;
    // The first line takes the font's full height and each later line adds one line spacing; three
    // lines need height + 2 × lineSpacing within the label's 46 units.
    return metrics.height() + (lines.size() - 1) * metrics.lineSpacing() <= size.height();
}

} // namespace

BalloonText fitBalloonText(const QString &text, const QFont &font, const QSize &size)
{
    constexpr qreal smallestPoints = 6.0;
    constexpr qreal step = 0.5;
    const QStringList pieces = unbreakablePieces(text);
    QFont sized = font;
    // A font sized in pixels reports a point size of -1, so the search then runs over pixel sizes,
    // rounded at each step.
    const bool inPixels = font.pointSizeF() <= 0;
    qreal largest = inPixels ? font.pixelSize() : font.pointSizeF();
    // From 9 points the tries are 9, 8.5 and so on down to 6, which is returned whether it fits or
    // not because 5.5 falls below the floor; a start below 6.5 returns at once.
    for (qreal points = largest;; points -= step) {
        if (inPixels)
            sized.setPixelSize(qRound(points));
        else
            sized.setPointSizeF(points);
        const QFontMetricsF metrics(sized);
        const QStringList lines = packLines(pieces, metrics, size.width());
        if (points - step < smallestPoints || linesFit(lines, metrics, size))
            return { lines.join(u'\n'), sized };
    }
}

BalloonKeeper::BalloonKeeper(QWidget *balloon, QAbstractButton *close)
    : QObject(balloon)
    , m_balloon(balloon)
    , m_close(close)
    , m_closeAt(close->pos())
{
    m_balloon->setAttribute(Qt::WA_TransparentForMouseEvents);
    // m_closeAt, read before this move, keeps the button's offset on the balloon, so placeClose
    // can put it at the balloon's position plus that offset in the shared parent.
    m_close->setParent(m_balloon->parentWidget());
    // Once a sibling, the button no longer hides with the balloon, so its visibility is copied
    // here and then kept by balloonEvent.
    m_close->setVisible(m_balloon->isVisible());
    placeClose();
    // The balloon's opacity effect does not reach a sibling, so the button gets its own effect
    // that follows the balloon's opacity and enabled state.
    if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_balloon->graphicsEffect())) {
        auto *closeFade = new QGraphicsOpacityEffect(m_close);
        closeFade->setOpacity(fade->opacity());
        closeFade->setEnabled(fade->isEnabled());
        m_close->setGraphicsEffect(closeFade);
        connect(fade, &QGraphicsOpacityEffect::opacityChanged, closeFade,
            &QGraphicsOpacityEffect::setOpacity);
        connect(fade, &QGraphicsEffect::enabledChanged, closeFade, &QGraphicsEffect::setEnabled);
    }
    m_balloon->installEventFilter(this);
}

BalloonKeeper::~BalloonKeeper()
{
    release();
    // The button is no longer the balloon's child, so the balloon's destruction would not take it;
    // the keeper deletes it.
    delete m_close;
}

void BalloonKeeper::follow(QWidget *box)
{
    release();
    m_box = box;
    // Every widget from the box up to, but not including, the balloon's parent is watched, so
    // hiding any of them, such as a tab page, reaches boxEvent.
    for (QWidget *w = box; w && w != m_balloon->parentWidget(); w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.append(w);
    }
}

void BalloonKeeper::release()
{
    for (const QPointer<QWidget> &w : std::as_const(m_watched))
        if (w)
            w->removeEventFilter(this);
    m_watched.clear();
    m_box = nullptr;
    m_hiddenWithBox = false;
}

void BalloonKeeper::placeClose()
{
    if (m_close)
        m_close->move(m_balloon->pos() + m_closeAt);
}

bool BalloonKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_balloon)
        balloonEvent(event->type());
    else
        boxEvent(event->type());
    // The base result is returned, so the events this filter sees still reach their widgets.
    return QObject::eventFilter(watched, event);
}

void BalloonKeeper::balloonEvent(QEvent::Type type)
{
    if (!m_close)
        return;
    switch (type) {
    case QEvent::ParentChange:
        // When showFor moves the balloon into another window, the button follows it there.
        m_close->setParent(m_balloon->parentWidget());
        placeClose();
        break;
    case QEvent::Move:
        placeClose();
        break;
    case QEvent::Show:
        placeClose();
        m_close->show();
        // Raised after showing so it lies over the balloon; ZOrderChange raises it again whenever
        // the balloon itself is raised.
        m_close->raise();
        break;
    case QEvent::Hide:
        m_close->hide();
        break;
    case QEvent::ZOrderChange:
        m_close->raise();
        break;
    default:
        break;
    }
}

void BalloonKeeper::boxEvent(QEvent::Type type)
{
    if (type == QEvent::Hide && m_balloon->isVisible()) {
        m_hiddenWithBox = true;
        m_balloon->hide();
    } else if (type == QEvent::Show && m_hiddenWithBox && m_box && m_box->isVisible()) {
        m_hiddenWithBox = false;
        m_balloon->show();
        m_balloon->raise();
    }
}

TooltipBalloon::TooltipBalloon(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"tooltip"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    // 244 × 101: the body plus the icon's overhang to its left and above it.
    setFixedSize(iconLeft + bodyWidth, iconTop + bodyHeight);

    // Broken into lines by fitBalloonText, never by the label.
    m_text = new QLabel(this);
    m_text->setObjectName(u"tooltip_text"_s);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label lies 47 and 10 units inside the body; its 151 × 46 size is what fitBalloonText
    // fits the message into.
    m_text->setGeometry(iconLeft + 47, iconTop + 10, 151, 46);
    // The bold base font is kept apart, so each showFor fits from full size and a short message
    // after a long one is not left shrunk.
    m_textFont = m_text->font();
    m_textFont.setBold(true);
    m_text->setFont(m_textFont);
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
    // The button lies 192 and 8 units inside the body; the keeper keeps that offset once the
    // button becomes a sibling.
    m_close->setGeometry(iconLeft + 192, iconTop + 8, 11, 11);
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setStyleSheet(u"QToolButton { border: none; padding: 0; background: transparent; }"_s);

    m_opacity = new QGraphicsOpacityEffect(this);
    // The effect is enabled only during a fade, so the balloon is otherwise drawn directly.
    m_opacity->setEnabled(false);
    setGraphicsEffect(m_opacity);
    // This must come after setGraphicsEffect, since the keeper looks for the balloon's opacity
    // effect to mirror onto the button.
    m_keeper = new BalloonKeeper(this, m_close);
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
        // The legs' start and end values are set in showFor each time, because the resting place
        // changes with the control.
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
    // After a move to another window the balloon counts as newly shown, so wasVisible below is
    // false and the fade runs.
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
    const BalloonText fitted = fitBalloonText(displayText(message), m_textFont, m_text->size());
    m_text->setFont(fitted.font);
    m_text->setText(fitted.text);

    m_control = control;
    // follow releases the previous box first, so only the new control's ancestors are watched.
    m_keeper->follow(control);

    // The old bob is stopped before placing, so it cannot move the balloon away from the new top
    // position, which is also where leg 0 starts.
    m_bob->stop();
    place();
    const bool wasVisible = isVisible();
    show();
    raise();
    // A balloon that was already visible and is moved to another box stays opaque instead of
    // fading in again.
    if (!wasVisible) {
        m_opacity->setOpacity(0.0);
        m_opacity->setEnabled(true);
        m_fade->stop();
        m_fade->start();
    }
    for (int leg = 0; leg < 2; ++leg) {
        auto *animation = static_cast<QPropertyAnimation *>(m_bob->animationAt(leg));
        // Leg 0 falls from 10 above the resting place down to it; leg 1 rises back up.
        animation->setStartValue(leg == 0 ? m_restingY - bobHeight : m_restingY);
        animation->setEndValue(leg == 0 ? m_restingY : m_restingY - bobHeight);
    }
    m_bob->start();
}

void TooltipBalloon::hideBalloon()
{
    // Releasing first stops the box filters, so a later Show of the box cannot bring the balloon
    // back.
    m_keeper->release();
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
    // m_x and m_y are the body's corner; the widget starts at the icon's overhang, so a body at
    // (97, 62) puts the widget at (68, 42).
    move(qRound(m_x) - iconLeft, qRound(m_y) - iconTop);
}

void TooltipBalloon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A half-unit inset puts the 1-unit outline on whole pixels; the rectangle is 214 × 68.
    const QRectF body(
        iconLeft + 0.5, iconTop + 0.5, bodyWidth - 1.0, bodyHeight - tailHeight - 1.0);
    QPainterPath shape;
    shape.addRoundedRect(body, 8, 8);
    // The tail points down at the box the balloon speaks of.
    QPainterPath tail;
    const qreal tailLeft = iconLeft + 14.0;
    // The tail's base runs 14 to 30 units along the body's lower edge, one unit inside it, so the
    // union forms one outline with no seam.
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

void TooltipBalloon::hideEvent(QHideEvent *event)
{
    // Stopping mid-fade and disabling the effect means the next show starts a fresh fade from
    // zero; the button's effect follows through enabledChanged.
    m_fade->stop();
    m_opacity->setEnabled(false);
    QWidget::hideEvent(event);
}

} // namespace platform
