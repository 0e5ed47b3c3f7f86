// The date and moment texts over text made from the input. Pieces: three texts (UTF-8);
// the selector moves "now" over a leap year, so that month ends and 29 February are met.

#include "common/DateTexts.h"
#include "fuzz/FuzzInput.h"
#include "platform/Error.h"

#include <QDateTime>

namespace {

// Runs f; a ConvertError is an answer the routines may give, any other exception is not.
template <typename F> bool converts(F &&f)
{
    try {
        f();
        return true;
    } catch (const platform::ConvertError &) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::Input input = fuzz::splitInput(data, size, 3);
    const QString s = QString::fromUtf8(input.pieces[0]);
    const QString t = QString::fromUtf8(input.pieces[1]);
    const QString u = QString::fromUtf8(input.pieces[2]);
    const QDateTime now(QDate(2024, 1, 1).addDays(input.selector * 3 / 2),
        QTime(input.selector % 24, (input.selector * 7) % 60, input.selector % 60));

    const std::optional<QDate> date = tryReadDate(s);
    FUZZ_CHECK(isValidDate(s) == date.has_value());
    QDate read;
    FUZZ_CHECK(converts([&] { read = readDate(s); }) == date.has_value());
    if (date) {
        FUZZ_CHECK(read == *date);
        FUZZ_CHECK(date->isValid());
    }
    QDateTime moment;
    if (converts([&] { moment = readMoment(s); })) {
        FUZZ_CHECK(moment.isValid());
        if (date)
            FUZZ_CHECK(moment == QDateTime(*date, QTime(0, 0)));
    }

    chineseDateToIso(s);
    stripTimeUnits(s);

    const QString monthDay = chineseDateToIso(t);
    QString completed;
    if (converts([&] { completed = completeDateYear(monthDay, now); })) {
        FUZZ_CHECK(completed.endsWith(monthDay));
        const int year = completed.first(4).toInt();
        FUZZ_CHECK(year >= now.date().year() - 1 && year <= now.date().year() + 1);
    }

    QString absolute;
    converts([&] { absolute = relativeToAbsoluteTime(t, now); });
    QString relative;
    if (converts([&] { relative = absoluteToRelativeTime(s, now); })) {
        FUZZ_CHECK(relative == s || relative == u"刚刚" || relative.endsWith(u"分钟前")
            || relative.endsWith(u"小时前"));
    }
    converts([&] { isWithinDays(s, t, u); });
    converts([&] { isWithinDays(QString(), t, u); });
    return 0;
}
