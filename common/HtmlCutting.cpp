#include "common/HtmlCutting.h"

#include <cstring>

using namespace Qt::StringLiterals;

QStringView trimControls(QStringView s)
{
    while (!s.isEmpty() && s.front().unicode() <= 0x20)
        s = s.sliced(1);
    while (!s.isEmpty() && s.back().unicode() <= 0x20)
        s.chop(1);
    return s;
}

namespace {

// The part of `s` that getBetween cleans: from the first `startTag` up to the first `endTag`
// searched from that start marker's own first character; empty when a marker is missing or
// empty, or when the end marker stands at the start.
template <typename View> View markedSpan(View s, View startTag, View endTag)
{
    if (startTag.isEmpty() || endTag.isEmpty())
        return {};
    const qsizetype p = s.indexOf(startTag);
    if (p < 0)
        return {};
    const View rest = s.sliced(p);
    // Searched from the start marker's own first character, so an end marker inside the
    // start marker is found there and gives the empty text.
    const qsizetype q = rest.indexOf(endTag);
    return q <= 0 ? View() : rest.first(q);
}

// `t` without any `startTag` and "&nbsp;", trimmed; copied again only when trimming cuts.
template <typename Tag> QString cleaned(QString t, const Tag &startTag)
{
    t.remove(startTag);
    t.remove(u"&nbsp;"_s);
    const QStringView trimmed = trimControls(t);
    return trimmed.size() == t.size() && !t.isEmpty() ? t : trimmed.toString();
}

} // namespace

QString getBetween(QStringView s, QStringView startTag, QStringView endTag)
{
    const QStringView span = markedSpan(s, startTag, endTag);
    return span.isEmpty() ? QString() : cleaned(span.toString(), startTag.toString());
}

QByteArrayView trimControls(QByteArrayView s)
{
    while (!s.isEmpty() && uchar(s.front()) <= 0x20)
        s = s.sliced(1);
    while (!s.isEmpty() && uchar(s.back()) <= 0x20)
        s.chop(1);
    return s;
}

QString getBetween(QByteArrayView s, QByteArrayView startTag, QByteArrayView endTag)
{
    const QByteArrayView span = markedSpan(s, startTag, endTag);
    return span.isEmpty() ? QString()
                          : cleaned(QString::fromUtf8(span), QLatin1StringView(startTag));
}

namespace {

// Deletes every `sub` from data[begin, end), found from left to right in one pass over the
// bytes as they were, as QByteArray::replace finds them; what follows moves down. Returns the
// new end.
qsizetype removeAll(char *data, qsizetype begin, qsizetype end, QByteArrayView sub)
{
    const QByteArrayView all(data, end);
    qsizetype write = begin;
    qsizetype read = begin;
    // Every write lands before `read`, so the bytes still to be searched are the old ones.
    for (qsizetype hit = all.indexOf(sub, read); hit >= 0; hit = all.indexOf(sub, read)) {
        std::memmove(data + write, data + read, size_t(hit - read));
        write += hit - read;
        read = hit + sub.size();
    }
    std::memmove(data + write, data + read, size_t(end - read));
    return write + (end - read);
}

} // namespace

QByteArrayView getBetweenInPlace(QByteArray &page, QByteArrayView startTag, QByteArrayView endTag)
{
    const QByteArrayView span = markedSpan(QByteArrayView(page), startTag, endTag);
    if (span.isEmpty())
        return {};
    const qsizetype begin = span.data() - page.constData();
    char *data = page.data();
    qsizetype end = removeAll(data, begin, begin + span.size(), startTag);
    end = removeAll(data, begin, end, "&nbsp;");
    return trimControls(QByteArrayView(data + begin, end - begin));
}

namespace {

template <typename View> View cutFromView(View s, View sub)
{
    if (sub.isEmpty())
        return s;
    const qsizetype p = s.indexOf(sub);
    return p < 0 ? s : s.sliced(p);
}

} // namespace

QStringView cutFrom(QStringView s, QStringView sub)
{
    return cutFromView(s, sub);
}

QByteArrayView cutFrom(QByteArrayView s, QByteArrayView sub)
{
    return cutFromView(s, sub);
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
