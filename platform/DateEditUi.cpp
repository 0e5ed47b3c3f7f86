#include "platform/DateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// A small calendar sheet: a frame with a dark top bar and a grid of days.
QIcon calendarIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QColor ink(0x44, 0x55, 0x66);
    painter.setPen(ink);
    painter.setBrush(Qt::white);
    painter.drawRect(1, 2, 13, 12);
    painter.fillRect(1, 2, 14, 4, ink);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            painter.fillRect(3 + col * 3, 7 + row * 2, 2, 1, ink);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

DateEdit::DateEdit(std::shared_ptr<const Clock> clock, QWidget *parent)
    : QLineEdit(parent)
    , m_clock(std::move(clock))
{
    Q_ASSERT(m_clock);
    setClearButtonEnabled(true);
    QAction *action = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    action->setObjectName(u"calendarAction"_s);
    connect(action, &QAction::triggered, this, &DateEdit::showCalendar);
}

QCalendarWidget *DateEdit::calendar()
{
    if (m_calendar)
        return m_calendar;
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    m_calendar = new QCalendarWidget(m_popup);
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    // The narrow day names: one character each ("日", "一" … in Chinese).
    m_calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(true);
    // The month button's menu arrow is drawn in its lower right corner; without room of its
    // own it covers the last character of the month's name (月).
    m_calendar->setStyleSheet(u"QToolButton#qt_calendar_monthbutton { padding-right: 14px; }"_s);
    layout->addWidget(m_calendar);

    const auto pick = [this](QDate date) {
        // A single click may report the day twice (clicked and activated): take it once.
        if (!m_popup->isVisible() || !date.isValid())
            return;
        m_popup->hide();
        setText(date.toString(u"yyyy-MM-dd"_s));
        emit datePicked(date);
    };
    connect(m_calendar, &QCalendarWidget::clicked, this, pick);
    connect(m_calendar, &QCalendarWidget::activated, this, pick);
    return m_calendar;
}

void DateEdit::showCalendar()
{
    QCalendarWidget *cal = calendar();
    const QDate typed = QDate::fromString(text().trimmed(), u"yyyy-M-d"_s);
    const QDate shown = typed.isValid() ? typed : m_clock->now().date();
    cal->setSelectedDate(shown);
    cal->setCurrentPage(shown.year(), shown.month());

    m_popup->adjustSize();
    QPoint pos = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        // Kept on the screen: above the box when there is no room below it.
        const QRect area = screen->availableGeometry();
        const QSize size = m_popup->size();
        if (pos.y() + size.height() > area.bottom())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - size.width())));
    }
    m_popup->move(pos);
    m_popup->show();
    cal->setFocus(Qt::PopupFocusReason);
}

} // namespace platform
