#pragma once

// The fixture web sites: stand-ins for every site of the program, served by one
// FixtureServer, each under a path prefix of its own. A site is one function that puts
// its pages into the route table; registerAllSites calls each of them.

#include "common/Sites.h"
#include "platform/SignedFile.h"
#include "tests/support/FixtureServer.h"

namespace fixture {

// Path prefixes of the sites on the fixture server.
inline const std::string remainingTicketsPrefix = "/yupiao";
inline const std::string classifiedsPrefix = "/58";
inline const std::string railwayPrefix = "/hcp"; // search, listings and timetables
inline const std::string weatherPrefix = "/weather";
inline const std::string makerPrefix = "/maker"; // update document, home and feedback pages
inline const std::string portalPrefix = "/portal";
inline const std::string mirrorPrefix = "/mirror"; // followed by 1 to 5

// Every address of the program pointed at a fixture server with this base URL, and the
// public key of the fixture's throw-away signing key as the update key.
Sites fixtureSites(const QString &baseUrl);

void registerPortalSite(RouteTable &routes);
// The remaining-ticket answer (UTF-8) served for every query, and its site.
std::string remainingTicketsPage();
void registerRemainingTicketsSite(RouteTable &routes);
void registerMakerSite(RouteTable &routes);
void registerMirrorSites(RouteTable &routes);
// The result pages of the two listing sites for the sample search (FixtureListings.h).
void registerListingSites(RouteTable &routes);
// The two timetable pages of the railway-ticket site (FixtureTimetable.cpp).
void registerTimetableSite(RouteTable &routes);
// Forecast documents of a few places, among them the default place 101010100.
void registerWeatherSite(RouteTable &routes);

// The maker's update document (offering fixtureNewerVersionDate) and the release files it
// points at: signed, also chunked, moved, tampered, truncated and unsigned.
void registerUpdateSite(RouteTable &routes);

inline constexpr qint64 fixtureNewerVersionDate = 201203011200;
inline const QString fixtureReleaseName = QStringLiteral("ambrolin-1.1.0");
inline const std::string updateDocumentTarget = makerPrefix + "/updateInfo.html";
inline const std::string releaseTarget = makerPrefix + "/download/ambrolin-1.1.0";
inline const std::string releaseChunkedTarget = makerPrefix + "/download/chunked";
inline const std::string releaseMovedTarget = makerPrefix + "/download/moved";
inline const std::string releaseTamperedTarget = makerPrefix + "/download/tampered";
inline const std::string releaseTruncatedTarget = makerPrefix + "/download/truncated";
inline const std::string releaseUnsignedTarget = makerPrefix + "/download/unsigned";

// The throw-away key pair that signs the fixture's releases, made once per process.
const platform::SigningKeyPair &fixtureSigningKey();
// A release for this machine: the running program's ELF header and filler text.
QByteArray fixtureReleaseContent();
// That release, signed with the fixture's key.
QByteArray fixtureSignedRelease();

void registerAllSites(RouteTable &routes);

} // namespace fixture
