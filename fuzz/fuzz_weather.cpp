// The forecast document (UTF-8 JSON): at most six days, all six when the reading is done
// with days, and every weather text already in the form the system code page gives it.

#include "common/Gbk.h"
#include "fuzz/FuzzInput.h"
#include "weather/ForecastQuery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString document = QString::fromUtf8(QByteArrayView(data, qsizetype(size)));
    const ForecastReading reading = readForecastDocument(document);
    FUZZ_CHECK(reading.days.size() <= std::size_t(forecastDocumentDays));
    if (reading.finished)
        FUZZ_CHECK(
            reading.days.empty() || reading.days.size() == std::size_t(forecastDocumentDays));
    for (const ForecastDay &day : reading.days)
        FUZZ_CHECK(fromGbk(toGbk(day.weather)) == day.weather);

    const ForecastReading again = readForecastDocument(document);
    FUZZ_CHECK(again.finished == reading.finished && again.days == reading.days);
    return 0;
}
