#pragma once

// Which trains of a remaining-ticket answer the grid shows, by the letter their number
// begins with (a number beginning with a digit counts as "P").

#include "remaining/RemainingTicket.h"

#include <QString>
#include <QStringView>
#include <vector>

class TrainTypeFilter
{
public:
    // A ticked box adds its letter, an unticked one removes it.
    void setTypeShown(const QString &letter, bool shown);
    // Every type, or none.
    void setAllShown(bool shown);

    bool shows(QStringView train) const;
    // The trains of `answer` that pass, in their order.
    std::vector<const RemainingTicket *> shownTrains(const RemainingTicketAnswer &answer) const;

    const QString &letters() const { return m_letters; }

private:
    QString m_letters = initialLetters();
    static QString initialLetters();
};
