// Serves the fixture web sites on 127.0.0.1 until interrupted, so that the whole program
// can be run against them: start the program with AMBROLIN_SITES naming the sites.ini
// that this prints (or writes with --write-ini).

#include "tests/support/FixtureSites.h"

#include <QFile>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr,
        "usage: ambrolin-fixture-sites [PORT] [--write-ini FILE]\n"
        "  PORT       port on 127.0.0.1 (default: a free one)\n"
        "  --write-ini FILE  also write the sites.ini for these sites to FILE\n"
        "The sites.ini text is printed on standard output.\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int port = 0;
    QString iniFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--write-ini" && i + 1 < argc) {
            iniFile = QString::fromLocal8Bit(argv[++i]);
        } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos
            && arg.size() <= 5) {
            port = std::atoi(arg.c_str());
        } else {
            return usage();
        }
    }

    // Blocked before the server's threads start, so that they inherit the mask and the
    // signals reach sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        fixture::FixtureServer server(port);
        server.addSite(fixture::registerAllSites);
        const QByteArray ini = fixture::fixtureSites(server.base()).toIni();
        if (!iniFile.isEmpty()) {
            QFile file(iniFile);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || file.write(ini) != ini.size()) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(iniFile));
                return 1;
            }
        }
        std::fwrite(ini.constData(), 1, size_t(ini.size()), stdout);
        std::fflush(stdout);
        std::fprintf(stderr, "Fixture sites at %s; stop with Ctrl+C.\n", server.baseUrl().c_str());

        int received = 0;
        sigwait(&stopSignals, &received);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "ambrolin-fixture-sites: %s\n", e.what());
        return 1;
    }
    return 0;
}
