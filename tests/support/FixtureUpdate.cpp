// The maker's update document and the release files it offers, signed at start with a
// throw-away key whose public key fixtureSites() hands to the program.

#include "tests/support/FixtureSites.h"

#include <QFile>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace fixture {

namespace {

const std::string binary = "application/octet-stream";

std::string bytes(const QByteArray &data)
{
    return data.toStdString();
}

// The document as the maker serves it: GBK, with the download on this fixture server.
std::string updateDocument()
{
    const QString json = uR"({"updateInfo":{"versionDate":"%1","url":"{base}%2","name":"%3",)"
                         uR"("description":"Ambrolin v1.1.0 新版本：\n1. 余票查询可按车型筛选；\n)"
                         uR"(2. 修正转让信息重复提醒的问题；\n3. 网络设置可测试代理服务器。"}})"_s
                             .arg(fixtureNewerVersionDate)
                             .arg(QString::fromStdString(releaseTarget), fixtureReleaseName);
    QStringEncoder gbk("GBK");
    return bytes(gbk.encode(json));
}

Route binaryRoute(Route route)
{
    route.contentType = binary;
    return route;
}

} // namespace

const platform::SigningKeyPair &fixtureSigningKey()
{
    static const platform::SigningKeyPair pair = platform::newSigningKeyPair();
    return pair;
}

QByteArray fixtureReleaseContent()
{
    QFile self(u"/proc/self/exe"_s);
    QByteArray content = self.open(QIODevice::ReadOnly) ? self.read(64) : QByteArray();
    const QByteArray filler = "Ambrolin v1.1.0 fixture release.\n";
    while (content.size() < 64 * 1024)
        content.append(filler);
    return content;
}

QByteArray fixtureSignedRelease()
{
    return platform::signContent(fixtureReleaseContent(), fixtureSigningKey().seed);
}

void registerUpdateSite(RouteTable &routes)
{
    Route document = page(updateDocument(), htmlGbk);
    document.withBase = true;
    routes.add(updateDocumentTarget, document);

    const QByteArray signedRelease = fixtureSignedRelease();
    // In pieces, so that the progress bar has something to show.
    routes.add(releaseTarget,
        binaryRoute(trickle(bytes(signedRelease), 8 * 1024, std::chrono::milliseconds(40))));
    routes.add(releaseChunkedTarget, chunked(bytes(signedRelease), 8 * 1024, binary));
    routes.add(releaseMovedTarget, redirect(releaseTarget));

    QByteArray tampered = signedRelease;
    tampered[100] = char(tampered[100] ^ 0x01);
    routes.add(releaseTamperedTarget, binaryRoute(page(bytes(tampered))));
    routes.add(releaseTruncatedTarget,
        binaryRoute(page(bytes(signedRelease.first(signedRelease.size() - 100)))));
    routes.add(releaseUnsignedTarget, binaryRoute(page(bytes(fixtureReleaseContent()))));
}

} // namespace fixture
