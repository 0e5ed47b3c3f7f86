#pragma once

#include "platform/Clock.h"

#include <QDate>
#include <QLineEdit>
#include <memory>

class QCalendarWidget;
class QFrame;

namespace platform {

// A date box that may be empty: free text with a clear button and a calendar that drops
// down from a button at its right end. Picking a day writes it as "yyyy-MM-dd". A box
// without a date opens the calendar on today, as `clock` tells it.
class DateEdit final : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateEdit(std::shared_ptr<const Clock> clock, QWidget *parent = nullptr);

    // The calendar that drops down (created on first use).
    QCalendarWidget *calendar();
    void showCalendar();

signals:
    void datePicked(QDate date);

private:
    std::shared_ptr<const Clock> m_clock;
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace platform
