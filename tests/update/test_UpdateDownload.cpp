// The download of a newer program file: transfer, signature, kind of file, naming and the
// way the file is put in place, against the maker's fixture site.

#include "common/ProxySettings.h"
#include "platform/Cancel.h"
#include "platform/Error.h"
#include "platform/SignedFile.h"
#include "platform/Worker.h"
#include "tests/support/FixtureSites.h"
#include "tests/support/Printers.h"
#include "update/UpdateDownload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using enum DownloadFailure;

namespace {

// Gives an empty array when the file cannot be opened, so a missing file never equals the expected
// content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE inside a void helper ends only this helper, not the calling test.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

class UpdateDownload : public ::testing::Test
{
protected:
    // No proxy, all fixture sites on the local server, and a temporary folder that must exist
    // before any job points into it.
    void SetUp() override
    {
        proxyInForce.set({});
        m_server.addSite(fixture::registerAllSites);
        ASSERT_TRUE(m_dir.isValid());
    }

    // Every job saves under the fixture release name in the temporary folder. The running program
    // is given a different name in that same folder, so it never clashes with the save path. The
    // fixture's signing key verifies the release, and the stall limit is 2 seconds.
    DownloadJob job(const std::string &target) const
    {
        DownloadJob j;
        j.url = m_server.base() + QString::fromStdString(target);
        j.savePath = m_dir.filePath(fixture::fixtureReleaseName);
        j.programFile = m_dir.filePath(u"ambrolin"_s);
        j.publicKey = fixture::fixtureSigningKey().publicKey;
        j.limits.stall = 2s;
        return j;
    }

    // Runs the download; the percents it reported, or nullopt when it failed.
    std::optional<std::vector<int>> run(const DownloadJob &j)
    {
        std::vector<int> percents;
        try {
            // Each progress report is appended through the callback; a thrown platform::Error
            // counts as failure and the reports are dropped.
            downloadUpdate(j, [&](int p) { percents.push_back(p); });
        } catch (const platform::Error &) {
            return std::nullopt;
        }
        return percents;
    }

    // The failure the download reports; none when it succeeded.
    static std::optional<DownloadFailure> failureOf(const DownloadJob &j)
    {
        try {
            downloadUpdate(j, {});
        } catch (const DownloadError &e) {
            return e.failure();
        } catch (const platform::Error &) {
            return TransferFailed;
        }
        return std::nullopt;
    }

    // Hidden entries are listed too, so a leftover hidden temporary file would show up.
    QStringList filesInFolder() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    fixture::FixtureServer m_server;
    QTemporaryDir m_dir;
};

TEST_F(UpdateDownload, with_a_length_reports_progress_and_writes_the_program_executable)
{
    const auto percents = run(job(fixture::releaseTarget));
    ASSERT_TRUE(percents);
    ASSERT_FALSE(percents->empty());
    // Reports never go down. The last one stays below 100 because 100 belongs to the end, not to a
    // report, and stays above 50 because the release arrives in more than one piece.
    EXPECT_TRUE(std::is_sorted(percents->begin(), percents->end()));
    EXPECT_LT(percents->back(), 100);
    EXPECT_GT(percents->back(), 50);
    const QString saved = m_dir.filePath(fixture::fixtureReleaseName);
    // The saved bytes equal the unsigned content, so the signature was stripped before writing.
    EXPECT_EQ(readAll(saved), fixture::fixtureReleaseContent()) << "written without the signature";
    EXPECT_TRUE(QFileInfo(saved).permissions() & QFileDevice::ExeOwner);
    // Only the release is in the folder: no temporary file is left, and the running program's name
    // is not created.
    EXPECT_EQ(filesInFolder(), QStringList { fixture::fixtureReleaseName });
}

TEST_F(UpdateDownload, chunked_reports_no_progress_and_writes_the_program)
{
    const auto percents = run(job(fixture::releaseChunkedTarget));
    ASSERT_TRUE(percents);
    // A chunked answer has no length, so no percent can be worked out and none is reported.
    EXPECT_TRUE(percents->empty());
    EXPECT_EQ(
        readAll(m_dir.filePath(fixture::fixtureReleaseName)), fixture::fixtureReleaseContent());
}

TEST_F(UpdateDownload, replaces_an_older_file_of_that_name)
{
    writeFile(m_dir.filePath(fixture::fixtureReleaseName), "old");
    ASSERT_TRUE(run(job(fixture::releaseChunkedTarget)));
    EXPECT_EQ(
        readAll(m_dir.filePath(fixture::fixtureReleaseName)), fixture::fixtureReleaseContent());
    // The old file is replaced in place, leaving one entry rather than a backup beside it.
    EXPECT_EQ(filesInFolder().size(), 1);
}

// One failing download: the target path on the fixture server and the failure kind expected.
struct FailingCase
{
    const char *what;
    std::string target;
    DownloadFailure failure;
};

void PrintTo(const FailingCase &c, std::ostream *os)
{
    *os << c.what;
}

class DownloadThatFails : public UpdateDownload, public ::testing::WithParamInterface<FailingCase>
{
};

TEST_P(DownloadThatFails, fails_for_its_reason_and_leaves_no_file)
{
    EXPECT_EQ(failureOf(job(GetParam().target)), GetParam().failure);
    // Whatever the reason, a failed download leaves the folder empty.
    EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadThatFails,
    ::testing::Values(
        FailingCase { "a redirect answer", fixture::releaseMovedTarget, TransferFailed },
        FailingCase { "not found", fixture::makerPrefix + "/download/missing", TransferFailed },
        FailingCase { "a tampered file", fixture::releaseTamperedTarget, FileRejected },
        FailingCase { "a truncated file", fixture::releaseTruncatedTarget, FileRejected },
        FailingCase { "an unsigned file", fixture::releaseUnsignedTarget, FileRejected }));

TEST_F(UpdateDownload, a_file_signed_with_another_key_fails)
{
    DownloadJob j = job(fixture::releaseTarget);
    // Both a fresh key pair's public key and an empty key must reject a release signed with the
    // fixture key.
    j.publicKey = platform::newSigningKeyPair().publicKey;
    EXPECT_EQ(failureOf(j), FileRejected);
    j.publicKey.clear();
    EXPECT_EQ(failureOf(j), FileRejected);
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(UpdateDownload, a_signed_file_that_is_no_program_for_this_machine_fails)
{
    const QByteArray seed = fixture::fixtureSigningKey().seed;
    QByteArray otherMachine = fixture::fixtureReleaseContent();
    // Bytes 16 and 18 begin the ELF type and machine fields. XOR with 0x7F changes the machine
    // value, while setting the type to 1 marks a relocatable object.
    otherMachine[18] = char(otherMachine[18] ^ 0x7F);
    QByteArray relocatable = fixture::fixtureReleaseContent();
    relocatable[16] = 1; // ET_REL
    m_server.add(
        "/text", fixture::page(platform::signContent("#!/bin/sh\nrm -rf ~\n", seed).toStdString()));
    m_server.add(
        "/machine", fixture::page(platform::signContent(otherMachine, seed).toStdString()));
    m_server.add("/object", fixture::page(platform::signContent(relocatable, seed).toStdString()));
    for (const std::string target : { "/text", "/machine", "/object" })
        EXPECT_EQ(failureOf(job(target)), FileRejected) << target;
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(UpdateDownload, a_stalled_transfer_is_given_up)
{
    // The release is served through fixture::stall with 4096.
    m_server.add("/stall", fixture::stall(fixture::fixtureSignedRelease().toStdString(), 4096));
    DownloadJob j = job("/stall");
    // The stall limit is cut to 300 ms, so the transfer is abandoned well inside the test's time.
    j.limits.stall = 300ms;
    EXPECT_FALSE(run(j));
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(UpdateDownload, a_dripping_transfer_ends_at_the_overall_limit_as_a_failed_transfer)
{
    // One byte every 20 ms lets about 15 bytes through in 300 ms, far short of the release. The
    // overall limit ends it, and the kind is TransferFailed.
    m_server.add("/drip", fixture::trickle(fixture::fixtureSignedRelease().toStdString(), 1, 20ms));
    DownloadJob j = job("/drip");
    j.limits.overall = 300ms;
    const DownloadResult result = startUpdateDownload(j).result();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failure().kind, TransferFailed);
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(UpdateDownload, a_body_over_the_limit_fails)
{
    DownloadJob j = job(fixture::releaseChunkedTarget);
    // A 10 KiB ceiling is below the release's size, so the body is refused before it is complete.
    j.limits.maxBytes = 10 * 1024;
    EXPECT_FALSE(run(j));
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(UpdateDownload, the_running_programs_own_name_fails_before_anything_is_sent)
{
    DownloadJob j = job(fixture::releaseTarget);
    // Saving over the running program is refused before any request, shown by the server's request
    // count of zero.
    j.programFile = m_dir.filePath(fixture::fixtureReleaseName);
    EXPECT_EQ(failureOf(j), FileRejected);
    EXPECT_EQ(m_server.requestCount(), 0u);
}

TEST_F(UpdateDownload, a_name_that_is_a_folder_fails_and_the_folder_stays)
{
    // A folder already at the save path cannot be replaced; the failure is FileNotWritten and the
    // folder survives.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(fixture::fixtureReleaseName));
    EXPECT_EQ(failureOf(job(fixture::releaseChunkedTarget)), FileNotWritten);
    EXPECT_TRUE(QFileInfo(m_dir.filePath(fixture::fixtureReleaseName)).isDir());
    EXPECT_EQ(filesInFolder(), QStringList { fixture::fixtureReleaseName });
}

TEST_F(UpdateDownload, a_program_folder_that_cannot_be_written_to_is_reported_as_such)
{
    DownloadJob j = job(fixture::releaseChunkedTarget);
    // The save path's folder does not exist, so the write fails, and nothing is created in the
    // temporary folder.
    j.savePath = m_dir.filePath(u"gone/"_s + fixture::fixtureReleaseName);
    EXPECT_EQ(failureOf(j), FileNotWritten);
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(UpdateDownload, a_cancelled_download_writes_nothing)
{
    // The token is cancelled before the download starts.
    auto token = std::make_shared<platform::CancelToken>();
    token->cancel();
    DownloadJob j = job(fixture::releaseTarget);
    j.context.cancel = token;
    EXPECT_FALSE(run(j));
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(UpdateDownload, a_bad_proxy_port_sends_nothing)
{
    DownloadJob j = job(fixture::releaseTarget);
    // A proxy whose port is not a number stops the download before any request reaches the server.
    j.context.proxy = ProxySettings { 1, u"127.0.0.1"_s, u"abc"_s, {}, {} };
    EXPECT_FALSE(run(j));
    EXPECT_EQ(m_server.requestCount(), 0u);
}

TEST_F(UpdateDownload, the_worker_reports_progress_then_its_end)
{
    // In pieces far enough apart that each one's progress is reported.
    const std::string release = fixture::fixtureSignedRelease().toStdString();
    // Four pieces of a quarter of the file plus one byte, 60 ms apart, so each piece's progress
    // arrives as its own report.
    m_server.add("/trickled", fixture::trickle(release, release.size() / 4 + 1, 60ms));
    QFutureWatcher<DownloadResult> watcher;
    std::vector<int> percents;
    bool ended = false;
    QObject::connect(&watcher, &QFutureWatcherBase::progressValueChanged,
        [&](int percent) { percents.push_back(percent); });
    QObject::connect(&watcher, &QFutureWatcherBase::finished, [&] { ended = true; });
    watcher.setFuture(startUpdateDownload(job("/trickled")));
    // qWaitFor runs the event loop, which delivers the watcher's signals from the worker.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));
    EXPECT_TRUE(watcher.result());
    // At least two reports must arrive, and none may be 100, which only the end carries.
    EXPECT_GE(percents.size(), 2u);
    for (const int percent : percents)
        EXPECT_LT(percent, 100) << "100 is the end's, not a report's";
    // Waits for the worker pool to empty before the server goes away.
    EXPECT_TRUE(platform::workerPool().waitForDone(5000));
}

TEST_F(UpdateDownload, the_worker_gives_the_failure_with_its_reason)
{
    const struct
    {
        std::string target;
        DownloadFailure failure;
    } cases[] = { { fixture::makerPrefix + "/download/missing", TransferFailed },
        { fixture::releaseTamperedTarget, FileRejected } };
    // Through the worker, failures arrive as a result with a kind and a non-empty reason instead
    // of a thrown error.
    for (const auto &c : cases) {
        const DownloadResult result = startUpdateDownload(job(c.target)).result();
        ASSERT_FALSE(result) << c.target;
        EXPECT_EQ(result.failure().kind, c.failure) << c.target;
        EXPECT_FALSE(result.reason().isEmpty()) << c.target;
    }
    EXPECT_TRUE(platform::workerPool().waitForDone(5000));
}

// ---- the small rules ------------------------------------------------------------------

TEST(DownloadRules, progress_is_the_ceiling_of_the_percent_in_integers)
{
    struct Case
    {
        qint64 received;
        qint64 total;
        int percent;
    };
    // 256 MiB is used to check large sizes, where the percent is computed in 64-bit integers.
    const qint64 big = 256LL * 1024 * 1024;
    // The percent is rounded up. For example, 1 of 3 is 33.3, which gives 34, and 999 of 1000 is
    // 99.9, which gives 100. A total of 0 gives 0, and big minus 1 of big still gives 100.
    for (const Case c : { Case { 7, 100, 7 }, Case { 1, 3, 34 }, Case { 2, 3, 67 },
             Case { 0, 100, 0 }, Case { 1, 1000, 1 }, Case { 999, 1000, 100 }, Case { 99, 100, 99 },
             Case { 100, 100, 100 }, Case { 5, 0, 0 }, Case { big - 1, big, 100 },
             Case { big / 2, big, 50 } })
        EXPECT_EQ(progressPercent(c.received, c.total), c.percent)
            << c.received << " of " << c.total;
}

TEST(DownloadRules, only_plain_file_names_are_saved)
{
    // Accepted names use ASCII letters, digits, dot, underscore and hyphen, and do not start with
    // a dot. The reserved list is matched by exact case: "Platforms" passes but "platforms" does
    // not.
    for (const QString &good : { u"ambrolin"_s, u"Ambrolin-1.1.0"_s, u"a_b.c-d"_s, u"x."_s,
             u"ambrolin_media_sound"_s, u"sites.ini.new"_s, u"Platforms"_s })
        EXPECT_TRUE(isValidUpdateFileName(good)) << good.toStdString();
    // Empty names, dot-led names, separators, spaces, non-ASCII text, control characters and names
    // the program's folder already uses are all refused.
    for (const QString &bad : { QString(), u".hidden"_s, u".."_s, u"a b"_s, u"新版"_s, u"a/b"_s,
             u"a\\b"_s, u"a;rm"_s, u"a\nb"_s, u"C:new"_s,
             // What the program, Qt and its plugins look up in the program's folder.
             u"ambrolin_media_sound.so"_s, u"sites.ini"_s, u"qt6.conf"_s, u"qt.conf"_s,
             u"haswell"_s, u"platforms"_s, u"platformthemes"_s, u"platforminputcontexts"_s,
             u"styles"_s, u"accessible"_s, u"accessiblebridge"_s })
        EXPECT_FALSE(isValidUpdateFileName(bad)) << bad.toStdString();
}

TEST(DownloadRules, a_name_is_saved_beside_the_program_as_it_stands_or_not_at_all)
{
    // The name is joined to the program's folder as given; a path, a trailing separator, an empty
    // name or a reserved name gives an empty string.
    const QString program = u"/opt/ambrolin/ambrolin"_s;
    EXPECT_EQ(savePathBesideProgram(program, u"ambrolin-1.1"_s), u"/opt/ambrolin/ambrolin-1.1"_s);
    for (const QString &refused : { u"../../x"_s, u"sub/dir/x"_s, u"/abs/x"_s, u"..\\x\\y"_s,
             u"C:\\Program Files\\x\\new.exe"_s, u"folder/"_s, QString(), u"qt6.conf"_s })
        EXPECT_EQ(savePathBesideProgram(program, refused), QString()) << refused.toStdString();
}

TEST(DownloadRules, the_running_program_is_an_elf_for_this_machine)
{
    // The test binary itself is the running program; its first 4096 bytes hold the ELF header.
    QFile self(u"/proc/self/exe"_s);
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    EXPECT_TRUE(isElfForThisMachine(self.read(4096)));
    // The four magic bytes alone, or 4096 bytes that are not ELF, are not a program for this
    // machine.
    EXPECT_FALSE(isElfForThisMachine("\x7f"
                                     "ELF"));
    EXPECT_FALSE(isElfForThisMachine(QByteArray(4096, 'x')));
}

} // namespace
