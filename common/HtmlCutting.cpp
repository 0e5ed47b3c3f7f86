#include "common/HtmlCutting.h"

using namespace Qt::StringLiterals;

QStringView trimControls(QStringView s)
{
    while (!s.isEmpty() && s.front().unicode() <= 0x20)
        s = s.sliced(1);
    while (!s.isEmpty() && s.back().unicode() <= 0x20)
        s.chop(1);
    return s;
}

QString getBetween(QStringView s, QStringView startTag, QStringView endTag)
{
    if (startTag.isEmpty() || endTag.isEmpty())
        return {};
    const qsizetype p = s.indexOf(startTag);
    if (p < 0)
        return {};
    const QStringView rest = s.sliced(p);
    // Searched from the start marker's own first character, so an end marker inside the
    // start marker is found there and gives the empty text.
    const qsizetype q = rest.indexOf(endTag);
    if (q <= 0)
        return {};
    QString t = rest.first(q).toString();
    t.remove(startTag.toString());
    t.remove(u"&nbsp;"_s);
    return trimControls(t).toString();
}

QStringView cutFrom(QStringView s, QStringView sub)
{
    if (sub.isEmpty())
        return s;
    const qsizetype p = s.indexOf(sub);
    return p < 0 ? s : s.sliced(p);
}

QString cutFrom(const QString &s, QStringView sub)
{
    const QStringView cut = cutFrom(QStringView(s), sub);
    return cut.size() == s.size() ? s : cut.toString();
}

QStringView skipPast(QStringView s, QStringView sub, int count, int len)
{
    if (sub.isEmpty())
        return s;
    for (int i = 0; i < count; ++i) {
        const qsizetype p = s.indexOf(sub);
        if (p < 0)
            break;
        const qint64 drop = qint64(p) + len + 1;
        if (drop <= 0)
            break; // nothing is deleted, so every further pass would do the same
        s = s.sliced(std::min<qint64>(drop, s.size()));
    }
    return s;
}

QString skipPast(const QString &s, QStringView sub, int count, int len)
{
    const QStringView rest = skipPast(QStringView(s), sub, count, len);
    return rest.size() == s.size() ? s : rest.toString();
}

int countSubStr(QStringView s, QStringView sub)
{
    if (sub.isEmpty() || s.isEmpty())
        return 0;
    int n = 0;
    for (qsizetype from = s.indexOf(sub); from >= 0; from = s.indexOf(sub, from + sub.size()))
        ++n;
    return n;
}
