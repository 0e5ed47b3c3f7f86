#pragma once

// What the two search tabs share beside their look: what they need from the main window, the
// main window's balloon over their inputs, and the return trip's swap of the stations.

#include "platform/ErrorGuard.h"
#include "platform/Services.h"

#include <QObject>
#include <QStringList>
#include <initializer_list>
#include <memory>

class QLineEdit;
class QWidget;

namespace platform {
class TooltipBalloon;
} // namespace platform

// What every search tab needs from the main window.
struct SearchTabSetup
{
    platform::Services services;
    // The main window's balloon, through which the tab reports an input that fails a check.
    platform::TooltipBalloon *balloon = nullptr;
    // The station names the completion list offers (filled after the window has started).
    std::shared_ptr<const QStringList> stations;
};

// The balloon as a tab's inputs use it: it points at the input that failed a check, and
// leaving an input that it watches hides it.
class InputBalloon final : public QObject
{
    Q_OBJECT
public:
    // What a hide raises goes to the error box over `tab`.
    InputBalloon(const SearchTabSetup &setup, QWidget *tab);

    // Leaving one of `inputs` for another place in the program hides the balloon.
    void hideOnFocusOut(std::initializer_list<QWidget *> inputs);
    // Moves the focus to `box` and shows `message` over it.
    void showProblem(QWidget *box, const QString &message);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    platform::TooltipBalloon *m_balloon = nullptr;
    platform::HandlerGuard m_guard;
};

// Swaps the texts of the start and the arrival station boxes.
void swapStations(QLineEdit *start, QLineEdit *arrive);
