/*
 * Reads and writes the history ini: proxy settings in one section, and the inputs of two ticket
 * queries in the YP and SP sections. writeHistory stores all of it in one pass. readProxySettings
 * and readHistoryInputs read it back separately, and each falls back to a default for a missing
 * key. The proxy password is sealed by the data protection service and base64-encoded behind
 * protectedPasswordMark on write, and unsealed on read. A stored value without that mark is
 * returned as it stands.
 */
#include "tickets/HistoryFile.h"

#include "foundation/UnitFunction.h"

namespace {

// Section names used both by the readers and by writeHistory.
const QString sectionProxy = QStringLiteral("PROXY");
const QString sectionYP = QStringLiteral("YP");
const QString sectionSP = QStringLiteral("SP");

// A missing or unreadable startTime falls back to today. Either way, the result is formatted with
// dateFormat, so callers always get that one format.
QString readDateOrToday(const platform::IniFile &ini, const QString &section, const QDate &today)
{
    const std::optional<QDate> date
        = tryReadDate(ini.readString(section, QStringLiteral("startTime"), QString()));
    return date.value_or(today).toString(dateFormat);
}

} // namespace

// An empty password is stored as an empty value without sealing. Any other password has its UTF-8
// bytes sealed, then base64-encoded so the value fits in Latin-1, and put behind the mark that
// unprotectPassword looks for.
QString protectPassword(const platform::DataProtection &protection, const QString &password)
{
    if (password.isEmpty())
        return {};
    const QByteArray sealed = protection.protect(password.toUtf8());
    return protectedPasswordMark + QString::fromLatin1(sealed.toBase64());
}

// Values without the mark come back unchanged. After the mark, the base64 is decoded strictly, so
// any invalid character gives an empty password, and so does a failed unseal.
QString unprotectPassword(const platform::DataProtection &protection, const QString &stored)
{
    if (!stored.startsWith(protectedPasswordMark))
        return stored;
    const auto decoded
        = QByteArray::fromBase64Encoding(stored.mid(protectedPasswordMark.size()).toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    const auto plain = protection.unprotect(*decoded);
    return plain ? QString::fromUtf8(*plain) : QString();
}

TInfo_Proxy readProxySettings(
    const platform::IniFile &ini, const platform::DataProtection &protection)
{
    TInfo_Proxy proxy;
    // Missing keys give type 0 and empty strings.
    proxy.proxyType = ini.readInteger(sectionProxy, QStringLiteral("proxyType"), 0);
    proxy.proxyAddress = ini.readString(sectionProxy, QStringLiteral("proxyAddress"), QString());
    proxy.proxyPost = ini.readString(sectionProxy, QStringLiteral("proxyPost"), QString());
    proxy.proxyUser = ini.readString(sectionProxy, QStringLiteral("proxyUser"), QString());
    proxy.proxyPassword = unprotectPassword(
        protection, ini.readString(sectionProxy, QStringLiteral("proxyPassword"), QString()));
    return proxy;
}

HistoryInputs readHistoryInputs(const platform::IniFile &ini, const QDate &today)
{
    HistoryInputs in;
    in.ypStartStation = ini.readString(sectionYP, QStringLiteral("startStation"), QString());
    in.ypArriveStation = ini.readString(sectionYP, QStringLiteral("arriveStation"), QString());
    in.ypStartTime = readDateOrToday(ini, sectionYP, today);
    in.spStartStation = ini.readString(sectionSP, QStringLiteral("startStation"), QString());
    in.spArriveStation = ini.readString(sectionSP, QStringLiteral("arriveStation"), QString());
    in.spTrain = ini.readString(sectionSP, QStringLiteral("train"), QString());
    in.spStartTime = readDateOrToday(ini, sectionSP, today);
    const int range = ini.readInteger(sectionSP, QStringLiteral("range"), 0);
    // Only 0 up to dateRangeEntries minus one is kept; a stored -1, or dateRangeEntries itself,
    // becomes 0.
    in.spRange = (range >= 0 && range < dateRangeEntries) ? range : 0;
    return in;
}

// Writes every key on each call and seals the password afresh each time. The start times are
// written as the strings held, and readDateOrToday checks them again on the next read.
void writeHistory(platform::IniFile &ini, const platform::DataProtection &protection,
    const TInfo_Proxy &proxy, const HistoryInputs &in)
{
    ini.writeInteger(sectionProxy, QStringLiteral("proxyType"), proxy.proxyType);
    ini.writeString(sectionProxy, QStringLiteral("proxyAddress"), proxy.proxyAddress);
    ini.writeString(sectionProxy, QStringLiteral("proxyPost"), proxy.proxyPost);
    ini.writeString(sectionProxy, QStringLiteral("proxyUser"), proxy.proxyUser);
    ini.writeString(sectionProxy, QStringLiteral("proxyPassword"),
        protectPassword(protection, proxy.proxyPassword));
    ini.writeString(sectionYP, QStringLiteral("startStation"), in.ypStartStation);
    ini.writeString(sectionYP, QStringLiteral("arriveStation"), in.ypArriveStation);
    ini.writeString(sectionYP, QStringLiteral("startTime"), in.ypStartTime);
    ini.writeString(sectionSP, QStringLiteral("startStation"), in.spStartStation);
    ini.writeString(sectionSP, QStringLiteral("arriveStation"), in.spArriveStation);
    ini.writeString(sectionSP, QStringLiteral("train"), in.spTrain);
    ini.writeString(sectionSP, QStringLiteral("startTime"), in.spStartTime);
    ini.writeInteger(sectionSP, QStringLiteral("range"), in.spRange);
}
