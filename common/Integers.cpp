/*
 * Reads one strict decimal int or raises platform::ConvertError.
 */
#include "common/Integers.h"

#include "platform/Error.h"

#include <algorithm>

using namespace Qt::StringLiterals;

int readDecimalInteger(QStringView s)
{
    bool ok = false;
    int value = 0;
    // One optional sign then digits only: "-7" passes, while " 42" and the empty text throw; toInt
    // then rejects values beyond 32 bits.
    const bool plain = !s.isEmpty()
        && std::all_of(s.begin() + ((s.front() == u'-' || s.front() == u'+') ? 1 : 0), s.end(),
            [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (plain)
        value = s.toInt(&ok);
    if (!ok)
        throw platform::ConvertError(u"'%1' is not a valid integer value"_s.arg(s));
    return value;
}
