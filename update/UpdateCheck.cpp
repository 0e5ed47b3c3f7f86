/*
 * Fetches the update document on a worker and classifies it against this build's stamp.
 * startUpdateCheck reads the update host on the calling thread and hands it to runUpdateCheck on
 * the pool. runUpdateCheck fetches the page as GBK text and passes it to readUpdateDocument,
 * turning any exception into a failure result. readUpdateDocument checks the marker, the JSON,
 * updateInfo and versionDate, then url, name and description, and stops at the first that fails.
 */
#include "update/UpdateCheck.h"

#include "common/PageFetch.h"
#include "common/Sites.h"
#include "platform/Worker.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(updateLog, "ambrolin.update")

namespace {

using Outcome = UpdateDocument::Outcome;

// A member read as text; a JSON null reads as the empty text.
std::optional<QString> memberText(const QJsonObject &object, const QString &key)
{
    // Undefined means the key is absent, the only case that gives no value. Every present member
    // reads as some text.
    const QJsonValue value = object.value(key);
    switch (value.type()) {
    case QJsonValue::Undefined:
        return std::nullopt;
    case QJsonValue::Null:
        return QString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        const QVariant number = value.toVariant();
        // A JSON number written as an integer is kept as a 64-bit integer, so 12345 reads back as
        // "12345". Other numbers print with 17 significant digits, so 1.5 becomes "1.5".
        if (number.typeId() == QMetaType::LongLong)
            return QString::number(number.toLongLong());
        return QString::number(value.toDouble(), 'g', 17);
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array:
        // Arrays and objects read as their compact JSON text.
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

// A signed 64-bit decimal integer: an optional sign and digits, nothing else.
std::optional<qint64> readStamp(const QString &text)
{
    // Only digits may follow one optional sign: "+7" gives 7, while "", "-", " 7", "1e3" and "7.0"
    // give nothing. A run of digits too large for qint64 makes toLongLong fail and also gives
    // nothing.
    const qsizetype digitsFrom = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
    if (text.size() == digitsFrom
        || !std::all_of(
            text.begin() + digitsFrom, text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

UpdateDocument readUpdateDocument(const QString &text, qint64 ownVersionDate)
{
    UpdateDocument result;
    // A text without the marker, such as an error page, gives Nothing, so no outcome is reported.
    if (!text.contains(updateDocumentMarker))
        return result;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Text that holds the marker but is not valid JSON is reported as unreadable.
    if (error.error != QJsonParseError::NoError) {
        result.outcome = Outcome::Unreadable;
        return result;
    }
    if (!document.isObject())
        return result;
    const QJsonObject root = document.object();
    // The marker can appear without being the root's key, for example inside a string, and that
    // case is unreadable too.
    if (!root.contains(u"updateInfo"_s)) {
        result.outcome = Outcome::Unreadable;
        return result;
    }
    const QJsonValue info = root.value(u"updateInfo"_s);
    if (!info.isObject())
        return result;
    const QJsonObject offer = info.toObject();

    // From here on every early return is Unreadable, except the NotNewer case.
    result.outcome = Outcome::Unreadable;
    const std::optional<QString> stampText = memberText(offer, u"versionDate"_s);
    const std::optional<qint64> stamp = stampText ? readStamp(*stampText) : std::nullopt;
    if (!stamp)
        return result;
    // An equal stamp is not newer, so a build never offers itself.
    if (*stamp <= ownVersionDate) {
        result.outcome = Outcome::NotNewer;
        return result;
    }
    // Each member is stored before the next is read. A document that lacks name therefore keeps
    // url set while the outcome stays Unreadable.
    if (!(result.url = memberText(offer, u"url"_s)))
        return result;
    if (!(result.name = memberText(offer, u"name"_s)))
        return result;
    if (!(result.description = memberText(offer, u"description"_s)))
        return result;
    result.outcome = Outcome::Newer;
    return result;
}

UpdateOffer UpdateDocument::offer() const
{
    // Absent members become empty text.
    return { url.value_or(QString()), name.value_or(QString()), description.value_or(QString()) };
}

QFuture<UpdateCheckResult> startUpdateCheck(FetchContext context, qint64 ownVersionDate)
{
    // Read here, on the GUI thread, where it is set.
    const QString host = currentSites().update;
    return platform::runWorker([context = std::move(context), host, ownVersionDate] {
        return runUpdateCheck(context, host, ownVersionDate);
    });
}

UpdateCheckResult runUpdateCheck(
    const FetchContext &context, const QString &updateHost, qint64 ownVersionDate)
{
    try {
        // The page is decoded from GBK here and re-encoded as UTF-8 inside readUpdateDocument for
        // parsing.
        return readUpdateDocument(
            fetchPageText(updateHost + updateDocumentPath, PageEncoding::Gbk, context),
            ownVersionDate);
    } catch (...) {
        // Every exception, whatever its type, becomes the result's failure instead of escaping the
        // worker.
        return platform::currentFailure();
    }
}
