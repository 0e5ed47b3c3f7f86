/*
 * Builds the SQL for the phone directory's place, agency, station and bureau lookups and runs it
 * through platform::Database. Place queries filter t_area by level and by code prefix. Each agency
 * or station query pairs a WHERE builder with a binder for the same filter, so a count and a read
 * see the same restriction. Results come back as one column, one optional value, or as cell lists
 * handed to a visitor. Bureau names are converted between their stored and shown forms by a suffix
 * and two special names.
 */
#include "directory/PhoneDirectoryQueries.h"

#include "platform/Database.h"

using namespace Qt::StringLiterals;

namespace {

QStringList firstColumn(platform::Statement statement)
{
    QStringList out;
    // Each step yields one row until the result ends; an empty result gives an empty list.
    while (statement.step())
        out.append(statement.columnText(0));
    return out;
}

std::optional<QString> firstValue(platform::Statement statement)
{
    // Only the first row is read, so when names repeat, the lowest code under the order by wins.
    if (statement.step())
        return statement.columnText(0);
    return std::nullopt;
}

QStringList namesUnder(platform::Database &db, int level, const QString &prefix)
{
    // Only the level goes into the text; the prefix is bound. "?1 || '%'" turns the prefix into a
    // begins-with pattern, so "44" matches "4401" but not "1444".
    platform::Statement statement = db.prepare(u"select areaName from t_area where areaLevel="_s
        + QString::number(level) + u" and areaCode like ?1 || '%' order by areaCode"_s);
    statement.bindText(1, prefix);
    return firstColumn(std::move(statement));
}

std::optional<QString> codeUnder(
    platform::Database &db, int level, const QString &prefix, const QString &name)
{
    platform::Statement statement
        = db.prepare(u"select areaCode from t_area where areaLevel="_s + QString::number(level)
            + u" and areaCode like ?1 || '%' and areaName=?2 order by areaCode"_s);
    statement.bindText(1, prefix);
    statement.bindText(2, name);
    return firstValue(std::move(statement));
}

// The keyword ?2 found anywhere in the name column, the address or the telephone. SQLite's
// LIKE reads a pattern only up to a NUL, so a keyword holding one would search a cut-off
// text; no text of the directory holds a NUL, so such a keyword matches nothing.
QString keywordMatch(QStringView nameColumn, const QString &keyword)
{
    const QString like = u"("_s + nameColumn
        + u" like '%' || ?2 || '%' or address like '%' || ?2 || '%'"
          u" or tel like '%' || ?2 || '%')"_s;
    // Prefixing "0 and" makes the term always false while keeping ?2 in the statement, so the
    // binders bind it as they would for any keyword.
    return keyword.contains(QChar(u'\0')) ? u"0 and "_s + like : like;
}

// The restriction of an agency query; the values are bound by bindAgencyFilter.
QString agencyWhere(const AgencyFilter &filter)
{
    QStringList terms;
    // ?1 and ?2 keep their numbers whichever terms are present, so bindAgencyFilter binds each
    // value by number without counting terms.
    if (filter.areaPrefix)
        terms.append(u"areaCode like ?1 || '%'"_s);
    if (filter.keyword)
        terms.append(keywordMatch(u"name", *filter.keyword));
    // With neither value present, the agency query reads and counts the whole table.
    return terms.isEmpty() ? QString() : u" where "_s + terms.join(u" and "_s);
}

void bindAgencyFilter(platform::Statement &statement, const AgencyFilter &filter)
{
    if (filter.areaPrefix)
        statement.bindText(1, *filter.areaPrefix);
    if (filter.keyword)
        statement.bindText(2, *filter.keyword);
}

QString stationWhere(const StationFilter &filter)
{
    // A station query is always restricted to one bureau; a keyword narrows it further.
    QString where = u" where tieLuJu=?1"_s;
    if (filter.keyword)
        where += u" and "_s + keywordMatch(u"zhanMing", *filter.keyword);
    return where;
}

void bindStationFilter(platform::Statement &statement, const StationFilter &filter)
{
    statement.bindText(1, filter.bureau);
    if (filter.keyword)
        statement.bindText(2, *filter.keyword);
}

void visitRows(platform::Statement statement, int columns, const RowVisitor &row)
{
    QStringList cells;
    while (statement.step()) {
        cells.clear();
        // The visitor gets the same list each time, cleared and refilled, so it must copy whatever
        // it keeps.
        for (int i = 0; i < columns; ++i)
            cells.append(statement.columnText(i));
        row(cells);
    }
}

// bureauDisplayName appends this suffix to a stored name, and bureauStoredName removes every
// occurrence of it.
const QString bureauSuffix = u"铁路局"_s;
const QString guangzhouStored = u"广州"_s;
const QString guangzhouShown = u"广铁集团"_s;
const QString qingzangStored = u"青藏"_s;
const QString qingzangShown = u"青藏铁路公司"_s;

} // namespace

qint64 readCount(platform::Statement statement)
{
    return statement.step() ? statement.columnInt64(0) : 0;
}

QStringList provinceNames(platform::Database &db)
{
    return firstColumn(
        db.prepare(u"select areaName from t_area where areaLevel=2 order by areaCode"_s));
}

std::optional<QString> provinceCode(platform::Database &db, const QString &name)
{
    platform::Statement statement = db.prepare(
        u"select areaCode from t_area where areaLevel=2 and areaName=?1 order by areaCode"_s);
    statement.bindText(1, name);
    return firstValue(std::move(statement));
}

QStringList cityNames(platform::Database &db, const QString &prefix)
{
    return namesUnder(db, 3, prefix);
}

std::optional<QString> cityCode(platform::Database &db, const QString &prefix, const QString &name)
{
    return codeUnder(db, 3, prefix, name);
}

QStringList countyNames(platform::Database &db, const QString &prefix)
{
    return namesUnder(db, 4, prefix);
}

std::optional<QString> countyCode(
    platform::Database &db, const QString &prefix, const QString &name)
{
    return codeUnder(db, 4, prefix, name);
}

QString cityPrefix(const QString &cityCode)
{
    // For "320100", "32" is not in the list, so the prefix is "3201"; a code beginning "11" keeps
    // its first six characters.
    static const QStringList municipalities { u"11"_s, u"12"_s, u"31"_s, u"55"_s };
    return cityCode.left(municipalities.contains(cityCode.left(2)) ? 6 : 4);
}

qint64 countAgencies(platform::Database &db, const AgencyFilter &filter)
{
    platform::Statement statement
        = db.prepare(u"select count(ROWID) from T_tel_daiShouDian"_s + agencyWhere(filter));
    bindAgencyFilter(statement, filter);
    return readCount(std::move(statement));
}

void readAgencies(platform::Database &db, const AgencyFilter &filter, const RowVisitor &row)
{
    platform::Statement statement
        = db.prepare(u"select areaCode, name, tel, address from T_tel_daiShouDian"_s
            + agencyWhere(filter) + u" order by areaCode"_s);
    bindAgencyFilter(statement, filter);
    visitRows(std::move(statement), 4, row);
}

qint64 countStations(platform::Database &db, const StationFilter &filter)
{
    platform::Statement statement
        = db.prepare(u"select count(ROWID) from T_tel_huoCheZhan"_s + stationWhere(filter));
    bindStationFilter(statement, filter);
    return readCount(std::move(statement));
}

void readStations(platform::Database &db, const StationFilter &filter, const RowVisitor &row)
{
    platform::Statement statement = db.prepare(
        u"select tieLuJu, zhanMing, tel, address, lvKeChengJiang, tuoYun from T_tel_huoCheZhan"_s
        + stationWhere(filter) + u" order by ROWID"_s);
    bindStationFilter(statement, filter);
    visitRows(std::move(statement), 6, row);
}

QStringList bureauNames(platform::Database &db)
{
    return firstColumn(
        db.prepare(u"select tieLuJu from T_tel_huoCheZhan group by tieLuJu order by min(ROWID)"_s));
}

QString bureauDisplayName(const QString &stored)
{
    // The suffix is added first and the result is compared against the two special names, so a
    // stored name equal to guangzhouStored gives guangzhouShown instead of that name plus the
    // suffix.
    const QString shown = stored + bureauSuffix;
    if (shown == guangzhouStored + bureauSuffix)
        return guangzhouShown;
    if (shown == qingzangStored + bureauSuffix)
        return qingzangShown;
    return shown;
}

QString bureauStoredName(const QString &display)
{
    QString stored = display;
    // The reverse steps: the suffix is stripped and the two special shown names are mapped back.
    // For a stored name containing none of these strings, this returns the name that
    // bureauDisplayName was given.
    stored.remove(bureauSuffix);
    stored.replace(guangzhouShown, guangzhouStored);
    stored.replace(qingzangShown, qingzangStored);
    return stored;
}

QString directoryCell(const DirectoryRow &record, int row, int column)
{
    // Column 0 holds the row number, so row 0 shows "1"; column 3 shows the record's cell 2.
    return column == 0 ? QString::number(row + 1) : record.value(column - 1);
}
