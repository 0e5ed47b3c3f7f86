// The site addresses: defaults, the sites.ini override and the fixture sites' own file.

#include "common/Sites.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// ASSERT_TRUE inside a helper returns only from the helper, so a failed open is reported but the
// calling test goes on.
void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(Sites, defaults_are_plain_http_and_the_makers_pages_are_placeholders)
{
    const Sites s = Sites::defaults();
    for (const QString &base :
        { s.remainingTickets, s.classifieds, s.railwaySearch, s.railwayListing, s.timetable,
            s.weather, s.update, s.portalHome, s.makerHome, s.makerFeedback })
        EXPECT_TRUE(base.startsWith(u"http://"_s)) << base.toStdString();
    EXPECT_TRUE(s.railwayListing.endsWith(u'/'));
    EXPECT_TRUE(s.makerHome.contains(u".example"_s));
    EXPECT_TRUE(s.update.contains(u".example"_s));
}

TEST(Sites, a_file_overrides_only_the_keys_it_sets)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sites.ini"_s);
    // Keys not set here must keep their defaults. A comma stays inside the value whether it is
    // quoted or not.
    write(path,
        "[sites]\nweather=http://127.0.0.1:8080/w\nmirror3=\"http://m/a,b\"\n"
        "portalHome=http://p/x,y\n");
    const Sites s = Sites::readFile(path, Sites::defaults());
    Sites expected = Sites::defaults();
    expected.weather = u"http://127.0.0.1:8080/w"_s;
    // The key mirror3 fills mirrors[2], so mirror keys are numbered from 1.
    expected.mirrors[2] = u"http://m/a,b"_s;
    expected.portalHome = u"http://p/x,y"_s;
    EXPECT_EQ(s, expected);
}

TEST(Sites, load_reads_the_file_beside_the_program_then_the_environments)
{
    QTemporaryDir programDir;
    QTemporaryDir otherDir;
    write(programDir.filePath(u"sites.ini"_s),
        "[sites]\nweather=http://beside/w\nupdate=http://beside/u\n");
    const QString named = otherDir.filePath(u"mine.ini"_s);
    write(named, "[sites]\nupdate=http://named/u\n");

    // Cleared first so that a value left in the environment cannot change the defaults check.
    qunsetenv(sitesEnvironmentVariable);
    EXPECT_EQ(Sites::load(otherDir.path()), Sites::defaults());
    EXPECT_EQ(Sites::load(programDir.path()).weather, u"http://beside/w"_s);

    // The named file is applied over the one beside the program: weather still comes from beside,
    // update from the named file. The variable is cleared right after the read so that later tests
    // see no override.
    qputenv(sitesEnvironmentVariable, named.toLocal8Bit());
    const Sites s = Sites::load(programDir.path());
    qunsetenv(sitesEnvironmentVariable);
    EXPECT_EQ(s.weather, u"http://beside/w"_s);
    EXPECT_EQ(s.update, u"http://named/u"_s);
}

TEST(Sites, the_fixture_sites_file_reads_back_whole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sites.ini"_s);
    const Sites fixtureSites = fixture::fixtureSites(u"http://127.0.0.1:4321"_s);
    // toIni and readFile must carry every field through unchanged.
    write(path, fixtureSites.toIni());
    EXPECT_EQ(Sites::readFile(path, Sites::defaults()), fixtureSites);
}

} // namespace
