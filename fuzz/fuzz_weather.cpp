// The forecast document (UTF-8 JSON): at most six days, all six when the reading is done
// with days, and every weather text already in the form the system code page gives it.

#include "fuzz/FuzzInput.h"
#include "windows/weatherThread.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString document = QString::fromUtf8(QByteArrayView(data, qsizetype(size)));
    const WeatherReading reading = readWeatherInfo(document);
    FUZZ_CHECK(reading.days.size() <= std::size_t(weatherDays));
    if (reading.finished)
        FUZZ_CHECK(reading.days.empty() || reading.days.size() == std::size_t(weatherDays));
    for (const TInfo &day : reading.days)
        FUZZ_CHECK(fromGbk(toGbk(day.tianQi)) == day.tianQi);

    const WeatherReading again = readWeatherInfo(document);
    FUZZ_CHECK(again.finished == reading.finished && again.days == reading.days);
    return 0;
}
