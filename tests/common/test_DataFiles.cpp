/*
 * These tests cover inflating zlib streams into a device and extracting registered embedded
 * resources to files. The fixture builds two resources from the same sample data, one whole stream
 * and one cut in half, and clears the registry in TearDown. Extraction is checked for its content,
 * owner-only permissions and lookup that ignores case. It is also checked for replacing a symbolic
 * link without touching its target, and for failures that leave no file behind.
 */
#include "common/DataFiles.h"
#include "platform/Error.h"
#include "tests/common/PinyinFixture.h"
#include "tests/support/Printers.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Bytes that do not compress to nothing, longer than one inflate buffer.
QByteArray sampleData()
{
    // 7919 leaves 138 modulo 251, a prime, so the bytes cycle through all 251 values. The largest
    // product, about 158 million, fits in an int.
    QByteArray data;
    for (int i = 0; i < 20000; ++i)
        data += char((i * 7919) % 251);
    return data;
}

// The input is copied because QBuffer needs a writable array.
void inflate(const QByteArray &compressed, QIODevice &dest)
{
    QByteArray source = compressed;
    QBuffer in(&source);
    in.open(QIODevice::ReadOnly);
    decompressStream(in, dest);
}

// dest starts positioned at its end, yet the data lands at offset 0 and the position ends right
// after it. Bytes after the end of the stream are ignored. The old content is shorter than the
// data, so it is fully overwritten.
TEST(DecompressStream, inflates_a_whole_stream_into_the_start_of_dest)
{
    const QByteArray data = sampleData();
    QByteArray out = "old content that is longer than nothing";
    QBuffer dest(&out);
    dest.open(QIODevice::ReadWrite);
    dest.seek(dest.size());
    inflate(zlibStream(data) + "trailing bytes", dest);
    EXPECT_EQ(out.left(data.size()), data);
    EXPECT_EQ(dest.pos(), data.size());
}

TEST(DecompressStream, damaged_or_truncated_data_raise)
{
    const QByteArray stream = zlibStream(sampleData());
    QByteArray damaged = stream;
    // Inverting every bit of a middle byte leaves the length unchanged and corrupts the data.
    damaged[stream.size() / 2] = char(~damaged[stream.size() / 2]);
    const std::vector<std::pair<const char *, QByteArray>> cases = {
        { "truncated", stream.left(stream.size() - 10) },
        { "without its trailer", stream.left(stream.size() - 4) },
        { "empty", QByteArray() },
        { "not zlib", QByteArray("plain text, not a zlib stream") },
        { "damaged", damaged },
    };
    for (const auto &[what, bytes] : cases) {
        QByteArray out;
        QBuffer dest(&out);
        dest.open(QIODevice::WriteOnly);
        EXPECT_THROW(inflate(bytes, dest), platform::Error) << what;
    }
}

class ExtractEmbeddedFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_good = zlibStream(sampleData());
        m_bad = m_good.left(m_good.size() / 2);
        m_resources = {
            { "good", "exefile", reinterpret_cast<const unsigned char *>(m_good.constData()),
                std::size_t(m_good.size()) },
            { "bad", "exefile", reinterpret_cast<const unsigned char *>(m_bad.constData()),
                std::size_t(m_bad.size()) },
        };
        // The registered entries point into m_good and m_bad, so those arrays must outlive the
        // registration. TearDown clears it before the members are destroyed.
        registerEmbeddedResources(m_resources);
    }
    void TearDown() override { registerEmbeddedResources({}); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QByteArray m_good;
    QByteArray m_bad;
    std::vector<EmbeddedResource> m_resources;
};

TEST_F(ExtractEmbeddedFile, writes_the_inflated_resource_private_to_the_user)
{
    writeFile(path(u"out.bin"_s), "an older file");
    // "GOOD" finds the resource registered as "good". The older file is replaced, the result is
    // readable and writable by the owner only, and no temporary file is left beside it.
    extractEmbeddedFile(u"GOOD"_s, u"exefile"_s, path(u"out.bin"_s));
    EXPECT_EQ(readFileBytes(path(u"out.bin"_s)), sampleData());
    EXPECT_EQ(QFileInfo(path(u"out.bin"_s)).permissions(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList { u"out.bin"_s });
}

// The symbolic link is replaced by a regular file, and the file it pointed to keeps its content.
TEST_F(ExtractEmbeddedFile, a_link_in_place_of_the_data_file_is_replaced_and_its_target_untouched)
{
    const QString target = path(u"elsewhere.bin"_s);
    writeFile(target, "not ours");
    ASSERT_TRUE(QFile::link(target, path(u"py.fdb"_s)));
    extractEmbeddedFile(u"good"_s, u"exefile"_s, path(u"py.fdb"_s));
    EXPECT_FALSE(QFileInfo(path(u"py.fdb"_s)).isSymLink());
    EXPECT_EQ(readFileBytes(path(u"py.fdb"_s)), sampleData());
    EXPECT_EQ(readFileBytes(target), QByteArray("not ours"));
}

// A missing resource, a wrong type, a half stream and a missing folder each raise. None of them
// leaves a file at the path or any leftover in the folder.
TEST_F(ExtractEmbeddedFile, failures_raise_and_leave_no_file)
{
    struct Case
    {
        const char *what;
        QString name;
        QString type;
        QString file;
    };
    const std::vector<Case> cases = {
        { "missing resource", u"none"_s, u"exefile"_s, path(u"a.bin"_s) },
        { "wrong type", u"good"_s, u"RCDATA"_s, path(u"b.bin"_s) },
        { "damaged resource", u"bad"_s, u"exefile"_s, path(u"c.bin"_s) },
        { "folder missing", u"good"_s, u"exefile"_s, path(u"no/such/d.bin"_s) },
    };
    for (const Case &c : cases) {
        EXPECT_THROW(extractEmbeddedFile(c.name, c.type, c.file), platform::Error) << c.what;
        EXPECT_FALSE(QFileInfo::exists(c.file)) << c.what;
    }
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

// A folder in place of the file makes extraction return without raising and leaves the folder and
// its content as they were.
TEST_F(ExtractEmbeddedFile, a_file_that_cannot_be_deleted_stays_untouched)
{
    // A folder holding a file cannot be deleted as a file, even by root.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(u"busy.bin/inside"_s));
    extractEmbeddedFile(u"good"_s, u"exefile"_s, path(u"busy.bin"_s));
    EXPECT_TRUE(QFileInfo(path(u"busy.bin"_s)).isDir());
    EXPECT_TRUE(QFileInfo::exists(path(u"busy.bin/inside"_s)));
}

// Lookup ignores case in both name and type. Registering an empty set removes the earlier entries.
TEST(EmbeddedResources, registration_replaces_the_set)
{
    static const unsigned char bytes[] = { 1, 2, 3 };
    const EmbeddedResource one[] = { { "one", "exefile", bytes, 3 } };
    registerEmbeddedResources(one);
    ASSERT_TRUE(findEmbeddedResource(u"One"_s, u"EXEFILE"_s));
    EXPECT_EQ(findEmbeddedResource(u"one"_s, u"exefile"_s)->size(), 3);
    registerEmbeddedResources({});
    EXPECT_FALSE(findEmbeddedResource(u"one"_s, u"exefile"_s));
}

} // namespace
