// The timetable page of the trains between two stations (GBK bytes, decoded as the worker
// decodes them), with the checks every timetable page gets (TimetableChecks.h).

#include "common/Gbk.h"
#include "fuzz/TimetableChecks.h"
#include "timetable/StationPairTimetable.h"

using namespace Qt::StringLiterals;

namespace {

const QString extraRow
    = u"<tr id=\"tr9\" bgcolor=\"#ffffff\">\n<td align=\"center\">9</td>\n"
      u"<td align=\"center\"><a href=\"resultc.asp?txtCheCi=T109\">T109</a>"
      u"</td>\n<td title=\"特快 北京始发\"><a href=\"result.asp?txtChuFa=北京\">"
      u"北京</a></td>\n<td align=\"center\">19:33</td>\n"
      u"<td><a href=\"result.asp?txtChuFa=上海\">上海</a></td>\n"
      u"<td align=\"center\">10:01</td>\n<td align=\"center\">14小时28分</td>\n"
      u"<td align=\"center\">1463</td>\n<td align=\"center\">179</td>\n"
      u"<td align=\"center\">&nbsp;</td>\n<td align=\"center\">304/315/325</td>\n"
      u"<td align=\"center\">476/497</td>\n</tr>\n"_s;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString page = fromGbk(QByteArrayView(data, qsizetype(size)));
    fuzz::checkTimetablePage<StationPairTrain>(
        page, u"<tr id=\"tr", extraRow,
        [](QStringView text, StationPairTrains &records) { return readStationPairPage(text, records); });
    return 0;
}
