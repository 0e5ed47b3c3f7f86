#pragma once

// The history settings file "historyLog.ini": the proxy settings and the last inputs of
// the two search tabs, kept from one run to the next.

#include "common/ProxySettings.h"
#include "listings/ListingView.h"
#include "platform/DataProtection.h"
#include "platform/IniFile.h"

#include <QDate>
#include <QString>
#include <optional>

// The inputs of the two tabs as they are stored.
struct HistoryInputs
{
    QString remainingStartStation;
    QString remainingArriveStation;
    QString remainingStartDate;
    QString listingStartStation;
    QString listingArriveStation;
    QString listingTrain;
    QString listingStartDate;
    int listingDateRange = 0;
};

inline const QString historyFileName = QStringLiteral("historyLog.ini");

// The mark in front of a protected password; a value without it is an old plain password.
inline const QString protectedPasswordMark = QStringLiteral("protected:");

ProxySettings readProxySettings(
    const platform::IniFile &ini, const platform::DataProtection &protection);

// Reads the stored inputs. Dates come back as "yyyy-MM-dd"; an empty or unreadable date
// gives today. A range outside 0..19 selects the first entry.
HistoryInputs readHistoryInputs(const platform::IniFile &ini, const QDate &today);
HistoryInputs readHistoryInputs(const platform::IniDocument &ini, const QDate &today);

// Writes the thirteen keys in their order in one step: the file is read once, every key
// changed and the file replaced once. A stored password that cannot be opened is kept as
// it stands unless `proxy` carries a password. Raises platform::Error when the file cannot
// be written or the password cannot be protected; the file then stays as it was.
void writeHistory(platform::IniFile &ini, const platform::DataProtection &protection,
    const ProxySettings &proxy, const HistoryInputs &inputs);

// The stored form of a password: the mark followed by the protected bytes in Base64.
// The empty password is stored empty.
QString protectPassword(const platform::DataProtection &protection, const QString &password);
// The password a stored value holds; nullopt for a marked value that cannot be opened
// (damaged, or its key is missing or refused). An unmarked value is returned as is.
std::optional<QString> openPassword(
    const platform::DataProtection &protection, const QString &stored);
// As openPassword, with the empty text for a value that cannot be opened.
QString unprotectPassword(const platform::DataProtection &protection, const QString &stored);
