/*
 * Draws the sixteen weather pictures with QPainter instead of loading image files. paintings()
 * lists one drawing function per picture number, in the same order that pictureIndex returns.
 * weatherPicture builds that list once, draws one entry onto a fresh transparent image and sends
 * any number outside the list to picture 0. All shapes use fixed pixel coordinates laid out for
 * weatherPictureSize, and each helper saves and restores the painter so later shapes keep their
 * own pens.
 */
#include "weather/ui/WeatherPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <functional>

namespace {

const QColor sunCore(0xFF, 0xC1, 0x07);
const QColor sunEdge(0xFF, 0x8F, 0x00);
const QColor rainBlue(0x1E, 0x88, 0xE5);
const QColor snowBlue(0x4F, 0xA8, 0xE0);
const QColor boltYellow(0xFF, 0xD6, 0x00);

enum class Shade { Light, Grey, Dark, Storm, Sand };

// The alpha is applied to the ray colour and to both gradient colours, so a faded sun (110 for
// fog, 150 for dust) fades evenly.
void drawSun(QPainter &p, QPointF centre, qreal radius, int alpha = 255)
{
    p.save();
    QColor ray = sunEdge;
    ray.setAlpha(alpha);
    p.setPen(QPen(ray, radius * 0.16, Qt::SolidLine, Qt::RoundCap));
    // Eight rays at 45° steps, each running from 1.28 to 1.62 radii out, which leaves a gap
    // between the disc and the rays.
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        const QPointF dir(std::cos(a), std::sin(a));
        p.drawLine(centre + dir * radius * 1.28, centre + dir * radius * 1.62);
    }
    QRadialGradient fill(centre, radius);
    QColor core = sunCore;
    QColor edge = sunEdge;
    core.setAlpha(alpha);
    edge.setAlpha(alpha);
    fill.setColorAt(0, core.lighter(115));
    fill.setColorAt(0.7, core);
    fill.setColorAt(1, edge);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

// A rounded base across the lower 54% plus three overlapping ellipses for the puffs.
QPainterPath cloudPath(const QRectF &r)
{
    const qreal w = r.width();
    const qreal h = r.height();
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // overlapping parts join, never cut holes
    path.addRoundedRect(QRectF(r.left(), r.top() + h * 0.46, w, h * 0.54), h * 0.27, h * 0.27);
    path.addEllipse(QRectF(r.left() + w * 0.08, r.top() + h * 0.24, w * 0.36, h * 0.66));
    path.addEllipse(QRectF(r.left() + w * 0.28, r.top(), w * 0.42, h * 0.84));
    path.addEllipse(QRectF(r.left() + w * 0.56, r.top() + h * 0.28, w * 0.34, h * 0.6));
    // simplified() merges the overlapping pieces into one outline, so the pen in drawCloud strokes
    // only the outer edge and not the inner seams.
    return path.simplified();
}

void drawCloud(QPainter &p, const QRectF &r, Shade shade)
{
    QColor top;
    QColor bottom;
    QColor line;
    switch (shade) {
    case Shade::Light:
        top = QColor(0xFF, 0xFF, 0xFF);
        bottom = QColor(0xDC, 0xE6, 0xF0);
        line = QColor(0x9A, 0xB0, 0xC4);
        break;
    case Shade::Grey:
        top = QColor(0xC9, 0xD2, 0xDA);
        bottom = QColor(0x9C, 0xA9, 0xB5);
        line = QColor(0x7A, 0x88, 0x96);
        break;
    case Shade::Dark:
        top = QColor(0x8E, 0x9B, 0xA8);
        bottom = QColor(0x5F, 0x6C, 0x79);
        line = QColor(0x4A, 0x55, 0x60);
        break;
    case Shade::Storm:
        top = QColor(0x6B, 0x73, 0x80);
        bottom = QColor(0x37, 0x3E, 0x4A);
        line = QColor(0x2A, 0x30, 0x39);
        break;
    case Shade::Sand:
        top = QColor(0xD8, 0xB0, 0x78);
        bottom = QColor(0xA8, 0x74, 0x3A);
        line = QColor(0x8A, 0x5A, 0x28);
        break;
    }
    // The vertical gradient runs from the shade's top colour at the rect's top edge to its bottom
    // colour at the bottom edge.
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.save();
    p.setPen(QPen(line, 1.5));
    p.setBrush(fill);
    p.drawPath(cloudPath(r));
    p.restore();
}

void drawDrop(QPainter &p, QPointF tip, qreal size, const QColor &colour)
{
    QPainterPath drop;
    drop.moveTo(tip);
    // Two mirrored cubics go from the tip down to 1.1 sizes below it and back, making a symmetric
    // drop. For size 16, the bottom sits 17.6 pixels under the tip.
    drop.cubicTo(tip + QPointF(size * 0.1, size * 0.45), tip + QPointF(size * 0.55, size * 0.7),
        tip + QPointF(0, size * 1.1));
    drop.cubicTo(
        tip + QPointF(-size * 0.55, size * 0.7), tip + QPointF(-size * 0.1, size * 0.45), tip);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(drop);
    p.restore();
}

void drawStreaks(QPainter &p, const QList<QPointF> &tops, qreal length, qreal width)
{
    p.save();
    p.setPen(QPen(rainBlue, width, Qt::SolidLine, Qt::RoundCap));
    for (const QPointF &t : tops)
        p.drawLine(t, t + QPointF(-length * 0.35, length));
    p.restore();
}

void drawFlake(QPainter &p, QPointF centre, qreal radius)
{
    p.save();
    p.setPen(QPen(snowBlue, 2.2, Qt::SolidLine, Qt::RoundCap));
    // Three diameters at 90°, 150° and 210° give six arms. Each half gets two barbs at 55% of the
    // radius, angled outward by 0.3 along the arm and 0.28 radii sideways.
    for (int i = 0; i < 3; ++i) {
        const qreal a = i * M_PI / 3 + M_PI / 2;
        const QPointF d(std::cos(a) * radius, std::sin(a) * radius);
        p.drawLine(centre - d, centre + d);
        for (const qreal s : { -1.0, 1.0 }) {
            const QPointF arm = centre + d * 0.55 * s;
            const QPointF side(
                std::cos(a + M_PI / 2) * radius * 0.28, std::sin(a + M_PI / 2) * radius * 0.28);
            p.drawLine(arm, arm + d * 0.3 * s + side);
            p.drawLine(arm, arm + d * 0.3 * s - side);
        }
    }
    p.restore();
}

void drawBolt(QPainter &p, QPointF top, qreal scale)
{
    // Seven points in a 48-unit-tall zigzag, measured from the top point and multiplied by scale.
    // At 0.85 the bolt is about 41 pixels tall.
    const QPolygonF bolt { top, top + QPointF(-14, 26) * scale, top + QPointF(-3, 26) * scale,
        top + QPointF(-10, 48) * scale, top + QPointF(14, 16) * scale, top + QPointF(3, 16) * scale,
        top + QPointF(10, 0) * scale };
    p.save();
    p.setPen(QPen(QColor(0xF5, 0x7F, 0x17), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(boltYellow);
    p.drawPolygon(bolt);
    p.restore();
}

void drawWindLines(QPainter &p, const QColor &colour, qreal top, int count, qreal gap)
{
    p.save();
    p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        const qreal y = top + i * gap;
        const qreal left = 26 + (i % 2) * 14;
        QPainterPath wave;
        wave.moveTo(left, y);
        wave.cubicTo(left + 30, y - 7, left + 55, y + 7, left + 85, y);
        wave.cubicTo(left + 100, y - 4, left + 112, y - 4, left + 120 - (i % 2) * 14, y - 1);
        p.drawPath(wave);
    }
    p.restore();
}

void drawGrains(QPainter &p, const QColor &colour, int count, const QRectF &area)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // A fixed scatter, so that every run draws the same picture.
    for (int i = 0; i < count; ++i) {
        // The fmod wraps the stepped positions into the area. Grain 0 sits 11 right and 5 down
        // from the area's corner, and the radius cycles through 1.6, 2.3 and 3.0.
        const qreal x = area.left() + std::fmod(i * 37.7 + 11, area.width());
        const qreal y = area.top() + std::fmod(i * 23.3 + 5, area.height());
        const qreal r = 1.6 + (i % 3) * 0.7;
        p.drawEllipse(QPointF(x, y), r, r);
    }
    p.restore();
}

void drawThermometer(QPainter &p)
{
    p.save();
    const QColor glass(0xB0, 0xBE, 0xC5);
    p.setPen(QPen(QColor(0x78, 0x90, 0x9C), 2));
    p.setBrush(QColor(0xEC, 0xEF, 0xF1));
    // The tube and bulb are outlined and filled first, then the narrower glass column and smaller
    // bulb are painted inside them without a pen.
    p.drawRoundedRect(QRectF(78, 14, 20, 70), 10, 10);
    p.drawEllipse(QPointF(88, 90), 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawRoundedRect(QRectF(84, 40, 8, 50), 4, 4);
    p.drawEllipse(QPointF(88, 90), 11, 11);
    p.setPen(QPen(QColor(0x90, 0xA4, 0xAE), 2));
    // Four tick marks to the right of the tube, 14 pixels apart from y 26.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(102, 26 + i * 14), QPointF(110, 26 + i * 14));
    p.restore();
}

using Painting = std::function<void(QPainter &)>;

// Shared cloud rects; several pictures shift them vertically with translated() to make room for
// what falls below.
const QRectF mainCloud(30, 22, 115, 62);
const QRectF sideCloud(44, 34, 105, 56);

QList<Painting> paintings()
{
    // The position in this list is the picture number. The list holds sixteen entries, matching
    // weatherPictureCount, and pictureIndex and weatherPicture both rely on that.
    return {
        // 0: any other weather
        [](QPainter &p) { drawThermometer(p); },
        // 1: sunny
        [](QPainter &p) {
            drawSun(p, { 87.5, 60 }, 27);
        },
        // 2: cloudy
        [](QPainter &p) {
            drawSun(p, { 64, 42 }, 22);
            drawCloud(p, sideCloud.translated(0, 10), Shade::Light);
        },
        // 3: overcast
        [](QPainter &p) {
            // The dark cloud is drawn first, so the larger grey one overlaps it in front.
            drawCloud(p, QRectF(58, 16, 95, 50), Shade::Dark);
            drawCloud(p, QRectF(24, 36, 112, 62), Shade::Grey);
        },
        // 4: shower
        [](QPainter &p) {
            drawSun(p, { 56, 34 }, 18);
            drawCloud(p, sideCloud.translated(0, -4), Shade::Light);
            for (const qreal x : { 72.0, 96.0, 120.0 })
                drawDrop(p, { x, 90 + (int(x) % 3) * 3.0 }, 16, rainBlue);
        },
        // 5: thunder shower
        [](QPainter &p) {
            drawSun(p, { 56, 30 }, 16);
            drawCloud(p, sideCloud.translated(0, -8), Shade::Grey);
            drawBolt(p, { 98, 74 }, 0.85);
            drawDrop(p, { 70, 86 }, 15, rainBlue);
            drawDrop(p, { 124, 88 }, 15, rainBlue);
        },
        // 6: light or moderate rain
        [](QPainter &p) {
            drawCloud(p, mainCloud, Shade::Light);
            for (const qreal x : { 62.0, 88.0, 114.0 })
                drawDrop(p, { x, 90 }, 17, rainBlue);
        },
        // 7: heavy rain
        [](QPainter &p) {
            drawCloud(p, mainCloud, Shade::Dark);
            drawStreaks(p, { { 56, 88 }, { 74, 92 }, { 92, 88 }, { 110, 92 }, { 128, 88 } }, 22, 4);
        },
        // 8: thunderstorm
        [](QPainter &p) {
            drawCloud(p, mainCloud, Shade::Storm);
            drawStreaks(p, { { 56, 88 }, { 74, 94 }, { 120, 90 }, { 138, 94 } }, 18, 3.5);
            drawBolt(p, { 98, 70 }, 1.0);
        },
        // 9: sleet, snow shower, light snow
        [](QPainter &p) {
            drawCloud(p, mainCloud, Shade::Light);
            drawDrop(p, { 64, 90 }, 16, rainBlue);
            drawFlake(p, { 92, 100 }, 10);
            drawDrop(p, { 120, 90 }, 16, rainBlue);
        },
        // 10: moderate snow
        [](QPainter &p) {
            drawCloud(p, mainCloud, Shade::Light);
            drawFlake(p, { 60, 98 }, 10);
            drawFlake(p, { 88, 106 }, 10);
            drawFlake(p, { 116, 98 }, 10);
        },
        // 11: rainstorm, heavy snow, snowstorm
        [](QPainter &p) {
            drawCloud(p, mainCloud, Shade::Storm);
            drawStreaks(p, { { 52, 86 }, { 66, 92 }, { 94, 86 }, { 122, 92 }, { 136, 86 } }, 26, 4);
            drawFlake(p, { 80, 104 }, 9);
            drawFlake(p, { 108, 104 }, 9);
        },
        // 12: freezing rain
        [](QPainter &p) {
            drawCloud(p, mainCloud.translated(0, -6), Shade::Grey);
            for (const qreal x : { 62.0, 88.0, 114.0 })
                drawDrop(p, { x, 82 }, 14, rainBlue);
            // The icy ground bar and its white highlight use their own colours, so the painter
            // state is saved around them.
            p.save();
            p.setPen(QPen(QColor(0x81, 0xD4, 0xFA), 1.5));
            p.setBrush(QColor(0xE1, 0xF5, 0xFE));
            p.drawRoundedRect(QRectF(38, 104, 100, 9), 4, 4);
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(46, 107), QPointF(70, 107));
            p.restore();
        },
        // 13: fog
        [](QPainter &p) {
            drawSun(p, { 87.5, 40 }, 20, 110);
            p.save();
            p.setPen(QPen(QColor(0x90, 0xA4, 0xAE), 7, Qt::SolidLine, Qt::RoundCap));
            // Each row gives a left and right x; the rows step down 14 pixels from y 58 beneath a
            // faded sun.
            const qreal rows[][2] = { { 36, 118 }, { 50, 140 }, { 30, 126 }, { 56, 132 } };
            for (int i = 0; i < 4; ++i)
                p.drawLine(QPointF(rows[i][0], 58 + i * 14), QPointF(rows[i][1], 58 + i * 14));
            p.restore();
        },
        // 14: floating dust, blowing sand
        [](QPainter &p) {
            drawSun(p, { 118, 34 }, 17, 150);
            drawWindLines(p, QColor(0xC8, 0x9B, 0x5A), 58, 3, 18);
            drawGrains(p, QColor(0xB0, 0x80, 0x40), 22, QRectF(24, 48, 130, 62));
        },
        // 15: sandstorm
        [](QPainter &p) {
            drawCloud(p, mainCloud.translated(0, -8), Shade::Sand);
            drawWindLines(p, QColor(0x8D, 0x5B, 0x2A), 84, 2, 16);
            drawGrains(p, QColor(0x7A, 0x4A, 0x1C), 30, QRectF(20, 76, 136, 40));
        },
    };
}

} // namespace

QImage weatherPicture(int index)
{
    // Built once on first call and reused, so the lambdas are not rebuilt for every picture.
    static const QList<Painting> all = paintings();
    if (index < 0 || index >= all.size())
        index = 0;
    QImage image(weatherPictureSize, QImage::Format_ARGB32_Premultiplied);
    // A new QImage's pixels are undefined, so it is cleared to transparent before anything is
    // drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    all.at(index)(painter);
    return image;
}
