/*
 * Hands out a clear-button icon painted once with QPainter and defers every other standard icon to
 * the proxied style.
 */
#include "common/ui/ProgramStyle.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace {

// A dark disc with a white cross, as the platform's clear button shows it.
QPixmap drawClearGlyph(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The glyph is drawn on a 16-unit grid: at size 32 a unit is 2 pixels, so the disc has radius
    // 14 about (16, 16) and the cross runs from 11 to 21.
    const qreal unit = size / 16.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3c, 0x3c, 0x3c));
    painter.drawEllipse(QPointF(size / 2.0, size / 2.0), 7 * unit, 7 * unit);
    painter.setPen(QPen(Qt::white, 2 * unit, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(5.5 * unit, 5.5 * unit), QPointF(10.5 * unit, 10.5 * unit));
    painter.drawLine(QPointF(10.5 * unit, 5.5 * unit), QPointF(5.5 * unit, 10.5 * unit));
    return pixmap;
}

} // namespace

QIcon ProgramStyle::standardIcon(
    StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    if (icon != SP_LineEditClearButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // Built on the first call, with 16 and 32 pixel forms for QIcon to pick from.
    static const QIcon clear = [] {
        QIcon drawn;
        drawn.addPixmap(drawClearGlyph(16));
        drawn.addPixmap(drawClearGlyph(32));
        return drawn;
    }();
    return clear;
}
