// The update document (GBK bytes, decoded as the update check decodes them), read against
// a fixed build stamp: an offer is newer only with all three members read, nothing is read
// for an answer that posts nothing or one that is not newer, and only the comparison of
// the stamps depends on the build.

#include "common/Gbk.h"
#include "fuzz/FuzzInput.h"
#include "update/UpdateCheck.h"

#include <limits>

namespace {

using Outcome = UpdateDocument::Outcome;

constexpr qint64 ownStamp = 20110819;

bool nothingRead(const UpdateDocument &document)
{
    return !document.url && !document.name && !document.description;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = fromGbk(QByteArrayView(data, qsizetype(size)));
    const UpdateDocument document = readUpdateDocument(text, ownStamp);
    switch (document.outcome) {
    case Outcome::Nothing:
    case Outcome::NotNewer:
        FUZZ_CHECK(nothingRead(document));
        break;
    case Outcome::Newer:
        FUZZ_CHECK(document.url && document.name && document.description);
        break;
    case Outcome::Unreadable:
        FUZZ_CHECK(!document.description);
        break;
    }
    if (!text.contains(updateDocumentMarker))
        FUZZ_CHECK(document.outcome == Outcome::Nothing);

    // A stamp that was read is compared: against the latest possible build nothing is
    // newer, and what ends the reading before the comparison does not depend on the build.
    const UpdateDocument latest = readUpdateDocument(text, std::numeric_limits<qint64>::max());
    if (document.outcome == Outcome::Newer || document.outcome == Outcome::NotNewer)
        FUZZ_CHECK(latest.outcome == Outcome::NotNewer);
    if (latest.outcome != Outcome::NotNewer)
        FUZZ_CHECK(latest.outcome == document.outcome && nothingRead(document));
    return 0;
}
