#include "common/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray toGbk(QStringView text)
{
    QStringEncoder encoder("GBK");
    Q_ASSERT(encoder.isValid());
    return encoder.encode(text);
}

QString fromGbk(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
    Q_ASSERT(decoder.isValid());
    if (bytes.isEmpty() || uchar(bytes.back()) < 0x80)
        return decoder.decode(bytes);
    // A lead byte at the very end would silently vanish; a line feed behind it (never a
    // GBK trail byte) makes the decoder report it as U+FFFD instead.
    QByteArray padded;
    padded.reserve(bytes.size() + 1);
    padded.append(bytes);
    padded.append('\n');
    QString text = decoder.decode(padded);
    text.chop(1);
    return text;
}
