#pragma once

// The update check: reads the maker's update document once per run and tells the main
// window whether a newer build exists (WM_UPDATE_INFO), or that the document cannot be
// read (WM_UPDATE_ERROR).

#include "foundation/UnitFunction.h"
#include "platform/Messages.h"

#include <QString>
#include <optional>

// What an update document says, compared with this build's stamp.
struct UpdateDocument
{
    enum class Outcome {
        Nothing, // no marker, not an object, or "updateInfo" not an object: nothing is posted
        Newer, // WM_UPDATE_INFO with lParam 1
        NotNewer, // WM_UPDATE_INFO with lParam 0
        Unreadable, // WM_UPDATE_ERROR with lParam 1
    };
    Outcome outcome = Outcome::Nothing;
    // The members read, in this order, before the outcome was reached; a member that is
    // missing stops the reading there.
    std::optional<QString> url;
    std::optional<QString> name;
    std::optional<QString> description;
};

// The marker that the document must hold, exactly: an opening brace and "updateInfo" in
// double quotes.
inline const QString updateDocumentMarker = QStringLiteral("{\"updateInfo\"");
inline const QString updateDocumentPath = QStringLiteral("/updateInfo.html");

// Reads a fetched update document. Never raises.
UpdateDocument readUpdateDocument(const QString &text, qint64 ownVersionDate);

class ThreadUpdate
{
public:
    // Starts the check on a worker of its own: it clears updateUrl, fetches the document
    // from the maker's host (a failed fetch posts nothing), sets updateUrl, updateName and
    // updateDescription as far as they were read, then posts the answer to `handle`.
    static void start(platform::WindowHandle handle, FetchContext context);

    // The same on the calling thread.
    static void Execute(platform::WindowHandle handle, const FetchContext &context,
        const QString &updateHost, qint64 ownVersionDate);
};
