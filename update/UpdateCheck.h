#pragma once

// The update check: reads the maker's update document once per run and tells the main
// window whether a newer build exists (MsgUpdateAnswer, with the UpdateOffer inside), or
// that the document cannot be read (MsgUpdateUnreadable).

#include "common/PageFetch.h"
#include "common/ProgramInfo.h"
#include "platform/Messages.h"
#include "update/UpdateOffer.h"

#include <QString>
#include <optional>

// What an update document says, compared with this build's stamp.
struct UpdateDocument
{
    enum class Outcome {
        Nothing, // no marker, not an object, or "updateInfo" not an object: nothing is posted
        Newer, // MsgUpdateAnswer with lParam 1
        NotNewer, // MsgUpdateAnswer with lParam 0
        Unreadable, // MsgUpdateUnreadable with lParam 1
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

// Starts the check on a worker of its own: it fetches the document from the maker's host
// (a failed fetch posts nothing) and posts the answer to `window`: MsgUpdateAnswer with the
// offer (lParam 1) for a newer build, MsgUpdateAnswer with lParam 0 for one not newer than
// `ownVersionDate`, MsgUpdateUnreadable for an unreadable document.
void startUpdateCheck(platform::WindowHandle window, FetchContext context,
    qint64 ownVersionDate = releaseVersionDate);

// The same on the calling thread.
void runUpdateCheck(platform::WindowHandle window, const FetchContext &context,
    const QString &updateHost, qint64 ownVersionDate);
