// The remaining-ticket answer page (UTF-8 bytes): a page without the result marker or that is
// not well-formed UTF-8 is no answer and gives no record; an answer gives one record per
// train row of its table, the same records on every reading; and the row reader over the
// whole input, as if it were one row.

#include "fuzz/FuzzInput.h"
#include "platform/Error.h"
#include "remaining/RemainingTicketQuery.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool sameRecord(const RemainingTicket &a, const RemainingTicket &b)
{
    return a.train == b.train && a.startStation == b.startStation
        && a.arriveStation == b.arriveStation && a.startTime == b.startTime
        && a.arriveTime == b.arriveTime && a.travelTime == b.travelTime
        && a.hardSeats == b.hardSeats && a.softSeats == b.softSeats && a.hardSleepers == b.hardSleepers
        && a.softSleepers == b.softSleepers && a.deluxeSleepers == b.deluxeSleepers
        && a.withoutSeat == b.withoutSeat && a.firstAndLastStation == b.firstAndLastStation && a.trainType == b.trainType;
}

// Every cell is cut text: trimmed, never longer than the page. The two composed fields
// keep their fixed parts.
void checkRecord(const RemainingTicket &r, QByteArrayView page)
{
    for (const QString *cell : { &r.train, &r.startStation, &r.arriveStation, &r.startTime,
             &r.arriveTime, &r.hardSeats, &r.softSeats, &r.hardSleepers, &r.softSleepers, &r.deluxeSleepers,
             &r.withoutSeat, &r.trainType }) {
        FUZZ_CHECK(cell->isEmpty() || (cell->front() > u' ' && cell->back() > u' '));
        FUZZ_CHECK(cell->size() <= page.size());
    }
    FUZZ_CHECK(r.travelTime.endsWith(u'分'));
    FUZZ_CHECK(r.firstAndLastStation.contains(QStringLiteral(" - ")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView page(data, qsizetype(size));
    checkRecord(readRemainingTicketRow(page), page);

    const bool answer = page.contains("ctl00_body_divResult") && page.isValidUtf8();
    if (!answer) {
        bool failed = false;
        try {
            readRemainingTicketsPage(page.toByteArray());
        } catch (const platform::Error &) {
            failed = true;
        }
        FUZZ_CHECK(failed);
        return 0;
    }
    // The reader cleans its own copy of the page: the caller's bytes stay as they were, and
    // a second reading of them gives the same records.
    const QByteArray bytes = page.toByteArray();
    const RemainingTicketAnswer records = readRemainingTicketsPage(bytes);
    FUZZ_CHECK(bytes == page);
    for (const RemainingTicket &r : records)
        checkRecord(r, page);

    const RemainingTicketAnswer second = readRemainingTicketsPage(bytes);
    FUZZ_CHECK(
        std::equal(records.begin(), records.end(), second.begin(), second.end(), sameRecord));
    return 0;
}
