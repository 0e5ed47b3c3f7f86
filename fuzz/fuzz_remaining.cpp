// The remaining-ticket answer page (UTF-8): a page without the result marker is no answer
// and gives no record; an answer gives one record per train row of its table, the same
// records on every reading; and the row reader over the whole text, as if it were one row.

#include "fuzz/FuzzInput.h"
#include "platform/Error.h"
#include "remaining/RemainingTicketQuery.h"

#include <algorithm>
#include <initializer_list>

namespace {

bool sameRecord(const TInfo_YP &a, const TInfo_YP &b)
{
    return a.train == b.train && a.startStation == b.startStation
        && a.arriveStation == b.arriveStation && a.startTime == b.startTime
        && a.arriveTime == b.arriveTime && a.travelInfo == b.travelInfo
        && a.surplusYZ == b.surplusYZ && a.surplusRZ == b.surplusRZ && a.surplusYW == b.surplusYW
        && a.surplusRW == b.surplusRW && a.surplusGJRW == b.surplusGJRW
        && a.surplusWZ == b.surplusWZ && a.startEnd == b.startEnd && a.trainType == b.trainType;
}

// Every cell is cut text: trimmed, never longer than the page. The two composed fields
// keep their fixed parts.
void checkRecord(const TInfo_YP &r, const QString &page)
{
    for (const QString *cell : { &r.train, &r.startStation, &r.arriveStation, &r.startTime,
             &r.arriveTime, &r.surplusYZ, &r.surplusRZ, &r.surplusYW, &r.surplusRW, &r.surplusGJRW,
             &r.surplusWZ, &r.trainType }) {
        FUZZ_CHECK(cell->isEmpty() || (cell->front() > u' ' && cell->back() > u' '));
        FUZZ_CHECK(cell->size() <= page.size());
    }
    FUZZ_CHECK(r.travelInfo.endsWith(u'分'));
    FUZZ_CHECK(r.startEnd.contains(QStringLiteral(" - ")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString page = QString::fromUtf8(QByteArrayView(data, qsizetype(size)));
    checkRecord(parseRow_YP(page), page);

    ListYP list;
    const bool answer = page.contains(QStringLiteral("ctl00_body_divResult"));
    if (!answer) {
        bool failed = false;
        try {
            readPage_YP(page, list);
        } catch (const platform::Error &) {
            failed = true;
        }
        FUZZ_CHECK(failed && list.size() == 0);
        return 0;
    }
    const int rows = readPage_YP(page, list);
    const std::vector<TInfo_YP> records = list.snapshot();
    FUZZ_CHECK(rows >= 0 && std::size_t(rows) == records.size());
    for (const TInfo_YP &r : records)
        checkRecord(r, page);

    ListYP again;
    FUZZ_CHECK(readPage_YP(page, again) == rows);
    const std::vector<TInfo_YP> second = again.snapshot();
    FUZZ_CHECK(
        std::equal(records.begin(), records.end(), second.begin(), second.end(), sameRecord));
    return 0;
}
