#pragma once

// Small pinyin and polyphone tables, data streams and files for the tests of the shared layer.

#include "common/Gbk.h"
#include "common/Pinyin.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include <zlib.h>

inline QByteArray gbk(QStringView text)
{
    return toGbk(text);
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray zlibStream(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size,
        reinterpret_cast<const Bytef *>(data.constData()), uLong(data.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

// Readings of the characters the tests use; 和 has two, 绿 is upper case on purpose and 乐
// is longer than any real reading.
inline QByteArray fixturePinyinTable()
{
    using namespace Qt::StringLiterals;
    const std::vector<std::pair<QString, QString>> readings = {
        { u"北"_s, u"bei"_s },
        { u"京"_s, u"jing"_s },
        { u"西"_s, u"xi"_s },
        { u"东"_s, u"dong"_s },
        { u"南"_s, u"nan"_s },
        { u"长"_s, u"chang zhang"_s },
        { u"春"_s, u"chun"_s },
        { u"沙"_s, u"sha"_s },
        { u"重"_s, u"zhong"_s },
        { u"庆"_s, u"qing"_s },
        { u"成"_s, u"cheng"_s },
        { u"都"_s, u"dou"_s },
        { u"厦"_s, u"sha"_s },
        { u"门"_s, u"men"_s },
        { u"次"_s, u"ci"_s },
        { u"景"_s, u"jing"_s },
        { u"德"_s, u"de"_s },
        { u"镇"_s, u"zhen"_s },
        { u"济"_s, u"ji"_s },
        { u"欧"_s, u"ou"_s },
        { u"包"_s, u"bao"_s },
        { u"头"_s, u"tou"_s },
        { u"和"_s, u"he\thuo"_s },
        { u"绿"_s, u"Lv"_s },
        { u"乐"_s, u"abcdefghijkl"_s },
    };
    QByteArray table = QByteArrayLiteral("TMB1.0");
    for (const auto &[c, r] : readings)
        table += "\r\n" + gbk(c) + '|' + r.toLatin1();
    return table;
}

inline QByteArray fixturePolyphoneTable()
{
    return gbk(u"长春| chang chun\r\n重庆| chong qing\r\n成都| cheng du\r\n厦门| xia men");
}

// Writes the fixture tables into a temporary folder and loads them.
class PinyinTables
{
public:
    PinyinTables()
    {
        writeFile(path(u"py.fdb"), fixturePinyinTable());
        writeFile(path(u"polyphone.fdb"), fixturePolyphoneTable());
        loadPinyinTable(path(u"py.fdb"));
        loadPolyphoneTable(path(u"polyphone.fdb"));
    }
    QString path(QStringView name) const { return m_dir.filePath(name.toString()); }

private:
    QTemporaryDir m_dir;
};
