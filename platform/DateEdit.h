#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

namespace platform {

// A date box that may be empty: free text with a clear button and a calendar that drops
// down from a button at its right end. Picking a day writes it as "yyyy-MM-dd".
class DateEdit final : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);

    // The calendar that drops down (created on first use).
    QCalendarWidget *calendar();
    void showCalendar();

signals:
    void datePicked(QDate date);

private:
    QFrame *m_popup = nullptr;
    QCalendarWidget *m_calendar = nullptr;
};

} // namespace platform
