/*
 * Wraps one SQLite connection and its prepared statements, and turns every failing SQLite call
 * into a platform::Error carrying SQLite's message. ReadWrite opens the path directly. ReadOnly
 * reads the file through readOwnFile and deserializes the bytes into an in-memory connection. Each
 * Statement keeps the connection pointer only so that raise() can fetch its message, and finalizes
 * its statement in its destructor or when moved over.
 */
#include "platform/Database.h"

#include "platform/DataFolder.h"
#include "platform/Error.h"

#include <cstring>
#include <sqlite3.h>
#include <utility>

namespace platform {

namespace {

// Uses the connection's detailed message when there is a connection, else SQLite's generic text
// for the code.
[[noreturn]] void raise(sqlite3 *db, int rc)
{
    const char *message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw Error(QString::fromUtf8(message));
}

} // namespace

Database::Database(const QString &fileName, Mode mode)
{
    if (mode == Mode::ReadOnly)
        openCopy(fileName);
    else
        open(fileName.toUtf8(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, fileName);
    sqlite3_extended_result_codes(m_db, 1);
}

void Database::open(const QByteArray &name, int flags, const QString &fileName)
{
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, fileName);
}

void Database::fail(int rc, const QString &fileName)
{
    // sqlite3_open_v2 can hand back a handle even when opening fails, so its message is preferred
    // and the handle is closed either way.
    const QString message
        = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    throw Error(message + QStringLiteral(": ") + fileName);
}

// SQLite opens a file by its path, and nothing tells which file it has opened: the file is
// read here through a checked descriptor instead, and the connection works on that copy.
void Database::openCopy(const QString &fileName)
{
    const OwnFileContent file = readOwnFile(fileName);
    if (!file.read())
        throw Error(
            QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)) + QStringLiteral(": ") + fileName);
    open(QByteArrayLiteral(":memory:"), SQLITE_OPEN_READWRITE, fileName);
    const auto size = sqlite3_int64(file.bytes.size());
    auto *image = static_cast<unsigned char *>(sqlite3_malloc64(sqlite3_uint64(size)));
    // A null allocation counts as out of memory only when bytes were asked for, so an empty file
    // still deserializes.
    if (!image && size > 0)
        fail(SQLITE_NOMEM, fileName);
    if (size > 0)
        std::memcpy(image, file.bytes.constData(), std::size_t(size));
    // SQLite frees the copy when the connection closes, or at once when this fails.
    const int rc = sqlite3_deserialize(m_db, "main", image, size, size,
        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK)
        fail(rc, fileName);
}

Database::~Database()
{
    sqlite3_close_v2(m_db);
}

Statement Database::prepare(const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    // The length is given in bytes, not characters: 10 characters pass 20.
    const int rc = sqlite3_prepare16_v2(
        m_db, sql.utf16(), int(sql.size() * sizeof(char16_t)), &stmt, nullptr);
    if (rc != SQLITE_OK)
        raise(m_db, rc);
    return Statement(m_db, stmt);
}

void Database::exec(const QString &sql)
{
    char *message = nullptr;
    // A failing statement stops the run; any statements before it have already taken effect.
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        // The message was allocated by SQLite and must be freed with sqlite3_free before throwing.
        sqlite3_free(message);
        throw Error(text);
    }
}

Statement::Statement(Statement &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr))
    , m_stmt(std::exchange(other.m_stmt, nullptr))
{ }

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // The statement held so far is finalized before the other one is taken over, so it is not
        // leaked.
        sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        raise(m_db, rc);
}

void Statement::bindText(int index, const QString &value)
{
    // An empty QString has no data pointer; bind it as the empty text, not NULL.
    static const char16_t empty[] = u"";
    const void *data = value.isEmpty() ? static_cast<const void *>(empty) : value.utf16();
    // SQLITE_TRANSIENT makes SQLite copy the text now, so the QString may change or go away after
    // binding.
    check(sqlite3_bind_text16(
        m_stmt, index, data, int(value.size() * sizeof(char16_t)), SQLITE_TRANSIENT));
}

void Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any other code, such as a busy or constraint failure, raises.
    raise(m_db, rc);
}

void Statement::reset()
{
    check(sqlite3_reset(m_stmt));
}

QString Statement::columnText(int column) const
{
    const auto *text = static_cast<const char16_t *>(sqlite3_column_text16(m_stmt, column));
    if (!text)
        return {};
    // Asked after sqlite3_column_text16 so the count matches the UTF-16 form: 6 bytes give 3
    // characters.
    const int bytes = sqlite3_column_bytes16(m_stmt, column);
    return QString::fromUtf16(text, bytes / qsizetype(sizeof(char16_t)));
}

qint64 Statement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

bool Statement::columnIsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

} // namespace platform
