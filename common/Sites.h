#pragma once

// The addresses of every web site the program talks to or opens in the browser, with
// built-in defaults that a "sites.ini" file can override without a rebuild. Read once
// at start; tests and the fixture sites point it at 127.0.0.1.
//
// The file has one section [sites] with the keys named in the comments below; a key
// that is missing keeps its default. Base addresses carry no trailing "/": the callers
// append their fixed paths ("/Default.aspx", "/huochepiao/", ...).

#include <QByteArray>
#include <QString>
#include <array>

struct Sites
{
    QString remainingTickets; // remainingTickets: + "/Default.aspx?A=..."
    QString classifieds; // classifieds: + "/huochepiao/..."
    QString railwaySearch; // railwaySearch: + "/search.asp?chufa=..."
    QString railwayListing; // railwayListing: ends in "/"; listing links are appended
    QString timetable; // timetable: + "/chaxun/result.asp?..." and "/chaxun/resultc.asp?..."
    QString weather; // weather: + "/data/<place code>.html"
    QString update; // update: the maker's web host, + "/updateInfo.html"
    QString portalHome; // portalHome: the search portal's home page, a whole URL
    QString makerHome; // makerHome: the maker's home page, a whole URL
    QString makerFeedback; // makerFeedback: the maker's feedback page, a whole URL
    QString makerForumHost; // makerForumHost: a host name, shown in the about box
    // updatePublicKey: the maker's Ed25519 public key (64 hex digits) that a downloaded
    // program file must be signed with. Not a secret; the secret half never ships.
    QString updatePublicKey;
    // mirror1 .. mirror5: the download mirrors, in the order of the update window's links;
    // the window appends each mirror's page path.
    std::array<QString, 5> mirrors;

    static Sites defaults();

    // `base` with the keys the INI file sets. A file that cannot be read changes nothing.
    static Sites readFile(const QString &fileName, const Sites &base);

    // The defaults, then "sites.ini" in `programDir` when it exists, then the file named
    // by the environment variable AMBROLIN_SITES when it is set.
    static Sites load(const QString &programDir);

    // The whole configuration as the text of a sites.ini file.
    QByteArray toIni() const;

    friend bool operator==(const Sites &, const Sites &) = default;
};

inline constexpr char sitesFileName[] = "sites.ini";
inline constexpr char sitesEnvironmentVariable[] = "AMBROLIN_SITES";

// The addresses in force: the defaults until the program's start sets what Sites::load read.
// Set once before any worker runs; read-only afterwards.
const Sites &currentSites();
void setCurrentSites(Sites sites);
