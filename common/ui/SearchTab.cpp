#include "common/ui/SearchTab.h"

#include "platform/TooltipBalloon.h"

#include <QFocusEvent>
#include <QLineEdit>

InputBalloon::InputBalloon(const SearchTabSetup &setup, QWidget *tab)
    : m_balloon(setup.balloon)
    , m_guard(setup.services.messageBoxes, tab)
{ }

void InputBalloon::hideOnFocusOut(std::initializer_list<QWidget *> inputs)
{
    for (QWidget *input : inputs)
        input->installEventFilter(this);
}

void InputBalloon::showProblem(QWidget *box, const QString &message)
{
    // The focus moves first: leaving another input then hides the old balloon, not this one.
    box->setFocus();
    m_balloon->showFor(message, box);
}

bool InputBalloon::eventFilter(QObject *watched, QEvent *event)
{
    // Only a focus that moves within the program counts, not another window's activation.
    if (event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
        m_guard([this] { m_balloon->hideBalloon(); });
    return QObject::eventFilter(watched, event);
}

void swapStations(QLineEdit *start, QLineEdit *arrive)
{
    const QString startText = start->text();
    start->setText(arrive->text());
    arrive->setText(startText);
}
