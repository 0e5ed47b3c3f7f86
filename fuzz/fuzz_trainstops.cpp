// The timetable page of the stops of one train (GBK bytes, decoded as the worker decodes
// them), with the checks every timetable page gets (TimetableChecks.h).

#include "common/Gbk.h"
#include "fuzz/TimetableChecks.h"
#include "timetable/TrainStopsTimetable.h"

using namespace Qt::StringLiterals;

namespace {

const QString extraRow
    = u"<tr bgcolor=\"#ffffff\" onMouseOver=\"this.bgColor='#e6f0ff'\" "
      u"onMouseOut=\"this.bgColor='#ffffff'\">\n<td align=\"center\">D31</td>\n"
      u"<td align=\"center\">2</td>\n<td align=\"center\"><a href=\"result.asp?txtChuFa=天津西\">"
      u"天津西</a></td>\n<td align=\"center\">11:44</td>\n<td align=\"center\">11:46</td>\n"
      u"<td align=\"center\">39分</td>\n<td align=\"center\">1</td>\n"
      u"<td align=\"center\">130</td>\n<td align=\"center\">&nbsp;</td>\n"
      u"<td align=\"center\">&nbsp;</td>\n<td align=\"center\">&nbsp;</td>\n"
      u"<td align=\"center\">&nbsp;</td>\n<td align=\"center\">&nbsp;</td>\n"
      u"<td align=\"center\">30</td>\n"
      u"<td align=\"center\">36</td>\n</tr>\n"_s;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString page = fromGbk(QByteArrayView(data, qsizetype(size)));
    fuzz::checkTimetablePage<TrainStop>(
        page, u"<tr bgcolor=\"#ffffff\" onMouseOver", extraRow,
        [](QStringView text, TrainStops &records) { return readTrainStopsPage(text, records); });
    return 0;
}
