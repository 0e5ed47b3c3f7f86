#pragma once

// Shared pieces of the listing-source tests: a small pinyin table, a fixed "now" and
// listings of both sites ready to be put on a page.

#include "common/Gbk.h"
#include "common/Pinyin.h"
#include "tests/support/FixtureListings.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// 2011-08-19 10:30:00, the moment every page-reading test is judged against.
inline QDateTime testNow()
{
    return QDateTime(QDate(2011, 8, 19), QTime(10, 30));
}

// Loads readings of the characters the tests type, and the polyphone names.
class ListingPinyin
{
public:
    ListingPinyin()
    {
        using namespace Qt::StringLiterals;
        QByteArray table = QByteArrayLiteral("TMB1.0");
        const char *readings[][2]
            = { { "北", "bei" }, { "京", "jing" }, { "上", "shang" }, { "海", "hai" },
                  { "张", "zhang" }, { "家", "jia" }, { "口", "kou" }, { "长", "chang zhang" },
                  { "春", "chun" }, { "重", "zhong" }, { "庆", "qing" }, { "西", "xi" } };
        for (const auto &[c, r] : readings)
            table += "\r\n" + toGbk(QString::fromUtf8(c)) + '|' + r;
        write(u"py.fdb"_s, table);
        write(u"polyphone.fdb"_s, toGbk(u"长春| chang chun\r\n重庆| chong qing"_s));
        loadPinyinTable(m_dir.filePath(u"py.fdb"_s));
        loadPolyphoneTable(m_dir.filePath(u"polyphone.fdb"_s));
    }

private:
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

// A listing of the classifieds site, travelling 2011-08-25 and released 5 minutes ago.
inline fixture::FixtureListing classifiedsListing(int n)
{
    using namespace Qt::StringLiterals;
    fixture::FixtureListing l;
    l.train = u"K21"_s;
    l.startStation = u"北京"_s;
    l.arriveStation = u"上海"_s;
    l.seatType = u"硬卧"_s;
    l.ticketCount = u"2"_s;
    l.startDate = u"8月25日"_s;
    l.releaseTime = u"5分钟前"_s;
    l.link = u"http://bj.58.example/huochepiao/"_s + QString::number(n) + u"x.shtml"_s;
    return l;
}

// A listing of the railway-ticket site, travelling 2011-08-25.
inline fixture::FixtureListing railwayListing(int n)
{
    using namespace Qt::StringLiterals;
    fixture::FixtureListing l;
    l.train = u"T109"_s;
    l.startStation = u"北京"_s;
    l.arriveStation = u"上海"_s;
    l.seatType = u"软卧"_s;
    l.ticketCount = u"1"_s;
    l.startDate = u"2011-08-25"_s;
    l.releaseTime = u"2011-08-19 09:12:00"_s;
    l.link = u"zr/"_s + QString::number(n) + u".html"_s;
    return l;
}
