/*
 * Keeps the program's site addresses: built-in defaults, overlaid by an INI file beside the
 * program and then by one named in an environment variable, each read layered on the result before
 * it. The scalarKeys table of field pointers drives both reading and toIni, so the two use the
 * same keys in the same order. One process-wide copy, made from the defaults on first use, is read
 * by currentSites and replaced whole by setCurrentSites.
 */
#include "common/Sites.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Every key of the file with the field it sets, in the order the file is written.
std::vector<std::pair<QString, QString Sites::*>> scalarKeys()
{
    return {
        { u"remainingTickets"_s, &Sites::remainingTickets },
        { u"classifieds"_s, &Sites::classifieds },
        { u"railwaySearch"_s, &Sites::railwaySearch },
        { u"railwayListing"_s, &Sites::railwayListing },
        { u"timetable"_s, &Sites::timetable },
        { u"weather"_s, &Sites::weather },
        { u"update"_s, &Sites::update },
        { u"portalHome"_s, &Sites::portalHome },
        { u"makerHome"_s, &Sites::makerHome },
        { u"makerFeedback"_s, &Sites::makerFeedback },
        { u"makerForumHost"_s, &Sites::makerForumHost },
        { u"updatePublicKey"_s, &Sites::updatePublicKey },
    };
}

// Turns the zero-based index into a one-based key: mirror 0 is "mirror1".
QString mirrorKey(size_t i)
{
    return u"mirror"_s + QString::number(i + 1);
}

// QSettings splits an unquoted value at commas; a URL is one value whatever it holds.
QString settingText(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    // An unquoted value such as a,b comes back as the list ["a", "b"] and is joined again with a
    // comma.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    return value.toString();
}

QByteArray quoted(const QString &value)
{
    QByteArray text = value.toUtf8();
    // Backslashes are escaped first so that the backslashes added before quotes are not doubled:
    // a"b is written "a\"b".
    text.replace('\\', "\\\\");
    text.replace('"', "\\\"");
    return '"' + text + '"';
}

} // namespace

Sites Sites::defaults()
{
    Sites s;
    s.remainingTickets = u"http://yupiao.huochepiao.com"_s;
    s.classifieds = u"http://bj.58.com"_s;
    s.railwaySearch = u"http://www.huochepiao.com"_s;
    s.railwayListing = u"http://www.huochepiao.com/"_s;
    s.timetable = u"http://www.huochepiao.com"_s;
    s.weather = u"http://m.weather.com.cn"_s;
    s.update = u"http://www.ambrolin.example"_s;
    s.portalHome = u"http://www.baidu.com/"_s;
    s.makerHome = u"http://www.ambrolin.example/"_s;
    s.makerFeedback = u"http://www.ambrolin.example/feedback.html"_s;
    s.makerForumHost = u"bbs.ambrolin.example"_s;
    s.updatePublicKey = u"050ea3811929d60cfc3c2143a1217c080e84af21689897580024451b3c69b581"_s;
    s.mirrors = {
        u"http://download.pchome.net"_s, // 电脑之家
        u"http://www.onlinedown.net"_s, // 华军软件园
        u"http://www.crsky.com"_s, // 非凡软件站
        u"http://www.duote.com"_s, // 多特软件站
        u"http://www.skycn.com"_s, // 天空软件站
    };
    return s;
}

Sites Sites::readFile(const QString &fileName, const Sites &base)
{
    Sites s = base;
    // An unreadable file is only logged, and `base` comes back unchanged.
    if (!QFileInfo(fileName).isReadable()) {
        qWarning("Site addresses: cannot read %s", qPrintable(fileName));
        return s;
    }
    QSettings settings(fileName, QSettings::IniFormat);
    settings.beginGroup(u"sites"_s);
    for (const auto &[key, field] : scalarKeys()) {
        if (settings.contains(key))
            s.*field = settingText(settings, key);
    }
    // Only as many mirror keys as `base` holds are read; a key beyond them is ignored, and an
    // absent key keeps the base value.
    for (size_t i = 0; i < s.mirrors.size(); ++i) {
        if (settings.contains(mirrorKey(i)))
            s.mirrors[i] = settingText(settings, mirrorKey(i));
    }
    return s;
}

Sites Sites::load(const QString &programDir)
{
    Sites s = defaults();
    const QString besideProgram = QDir(programDir).filePath(QString::fromLatin1(sitesFileName));
    if (QFileInfo::exists(besideProgram))
        s = readFile(besideProgram, s);
    const QString named = qEnvironmentVariable(sitesEnvironmentVariable);
    // The named file is read even when it is missing, which only logs a warning and keeps the
    // earlier values.
    if (!named.isEmpty())
        s = readFile(named, s);
    return s;
}

QByteArray Sites::toIni() const
{
    QByteArray text = "[sites]\n";
    for (const auto &[key, field] : scalarKeys())
        text += key.toLatin1() + '=' + quoted(this->*field) + '\n';
    for (size_t i = 0; i < mirrors.size(); ++i)
        text += mirrorKey(i).toLatin1() + '=' + quoted(mirrors[i]) + '\n';
    return text;
}

namespace {

Sites &sitesInForce()
{
    // Built from the defaults on the first call, not from load; setCurrentSites overwrites it in
    // place, so references from currentSites see the new values.
    static Sites sites = Sites::defaults();
    return sites;
}

} // namespace

const Sites &currentSites()
{
    return sitesInForce();
}

void setCurrentSites(Sites sites)
{
    sitesInForce() = std::move(sites);
}
