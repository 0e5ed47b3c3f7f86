#pragma once

// The system code page of the sites the program reads: GBK.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text to GBK; a character GBK lacks becomes "?".
QByteArray toGbk(QStringView text);
// GBK to text; never fails: a byte sequence GBK does not define becomes U+FFFD.
QString fromGbk(QByteArrayView bytes);
