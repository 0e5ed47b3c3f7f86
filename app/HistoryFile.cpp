/*
 * Reads and writes the history file, an INI document with a PROXY section for the proxy settings
 * and the sections YP and SP for the last inputs of the two tabs. A password is stored as
 * protectedPasswordMark followed by the Base64 of the bytes DataProtection::protect returns.
 * openPassword passes an unmarked value through, so an older plain password still reads. The key
 * names written by writeHistory must match the ones read here exactly, including "proxyPost".
 */
#include "app/HistoryFile.h"

#include "common/DateTexts.h"
#include "common/ProxySettings.h"

namespace {

const QString sectionProxy = QStringLiteral("PROXY");
const QString sectionRemaining = QStringLiteral("YP");
const QString sectionListings = QStringLiteral("SP");

// Both tab sections keep their date under the same key "startTime". A date tryReadDate accepts
// comes back re-formatted in dateFormat; a missing or unparsable one gives today.
QString readDateOrToday(
    const platform::IniDocument &ini, const QString &section, const QDate &today)
{
    const std::optional<QDate> date
        = tryReadDate(ini.readString(section, QStringLiteral("startTime"), QString()));
    return date.value_or(today).toString(dateFormat);
}

} // namespace

QString protectPassword(const platform::DataProtection &protection, const QString &password)
{
    // The empty password stays empty rather than becoming the mark with the Base64 of no bytes.
    // openPassword then sees an unmarked empty value and returns it unchanged, so the round trip
    // gives empty again.
    if (password.isEmpty())
        return {};
    const QByteArray sealed = protection.protect(password.toUtf8());
    return protectedPasswordMark + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> openPassword(
    const platform::DataProtection &protection, const QString &stored)
{
    if (!stored.startsWith(protectedPasswordMark))
        return stored;
    // AbortOnBase64DecodingErrors turns any invalid character into a failure instead of a partial
    // decode, so damaged text yields nullopt rather than wrong bytes handed to unprotect.
    const auto decoded
        = QByteArray::fromBase64Encoding(stored.mid(protectedPasswordMark.size()).toLatin1(),
            QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const auto plain = protection.unprotect(*decoded);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

QString unprotectPassword(const platform::DataProtection &protection, const QString &stored)
{
    return openPassword(protection, stored).value_or(QString());
}

ProxySettings readProxySettings(
    const platform::IniFile &file, const platform::DataProtection &protection)
{
    const platform::IniDocument ini = file.load();
    ProxySettings proxy;
    proxy.type = ini.readInteger(sectionProxy, QStringLiteral("proxyType"), 0);
    proxy.address = ini.readString(sectionProxy, QStringLiteral("proxyAddress"), QString());
    proxy.port = ini.readString(sectionProxy, QStringLiteral("proxyPost"), QString());
    proxy.user = ini.readString(sectionProxy, QStringLiteral("proxyUser"), QString());
    // A password that cannot be opened reads as empty here. writeHistory checks the stored line
    // again and leaves it in place while the settings still carry that empty password.
    proxy.password = unprotectPassword(
        protection, ini.readString(sectionProxy, QStringLiteral("proxyPassword"), QString()));
    return proxy;
}

HistoryInputs readHistoryInputs(const platform::IniFile &file, const QDate &today)
{
    return readHistoryInputs(file.load(), today);
}

HistoryInputs readHistoryInputs(const platform::IniDocument &ini, const QDate &today)
{
    HistoryInputs in;
    in.remainingStartStation = ini.readString(sectionRemaining, QStringLiteral("startStation"), QString());
    in.remainingArriveStation = ini.readString(sectionRemaining, QStringLiteral("arriveStation"), QString());
    in.remainingStartDate = readDateOrToday(ini, sectionRemaining, today);
    in.listingStartStation = ini.readString(sectionListings, QStringLiteral("startStation"), QString());
    in.listingArriveStation = ini.readString(sectionListings, QStringLiteral("arriveStation"), QString());
    in.listingTrain = ini.readString(sectionListings, QStringLiteral("train"), QString());
    in.listingStartDate = readDateOrToday(ini, sectionListings, today);
    const int range = ini.readInteger(sectionListings, QStringLiteral("range"), 0);
    // Out-of-range values fall back to entry 0: a stored -1 or dateRangeEntries both give 0.
    in.listingDateRange = (range >= 0 && range < dateRangeEntries) ? range : 0;
    return in;
}

void writeHistory(platform::IniFile &file, const platform::DataProtection &protection,
    const ProxySettings &proxy, const HistoryInputs &in)
{
    file.edit([&](platform::IniDocument &ini) {
        // A stored password that cannot be opened now (its key is gone or refused) read as
        // empty. Unless the user has given another password since, its line stays as it is,
        // so that it opens again once the key is back.
        const QString stored = ini.readString(sectionProxy, QStringLiteral("proxyPassword"), {});
        // Example: the key is missing, so readProxySettings gave an empty password and the user
        // typed none. keepStored is true and the line stays untouched. If the user entered a
        // password, keepStored is false and the line is rewritten from proxy.password. The same
        // happens when the stored value does open, so clearing a readable password writes an empty
        // line.
        const bool keepStored
            = proxy.password.isEmpty() && !openPassword(protection, stored).has_value();

        ini.writeInteger(sectionProxy, QStringLiteral("proxyType"), proxy.type);
        ini.writeString(sectionProxy, QStringLiteral("proxyAddress"), proxy.address);
        ini.writeString(sectionProxy, QStringLiteral("proxyPost"), proxy.port);
        ini.writeString(sectionProxy, QStringLiteral("proxyUser"), proxy.user);
        if (!keepStored)
            ini.writeString(sectionProxy, QStringLiteral("proxyPassword"),
                protectPassword(protection, proxy.password));
        ini.writeString(sectionRemaining, QStringLiteral("startStation"), in.remainingStartStation);
        ini.writeString(sectionRemaining, QStringLiteral("arriveStation"), in.remainingArriveStation);
        ini.writeString(sectionRemaining, QStringLiteral("startTime"), in.remainingStartDate);
        ini.writeString(sectionListings, QStringLiteral("startStation"), in.listingStartStation);
        ini.writeString(sectionListings, QStringLiteral("arriveStation"), in.listingArriveStation);
        ini.writeString(sectionListings, QStringLiteral("train"), in.listingTrain);
        ini.writeString(sectionListings, QStringLiteral("startTime"), in.listingStartDate);
        ini.writeInteger(sectionListings, QStringLiteral("range"), in.listingDateRange);
    });
}
