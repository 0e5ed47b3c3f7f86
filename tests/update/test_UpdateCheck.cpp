// The update check: how a fetched document is read, and the answers the check gives.

#include "common/PageFetch.h"
#include "common/ProxySettings.h"
#include "common/Sites.h"
#include "platform/Cancel.h"
#include "platform/Worker.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"
#include "update/UpdateCheck.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Outcome = UpdateDocument::Outcome;

namespace {

// The stamp the tests pass as the running build's own; a document stamp above it reads as Newer,
// and an equal or lower one as NotNewer.
constexpr qint64 own = 201108181030;

// One row of the table: the document text, the outcome expected, and for each member either the
// text read or nullopt when it is not read.
struct DocumentCase
{
    const char *what;
    QString text;
    Outcome outcome;
    std::optional<QString> url;
    std::optional<QString> name;
    std::optional<QString> description;
};

// Lets gtest name a failing parameter by its description instead of dumping the struct's bytes.
void PrintTo(const DocumentCase &c, std::ostream *os)
{
    *os << c.what;
}

QString offer(const QString &stamp,
    const QString &rest = uR"(,"url":"http://h/f","name":"f","description":"新")"_s)
{
    return uR"({"updateInfo":{"versionDate":)"_s + stamp + rest + u"}}"_s;
}

// Shorthand for a member the reader must leave unread.
const std::optional<QString> none;

class ReadUpdateDocument : public ::testing::TestWithParam<DocumentCase>
{
};

TEST_P(ReadUpdateDocument, gives_the_outcome_and_the_members_read)
{
    const DocumentCase &c = GetParam();
    // The reader is given the document text and own stamp only; no fetch is involved.
    const UpdateDocument d = readUpdateDocument(c.text, own);
    EXPECT_EQ(d.outcome, c.outcome);
    EXPECT_EQ(d.url, c.url);
    EXPECT_EQ(d.name, c.name);
    EXPECT_EQ(d.description, c.description);
}

const QString url = u"http://h/f"_s;
const QString name = u"f"_s;
const QString desc = u"新"_s;

// The table expects Nothing when no document of this shape is there, and Unreadable when one is
// found but cannot be trusted. A stamp must be all decimal digits that fit in 64 bits, written as
// a string or an integer; a blank, letters, a hex prefix, a fraction, null or empty makes it
// Unreadable. A newer offer needs url, name and description. When one is missing, the members
// after it stay unread, as the three "newer without" rows show. A null member reads as an empty
// text.
INSTANTIATE_TEST_SUITE_P(Table, ReadUpdateDocument,
    ::testing::Values(DocumentCase { "newer stamp as a string", offer(u"\"201108181031\""_s),
                          Outcome::Newer, url, name, desc },
        DocumentCase {
            "newer stamp as a number", offer(u"201108181031"_s), Outcome::Newer, url, name, desc },
        DocumentCase {
            "much newer", offer(u"\"201203011200\""_s), Outcome::Newer, url, name, desc },
        DocumentCase { "equal stamp as a string", offer(u"\"201108181030\""_s), Outcome::NotNewer,
            none, none, none },
        DocumentCase { "equal stamp as a number", offer(u"201108181030"_s), Outcome::NotNewer, none,
            none, none },
        DocumentCase {
            "older stamp", offer(u"\"201001010000\""_s), Outcome::NotNewer, none, none, none },
        DocumentCase { "negative stamp", offer(u"\"-5\""_s), Outcome::NotNewer, none, none, none },
        DocumentCase { "a blank between brace and quote is no marker",
            uR"({ "updateInfo":{"versionDate":"201203011200","url":"u","name":"n","description":"d"}})"_s,
            Outcome::Nothing, none, none, none },
        DocumentCase {
            "no marker at all", u"<html>维护中</html>"_s, Outcome::Nothing, none, none, none },
        DocumentCase { "the marker in a page that is not JSON",
            u"<html>"_s + offer(u"\"201203011200\""_s) + u"</html>"_s, Outcome::Unreadable, none,
            none, none },
        DocumentCase { "an array holding the object", u"["_s + offer(u"1"_s) + u"]"_s,
            Outcome::Nothing, none, none, none },
        DocumentCase { "updateInfo a text", uR"({"updateInfo":"201203011200"})"_s, Outcome::Nothing,
            none, none, none },
        DocumentCase { "the object behind another member",
            uR"({"x":1,"updateInfo":{"versionDate":"201203011200"}})"_s, Outcome::Nothing, none,
            none, none },
        DocumentCase {
            "updateInfo null", uR"({"updateInfo":null})"_s, Outcome::Nothing, none, none, none },
        DocumentCase { "updateInfo only deeper down", uR"({"other":{"updateInfo":{}}})"_s,
            Outcome::Unreadable, none, none, none },
        DocumentCase { "no versionDate", uR"({"updateInfo":{"url":"u"}})"_s, Outcome::Unreadable,
            none, none, none },
        DocumentCase { "a date in versionDate", offer(u"\"2011-08-18\""_s), Outcome::Unreadable,
            none, none, none },
        DocumentCase { "blank before the stamp", offer(u"\" 201203011200\""_s), Outcome::Unreadable,
            none, none, none },
        DocumentCase { "letters after the stamp", offer(u"\"201203011200x\""_s),
            Outcome::Unreadable, none, none, none },
        DocumentCase {
            "hexadecimal stamp", offer(u"\"0x1\""_s), Outcome::Unreadable, none, none, none },
        DocumentCase { "empty stamp", offer(u"\"\""_s), Outcome::Unreadable, none, none, none },
        DocumentCase { "null stamp", offer(u"null"_s), Outcome::Unreadable, none, none, none },
        DocumentCase {
            "fractional stamp", offer(u"201203011200.5"_s), Outcome::Unreadable, none, none, none },
        DocumentCase { "stamp beyond 64 bits", offer(u"\"99999999999999999999\""_s),
            Outcome::Unreadable, none, none, none },
        DocumentCase { "newer without description",
            offer(u"\"201203011200\""_s, uR"(,"url":"http://h/f","name":"f")"_s),
            Outcome::Unreadable, url, name, none },
        DocumentCase { "newer without name",
            offer(u"\"201203011200\""_s, uR"(,"url":"http://h/f","description":"新")"_s),
            Outcome::Unreadable, url, none, none },
        DocumentCase { "newer without url",
            offer(u"\"201203011200\""_s, uR"(,"name":"f","description":"新")"_s),
            Outcome::Unreadable, none, none, none },
        DocumentCase { "not newer needs no other member", offer(u"\"201108181030\""_s, {}),
            Outcome::NotNewer, none, none, none },
        DocumentCase { "null members read as empty texts",
            offer(u"\"201203011200\""_s, uR"(,"url":null,"name":null,"description":null)"_s),
            Outcome::Newer, QString(), QString(), QString() },
        DocumentCase { "other members are ignored",
            uR"({"updateInfo":{"versionDate":"201203011200","url":"a","name":"b",)"
            uR"("description":"c","size":5},"x":1})"_s,
            Outcome::Newer, u"a"_s, u"b"_s, u"c"_s }));

// ---- the check against the maker's fixture site -----------------------------------------

class UpdateCheck : public ::testing::Test
{
protected:
    // Clears the proxy in force so requests go straight to the local fixture server. It then
    // registers every fixture site and points the Sites at that server's base address.
    void SetUp() override
    {
        proxyInForce.set({});
        m_server.addSite(fixture::registerAllSites);
        m_sites = fixture::fixtureSites(m_server.base());
    }

    fixture::FixtureServer m_server;
    Sites m_sites;
};

TEST_F(UpdateCheck, a_newer_build_answers_with_the_offer)
{
    // The empty first argument is a default FetchContext; the fixture's update document carries a
    // stamp newer than own.
    const UpdateCheckResult result = runUpdateCheck({}, m_sites.update, own);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::Newer);
    const UpdateOffer offer = result->offer();
    // The offered url is the fixture's release target on this server, so the download tests can
    // fetch the same file.
    EXPECT_EQ(offer.url, m_server.base() + QString::fromStdString(fixture::releaseTarget));
    EXPECT_EQ(offer.name, fixture::fixtureReleaseName);
    // The document comes in GBK and is read so.
    EXPECT_TRUE(offer.description.contains(u"余票查询可按车型筛选"_s))
        << offer.description.toStdString();
    // The description keeps its line breaks.
    EXPECT_TRUE(offer.description.contains(u'\n'));
}

TEST_F(UpdateCheck, the_same_build_answers_not_newer)
{
    // Passing the fixture's own stamp as the running build's shows that an equal stamp is NotNewer
    // and carries no offer.
    const UpdateCheckResult result
        = runUpdateCheck({}, m_sites.update, fixture::fixtureNewerVersionDate);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::NotNewer);
    EXPECT_EQ(result->offer(), UpdateOffer {}) << "no offer for the same build";
}

TEST_F(UpdateCheck, a_failed_fetch_gives_its_reason)
{
    // /down answers with status 500, and /missing is not served at all. Both must give a failed
    // result with a non-empty reason rather than an outcome.
    m_server.add(
        fixture::makerPrefix + "/down/updateInfo.html", fixture::page("x", fixture::htmlUtf8, 500));
    for (const QString &path : { u"/down"_s, u"/missing"_s }) {
        const UpdateCheckResult result = runUpdateCheck({}, m_sites.update + path, own);
        ASSERT_FALSE(result) << path.toStdString();
        EXPECT_FALSE(result.reason().isEmpty()) << path.toStdString();
    }
}

TEST_F(UpdateCheck, an_unreadable_document_answers_unreadable)
{
    // A dated stamp in a successfully fetched document is not a failed check; it answers
    // Unreadable.
    m_server.add(fixture::makerPrefix + "/bad/updateInfo.html",
        fixture::page(R"({"updateInfo":{"versionDate":"2012-03-01"}})"));
    const UpdateCheckResult result = runUpdateCheck({}, m_sites.update + u"/bad"_s, own);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::Unreadable);
}

TEST_F(UpdateCheck, runs_on_a_worker_with_the_sites_in_force)
{
    // startUpdateCheck takes no Sites of its own but reads the ones in force, so the fixture sites
    // are set here and the defaults restored at the end.
    setCurrentSites(m_sites);
    platform::CancelGroup group;
    const UpdateCheckResult result
        = startUpdateCheck(FetchContext { nullptr, group.newToken(), std::nullopt }, own).result();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, Outcome::Newer);
    // Waits for the worker pool to empty so no task outlives this test's server.
    ASSERT_TRUE(platform::workerPool().waitForDone(5000));
    setCurrentSites(Sites::defaults());
}

} // namespace
