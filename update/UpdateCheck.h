#pragma once

// The update check: reads the maker's update document once per run and tells the main
// window whether a newer build exists, with its offer, or that the document cannot be read.

#include "common/PageFetch.h"
#include "common/ProgramInfo.h"
#include "platform/Result.h"
#include "update/UpdateOffer.h"

#include <QFuture>
#include <QLoggingCategory>
#include <QString>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(updateLog)

// What an update document says, compared with this build's stamp.
struct UpdateDocument
{
    enum class Outcome {
        Nothing, // no marker, not an object, or "updateInfo" not an object: nothing to say
        Newer, // the offer is made
        NotNewer, // nothing to say
        Unreadable, // the user is told that the document cannot be read
    };
    Outcome outcome = Outcome::Nothing;
    // The members read, in this order, before the outcome was reached; a member that is
    // missing stops the reading there.
    std::optional<QString> url;
    std::optional<QString> name;
    std::optional<QString> description;

    // The members read, each empty when it was not.
    UpdateOffer offer() const;
};

// The marker that the document must hold, exactly: an opening brace and "updateInfo" in
// double quotes.
inline const QString updateDocumentMarker = QStringLiteral("{\"updateInfo\"");
inline const QString updateDocumentPath = QStringLiteral("/updateInfo.html");

// Reads a fetched update document. Never raises.
UpdateDocument readUpdateDocument(const QString &text, qint64 ownVersionDate);

// The check's answer: the document read against this build's stamp, or why it could not be
// fetched.
using UpdateCheckResult = platform::Result<UpdateDocument>;

// Starts the check on the worker pool: it fetches the document from the maker's host and
// reads it against `ownVersionDate`.
QFuture<UpdateCheckResult> startUpdateCheck(
    FetchContext context, qint64 ownVersionDate = releaseVersionDate);

// The same on the calling thread.
UpdateCheckResult runUpdateCheck(
    const FetchContext &context, const QString &updateHost, qint64 ownVersionDate);
