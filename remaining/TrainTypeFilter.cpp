/*
 * Keeps the shown train types as one string of letters, starting from initialTrainTypeFilter, and
 * tests each train number against it with matchTrainType. shownTrains returns pointers into the
 * answer, so they are valid only while that answer lives.
 */
#include "remaining/TrainTypeFilter.h"

#include "common/Filters.h"

QString TrainTypeFilter::initialLetters()
{
    return initialTrainTypeFilter;
}

void TrainTypeFilter::setTypeShown(const QString &letter, bool shown)
{
    if (shown)
        m_letters.append(letter);
    else if (!letter.isEmpty())
        m_letters.remove(letter);
}

void TrainTypeFilter::setAllShown(bool shown)
{
    m_letters = shown ? initialTrainTypeFilter : QString();
}

bool TrainTypeFilter::shows(QStringView train) const
{
    return matchTrainType(train, m_letters);
}

std::vector<const RemainingTicket *> TrainTypeFilter::shownTrains(
    const RemainingTicketAnswer &answer) const
{
    std::vector<const RemainingTicket *> shown;
    for (const RemainingTicket &train : answer)
        if (shows(train.train))
            shown.push_back(&train);
    return shown;
}
