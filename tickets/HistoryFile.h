#pragma once

// The history settings file "historyLog.ini": the proxy settings and the last inputs of
// the two search tabs, kept from one run to the next.

#include "foundation/Define.h"
#include "platform/DataProtection.h"
#include "platform/IniFile.h"

#include <QDate>
#include <QString>

// The inputs of the two tabs as they are stored.
struct HistoryInputs
{
    QString ypStartStation;
    QString ypArriveStation;
    QString ypStartTime;
    QString spStartStation;
    QString spArriveStation;
    QString spTrain;
    QString spStartTime;
    int spRange = 0;
};

inline const QString historyFileName = QStringLiteral("historyLog.ini");

// The entries of the range box: "1 天之内" to "20 天之内".
inline constexpr int dateRangeEntries = 20;

// The mark in front of a protected password; a value without it is an old plain password.
inline const QString protectedPasswordMark = QStringLiteral("protected:");

TInfo_Proxy readProxySettings(
    const platform::IniFile &ini, const platform::DataProtection &protection);

// Reads the stored inputs. Dates come back as "yyyy-MM-dd"; an empty or unreadable date
// gives today. A range outside 0..19 selects the first entry.
HistoryInputs readHistoryInputs(const platform::IniFile &ini, const QDate &today);

// Writes the thirteen keys in their order; raises platform::Error when a key cannot be
// written (the keys before it stay written).
void writeHistory(platform::IniFile &ini, const platform::DataProtection &protection,
    const TInfo_Proxy &proxy, const HistoryInputs &inputs);

// The stored form of a password: the mark followed by the protected bytes in Base64.
// The empty password is stored empty.
QString protectPassword(const platform::DataProtection &protection, const QString &password);
// A marked value that cannot be opened gives the empty text; an unmarked one is returned as is.
QString unprotectPassword(const platform::DataProtection &protection, const QString &stored);
