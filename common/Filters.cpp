#include "common/Filters.h"

#include "common/DateTexts.h"

bool matchTrainType(QStringView train, QStringView filter)
{
    if (train.isEmpty())
        return false;
    const QChar first = train.front();
    if (filter.contains(first))
        return true;
    return filter.contains(u'P') && first >= u'0' && first <= u'9';
}

bool matchSeatType(QStringView filter, QStringView seatText)
{
    return (filter.contains(u"RW") && seatText.contains(u"软卧"))
        || (filter.contains(u"YW") && seatText.contains(u"硬卧"))
        || (filter.contains(u"RZ") && (seatText.contains(u"软座") || seatText.contains(u"一等座")))
        || (filter.contains(u"YZ") && (seatText.contains(u"硬座") || seatText.contains(u"二等座")))
        || (filter.contains(u"ZP") && (seatText.contains(u"站票") || seatText.contains(u"无座")));
}

int compareReleaseTimes(QStringView time1, QStringView time2)
{
    return compareReleaseTimes(time1, isMomentText(time1), time2, isMomentText(time2));
}

int compareReleaseTimes(QStringView time1, bool isMoment1, QStringView time2, bool isMoment2)
{
    // A release time that names no moment ("3天前") must not rise above real ones because
    // of its first character.
    if (isMoment1 != isMoment2)
        return isMoment1 ? -1 : 1;
    // Qt's case-sensitive comparison orders by UTF-16 code units, as this comparison must.
    const int order = time1.compare(time2);
    return order > 0 ? -1 : (order < 0 ? 1 : 0);
}
