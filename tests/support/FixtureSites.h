#pragma once

// The fixture web sites: stand-ins for every site of the program, served by one
// FixtureServer, each under a path prefix of its own. A site is one function that puts
// its pages into the route table; registerAllSites calls each of them.

#include "foundation/Sites.h"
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

// Every address of the program pointed at a fixture server with this base URL.
Sites fixtureSites(const QString &baseUrl);

void registerPortalSite(RouteTable &routes);
// The remaining-ticket answer (UTF-8) served for every query, and its site.
std::string remainingTicketsPage();
void registerRemainingTicketsSite(RouteTable &routes);
void registerMakerSite(RouteTable &routes);
void registerMirrorSites(RouteTable &routes);

void registerAllSites(RouteTable &routes);

} // namespace fixture
