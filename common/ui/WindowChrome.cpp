/*
 * Builds the parts the frameless maintenance windows share. The title strip passes each press,
 * move and release to platform::dragWindowByTitle, together with its own drag offset and flag, so
 * dragging the strip moves the window. The program picture is painted in the accent colour and
 * white. Small factories make labels and buttons. The style sheet styles these parts by object
 * name, so its #TitleBar rules depend on the name the strip gives itself.
 */
#include "common/ui/WindowChrome.h"

#include "common/ui/Theme.h"
#include "platform/WindowDrag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

TitleBar::TitleBar(
    QWidget *window, const QString &titleName, const QString &title, const QString &closeName)
    : QWidget(window)
    , m_window(window)
{
    setObjectName(u"TitleBar"_s);
    // Without WA_StyledBackground a QWidget subclass does not paint the #TitleBar background set
    // in the style sheet.
    setAttribute(Qt::WA_StyledBackground);
    m_title = plainLabel(titleName, title, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 4, 0);
    // Stretch 1 gives the title all the free width and pushes the close button to the right edge.
    layout->addWidget(m_title, 1);
    // An empty closeName leaves m_close null, so closeButton() returns null for such a bar.
    if (!closeName.isEmpty()) {
        m_close = new QToolButton(this);
        m_close->setObjectName(closeName);
        m_close->setText(u"✕"_s);
        m_close->setToolTip(u"关闭"_s);
        m_close->setAutoRaise(true);
        m_close->setCursor(Qt::PointingHandCursor);
        // The button is connected to the window, not to the bar, so a click closes the whole
        // window.
        connect(m_close, &QToolButton::clicked, window, &QWidget::close);
        layout->addWidget(m_close);
    }
    // A fixed height keeps layouts from stretching the strip vertically.
    setFixedHeight(32);
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    // The drag state lives in the bar and is updated on press, move and release alike.
    platform::dragWindowByTitle(*m_window, *event, m_dragOffset, m_dragging);
    // Other buttons keep the default handling; a left press is not passed on.
    if (event->button() != Qt::LeftButton)
        QWidget::mousePressEvent(event);
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    platform::dragWindowByTitle(*m_window, *event, m_dragOffset, m_dragging);
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    platform::dragWindowByTitle(*m_window, *event, m_dragOffset, m_dragging);
    QWidget::mouseReleaseEvent(event);
}

QPixmap programPicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    // The corner radius is a fifth of the side, for example 6.4 at 32 pixels.
    frame.addRoundedRect(QRectF(0, 0, size, size), size / 5.0, size / 5.0);
    painter.fillPath(frame, QColor(theme::accent));
    // A train's front: a window band and two lamps.
    const qreal u = size / 16.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Coordinates are sixteenths of the side, so the drawing scales with size: at 32 pixels u is 2
    // and the white body spans 6 to 26 across.
    painter.drawRoundedRect(QRectF(3 * u, 2.5 * u, 10 * u, 10 * u), 2 * u, 2 * u);
    // The window band and both lamps are cut out of the white body by painting them in the accent
    // colour again.
    painter.setBrush(QColor(theme::accent));
    painter.drawRect(QRectF(4.5 * u, 4 * u, 7 * u, 3.5 * u));
    painter.drawEllipse(QPointF(5.5 * u, 10 * u), 1 * u, 1 * u);
    painter.drawEllipse(QPointF(10.5 * u, 10 * u), 1 * u, 1 * u);
    painter.setBrush(Qt::white);
    // Two small white squares under the body, one at each side.
    painter.drawRect(QRectF(4 * u, 12.5 * u, 1.5 * u, 1.5 * u));
    painter.drawRect(QRectF(10.5 * u, 12.5 * u, 1.5 * u, 1.5 * u));
    return pixmap;
}

QLabel *plainLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel *boxLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QPushButton *dialogButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    return button;
}

QString maintenanceWindowStyle(const QString &windowName)
{
    // theme::styleSheet expands the @names first, and arg() then puts the window's object name
    // into "#%1", so the frame rule applies to that window only. Literal colours such as "#e3e8ee"
    // carry no @ and pass through unchanged.
    return theme::styleSheet(u"#%1 { background: @page; border: 1px solid @title; }"
           "#TitleBar { background: @title; }"
           "#TitleBar QLabel { color: white; font-size: 14px; font-weight: bold; }"
           "#TitleBar QToolButton { color: white; border: none; font-size: 14px;"
           " padding: 2px 8px; }"
           "#TitleBar QToolButton:hover { background: @alert; }"
           "QLineEdit { background: white; border: 1px solid @boxBorder; border-radius: 2px;"
           " padding: 2px 4px; }"
           "QLineEdit:disabled { background: #e3e8ee; color: #8a96a3; }"
           "QLineEdit:focus { border-color: @accent; }"
           "QPushButton { background: @accent; color: white; border: none; border-radius: 3px;"
           " padding: 5px 16px; min-width: 64px; }"
           "QPushButton:hover { background: @accentHover; }"
           "QPushButton:disabled { background: #a9b8c8; }"
           "#Text6 { color: #7a8794; font-size: 11px; }")
        .arg(windowName);
}
