/*
 * Encodes typed values for query addresses and fetches timetable pages, sending the address as GBK
 * bytes and decoding the reply from GBK.
 */
#include "timetable/TimetablePage.h"

#include "common/Gbk.h"
#include "common/PageFetch.h"
#include "common/UrlEncoding.h"

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(timetableLog, "ambrolin.timetable")

QString encodeTypedText(QStringView text)
{
    return percentEncodeChars(text, "&=#?+% "_L1);
}

QString fetchTimetablePage(const QString &url, const FetchContext &context)
{
    return fromGbk(fetchPageBytes(toGbk(url), context));
}
