#pragma once

// The phone directory's queries on the local database: places, ticket agencies, stations and
// railway bureaus. Every value goes into a statement as a bound parameter; statements are
// released when their rows have been read, also when reading fails. Database errors raise
// platform::Error.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class Database;
class Statement;
} // namespace platform

// Column 0 of the statement's first row as a 64-bit integer; 0 when it yields no row.
qint64 readCount(platform::Statement statement);

// ---- places -------------------------------------------------------------------------

// The province names, ordered by code.
QStringList provinceNames(platform::Database &db);
// The code of the province with this name; none when no province has it.
std::optional<QString> provinceCode(platform::Database &db, const QString &name);
// The names of the cities (level 3) whose code begins with `prefix`, ordered by code.
QStringList cityNames(platform::Database &db, const QString &prefix);
// The code of the city with this name whose code begins with `prefix`.
std::optional<QString> cityCode(platform::Database &db, const QString &prefix, const QString &name);
// The names of the counties (level 4) whose code begins with `prefix`, ordered by code.
QStringList countyNames(platform::Database &db, const QString &prefix);
// The code of the county with this name whose code begins with `prefix`.
std::optional<QString> countyCode(
    platform::Database &db, const QString &prefix, const QString &name);

// A city's code cut to the prefix its agencies and counties share: six characters in the
// four municipalities (codes 11, 12, 31, 55), whose cities are districts, four elsewhere.
QString cityPrefix(const QString &cityCode);

// ---- ticket agencies and stations -----------------------------------------------------

// What a grid shows: an area prefix or a bureau, and a keyword, each only when present.
// A keyword matches anywhere in the name, address or telephone by SQL's LIKE rule.
struct AgencyFilter
{
    std::optional<QString> areaPrefix;
    std::optional<QString> keyword;
};

struct StationFilter
{
    QString bureau; // as stored
    std::optional<QString> keyword;
};

using RowVisitor = std::function<void(const QStringList &cells)>;

qint64 countAgencies(platform::Database &db, const AgencyFilter &filter);
// Each agency's areaCode, name, tel and address, ordered by areaCode.
void readAgencies(platform::Database &db, const AgencyFilter &filter, const RowVisitor &row);

qint64 countStations(platform::Database &db, const StationFilter &filter);
// Each station's tieLuJu, zhanMing, tel, address, lvKeChengJiang and tuoYun, in stored order.
void readStations(platform::Database &db, const StationFilter &filter, const RowVisitor &row);

// The cells of one grid row: the query's columns in order.
using DirectoryRow = QStringList;
using DirectoryRows = std::vector<DirectoryRow>;

// A grid's text of `record` shown in `row` (from 0): the row number from 1, then its cells.
QString directoryCell(const DirectoryRow &record, int row, int column);

// ---- railway bureaus ------------------------------------------------------------------

// The stored bureau names, in the order the bureaus first appear in the table.
QStringList bureauNames(platform::Database &db);
// A stored bureau name as the list shows it, and back.
QString bureauDisplayName(const QString &stored);
QString bureauStoredName(const QString &display);
