/*
 * Builds the phone directory's test database as a series of SQL batches run in order on one file
 * opened for writing: the schema first, then the areas, the agencies, a generated run of agencies
 * in one county, and the stations. The tables must exist before any insert runs, so the schema
 * batch must stay first.
 */
#include "tests/directory/DirectoryDatabase.h"

#include "platform/Database.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Only the tables and columns that the directory queries read, with no keys or constraints, so
// duplicate codes, NULL codes and codes that are not numbers can all be stored.
const QString schema = uR"(
CREATE TABLE t_area (areaCode text, areaLevel integer, areaName text);
CREATE TABLE T_tel_daiShouDian (areaCode text, name text, address text, tel text);
CREATE TABLE T_tel_huoCheZhan (tieLuJu text, zhanMing text, address text, tel text,
    lvKeChengJiang text, tuoYun text);
)"_s;

// Not in code order, so that the queries' own order shows.
const QString areas = uR"(
INSERT INTO t_area VALUES ('44000000', 2, '广东省'), ('44010000', 3, '广州市'),
    ('44010600', 4, '天河区'), ('44010300', 4, '荔湾区'), ('44030000', 3, '深圳市'),
    ('44030400', 4, '福田区');
INSERT INTO t_area VALUES ('11000000', 2, '北京市'), ('11010800', 3, '海淀区'),
    ('11010500', 3, '朝阳区'), ('11022900', 3, '延庆县');
INSERT INTO t_area VALUES ('12000000', 2, '天津市'), ('12010100', 3, '和平区');
INSERT INTO t_area VALUES ('31000000', 2, '上海市'), ('31011500', 3, '浦东新区');
INSERT INTO t_area VALUES ('55000000', 2, '重庆市'), ('55010300', 3, '渝中区');
INSERT INTO t_area VALUES ('16000000', 2, '河南省'), ('16010000', 3, '郑州市'),
    ('16010200', 4, '中原区');
)"_s;

// Besides ordinary rows, these hold the edge cases the query tests look for: a NULL telephone, an
// area filed as a place name instead of a code, a NULL code, quotes, % and _ inside names, and
// mixed-case ASCII.
const QString agencies = uR"(
INSERT INTO T_tel_daiShouDian VALUES
    ('11010500', '朝阳门代售点', '朝阳区朝阳门外大街1号', '010-65001111'),
    ('11010500', '三里屯代售点', '朝阳区三里屯路2号', '010-65002222'),
    ('11010800', '中关村代售点', '海淀区中关村大街3号', '010-62003333'),
    ('12010100', '和平路代售点', '和平区和平路4号', '022-27004444'),
    ('31011500', '陆家嘴代售点', '浦东新区世纪大道5号', '021-58005555'),
    ('55010300', '解放碑代售点', '渝中区民族路6号', '023-63006666'),
    ('44010000', '广州市区代售点', '越秀区环市西路7号', '020-86007777'),
    ('44010300', '荔湾代售点', '荔湾区中山八路8号', '020-81008888'),
    ('44010600', '天河代售点', '天河区天河路9号', NULL),
    ('44030400', '福田代售点', '福田区深南大道10号', '0755-83000000'),
    ('广州', '火车站广场代售点', '广州火车站广场', '020-86000000'),
    (NULL, '无地区代售点', '地址不明', '000'),
    ('44010600', 'O''Brien''s 票务', '天河区体育西路11号', '020-1'),
    ('44010600', '"快捷"票务', '天河区天河北路12号', '020-2'),
    ('44010600', '百分百100%代售', '天河区林和西路13号', '020-3'),
    ('44010600', '百分之1000票务', '天河区林和东路14号', '020-4'),
    ('44010600', 'A_B代售', '天河区华夏路15号', '020-5'),
    ('44010600', 'AxB代售', '天河区华夏路16号', '020-6'),
    ('44010600', 'ABC Tickets', '天河区珠江新城17号', '020-7');
)"_s;

// Bureaus are stored by their short names, such as 北京局 and not 北京. The NULL cells and the leading
// spaces in tuoYun show whether cells come back exactly as stored.
const QString stations = uR"(
INSERT INTO T_tel_huoCheZhan VALUES
    ('哈尔滨', '哈尔滨', '南岗区铁路街1号', '0451-1', '√', '√'),
    ('哈尔滨', '哈尔滨东', '道外区', NULL, '√', NULL),
    ('北京局', '北京', '东城区毛家湾胡同甲13号', '010-1', '√', '  √'),
    ('北京局', '北京西', '丰台区莲花池东路118号', '010-2', '√', ' √'),
    ('广州', '广州', '越秀区环市西路159号', NULL, '√', '√'),
    ('广州', '广州东', '天河区东站路1号', '020-3', '√', NULL),
    ('青藏', '拉萨', '堆龙德庆区', '0891-1', '√', NULL);
)"_s;

} // namespace

void writeDirectoryDatabase(const QString &fileName)
{
    platform::Database db(fileName, platform::Database::Mode::ReadWrite);
    db.exec(schema);
    db.exec(areas);
    db.exec(agencies);
    QStringList many;
    // Makes zhongyuanAgencies numbered tuples. For example, i = 7 gives ('16010200', '中原代售点7',
    // '中原区建设路7号', '0371-7'), so every name is distinct and all of them sit under one county.
    for (int i = 1; i <= zhongyuanAgencies; ++i)
        many.append(u"('16010200', '中原代售点%1', '中原区建设路%1号', '0371-%1')"_s.arg(i));
    db.exec(u"INSERT INTO T_tel_daiShouDian VALUES "_s + many.join(u", "_s) + u';');
    db.exec(stations);
}
