#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Statement;

// One connection to an SQLite 3 database file. Errors raise platform::Error with
// SQLite's message. Statements must not outlive the connection that prepared them.
class Database final
{
public:
    enum class Mode { ReadOnly, ReadWrite };

    // ReadWrite creates the file when it is missing. ReadOnly requires a regular file of the
    // user's (a link in its place is not followed; see platform::readOwnFile), which is read
    // whole at once: the connection works on that copy and never sees later changes.
    Database(const QString &fileName, Mode mode);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    Statement prepare(const QString &sql);
    // Runs one or more statements that return no rows the caller wants.
    void exec(const QString &sql);

private:
    void open(const QByteArray &name, int flags, const QString &fileName);
    void openCopy(const QString &fileName);
    // Closes the connection and raises SQLite's reason, for `fileName`.
    [[noreturn]] void fail(int rc, const QString &fileName);

    sqlite3 *m_db = nullptr;
};

// A prepared statement: bind by 1-based index, step row by row, read columns by 0-based index.
class Statement final
{
public:
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    void bindText(int index, const QString &value);
    void bindNull(int index);
    // True while a row is available; false once the statement is done.
    bool step();
    // Makes the statement ready to run again; bindings are kept.
    void reset();

    QString columnText(int column) const; // NULL reads as the empty text
    qint64 columnInt64(int column) const;
    bool columnIsNull(int column) const;

private:
    friend class Database;
    Statement(sqlite3 *db, sqlite3_stmt *stmt)
        : m_db(db)
        , m_stmt(stmt)
    { }
    void check(int rc) const;

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace platform
