/*
 * Writes a small weather database to the given file for the tests: two tables, a handful of places
 * in T_weather and the weather words with their picture numbers in T_weatherConfig. The statements
 * run schema first, since the inserts need the tables.
 */
#include "tests/weather/WeatherTestDatabase.h"

#include "platform/Database.h"

using namespace Qt::StringLiterals;

namespace {

// All columns are text, so the picture numbers are stored and read back as text.
const QString schema = uR"(
CREATE TABLE T_weather (code text, name text, flag text);
CREATE TABLE T_weatherConfig (code text, name text);
)"_s;

const QString places = uR"(
INSERT INTO T_weather VALUES ('01', '北京', '1'), ('02', '上海', '1'), ('05', '黑龙江', '1'),
    ('13', '新疆', '1'), ('28', '广东', '1');
INSERT INTO T_weather VALUES ('101010100', '北京', '2'), ('101010200', '海淀', '2'),
    ('101020100', '上海', '2'), ('101050101', '哈尔滨', '2'), ('101050102', '双城', '3'),
    ('101050103', '尚志', '3'), ('101050104', '阿城', '3'), ('101050105', '宾县', '3'),
    ('101050106', '五常', '3'), ('101050107', '依兰', '3'), ('101050108', '巴彦', '3'),
    ('101050109', '通河', '3'), ('101050110', '方正', '3'), ('101050111', '延寿', '3'),
    ('101050112', '呼兰', '3'), ('101050113', '木兰', '3'), ('101050201', '齐齐哈尔', '2'),
    ('101050202', '讷河', '3'), ('101130101', '乌鲁木齐', '2'), ('101280101', '广州', '2'),
    ('101280102', '番禺', '3'), ('101280103', '从化', '3');
)"_s;

// Row order matters: pictureIndex takes the first word that begins a text, and the picture test
// expects exactly these 33 rows.
const QString weatherWords = uR"(
INSERT INTO T_weatherConfig VALUES ('1', '晴'), ('2', '多云'), ('3', '阴'), ('4', '阵雨'),
    ('8', '雷雨'), ('5', '雷阵雨'), ('5', '雷阵雨伴有冰雹'), ('9', '雨夹雪'), ('6', '小雨'),
    ('6', '中雨'), ('7', '大雨'), ('11', '暴雨'), ('7', '大暴雨'), ('7', '特大暴雨'),
    ('9', '阵雪'), ('9', '小雪'), ('10', '中雪'), ('11', '大雪'), ('11', '暴雪'), ('13', '雾'),
    ('12', '冻雨'), ('14', '浮尘'), ('14', '扬沙'), ('15', '沙尘暴'), ('15', '强沙尘暴'),
    ('6', '小雨转中雨'), ('6', '小雨转大雨'), ('6', '小到中雨'), ('6', '小到中雨'),
    ('7', '中到大雨'), ('7', '中到大雨'), ('7', '大到暴雨'), ('7', '大到暴雨');
)"_s;

} // namespace

void writeWeatherDatabase(const QString &fileName)
{
    platform::Database db(fileName, platform::Database::Mode::ReadWrite);
    db.exec(schema);
    db.exec(places);
    db.exec(weatherWords);
}
