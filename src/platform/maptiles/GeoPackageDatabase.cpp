#include "GeoPackageDatabase.h"

#include <mutex>
#include <sqlite3.h>

namespace platform {

struct GeoPackageDatabase::Pool {
    std::mutex mutex;
    std::vector<sqlite3 *> idle;

    ~Pool()
    {
        for (sqlite3 *connection : idle)
            sqlite3_close(connection);
    }
};

namespace {

// A connection borrowed from the pool for one reading, given back (or closed, when it never opened) after.
class Borrowed {
public:
    Borrowed(const QString &path, std::mutex &mutex, std::vector<sqlite3 *> &idle) : m_mutex(mutex), m_idle(idle)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_idle.empty()) {
                m_connection = m_idle.back();
                m_idle.pop_back();
                return;
            }
        }
        // Read-only: SQLite makes no empty database where the file is missing. No mutex of SQLite's own: the
        // pool hands a connection to one thread at a time.
        const int status = sqlite3_open_v2(path.toUtf8().constData(), &m_connection,
                                           SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        if (status != SQLITE_OK) {
            m_error = m_connection ? QString::fromUtf8(sqlite3_errmsg(m_connection))
                                   : QString::fromUtf8(sqlite3_errstr(status));
            sqlite3_close(m_connection);
            m_connection = nullptr;
        }
    }
    ~Borrowed()
    {
        if (!m_connection)
            return;
        const std::lock_guard lock(m_mutex);
        m_idle.push_back(m_connection);
    }
    Borrowed(const Borrowed &) = delete;
    Borrowed &operator=(const Borrowed &) = delete;

    sqlite3 *connection() const { return m_connection; }
    const QString &error() const { return m_error; }

private:
    std::mutex &m_mutex;
    std::vector<sqlite3 *> &m_idle;
    sqlite3 *m_connection = nullptr;
    QString m_error;
};

} // namespace

GeoPackageDatabase::GeoPackageDatabase(QString path) : m_path(std::move(path)), m_pool(std::make_unique<Pool>())
{
}

GeoPackageDatabase::~GeoPackageDatabase() = default;

bool GeoPackageDatabase::open(QString *error) const
{
    const Borrowed borrowed(m_path, m_pool->mutex, m_pool->idle);
    if (error)
        *error = borrowed.error();
    return borrowed.connection() != nullptr;
}

bool GeoPackageDatabase::query(const QString &sql, const std::vector<double> &values,
                               const std::function<void(const Row &)> &row, QString *error) const
{
    const Borrowed borrowed(m_path, m_pool->mutex, m_pool->idle);
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!borrowed.connection())
        return fail(borrowed.error());
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(borrowed.connection(), text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        return fail(QString::fromUtf8(sqlite3_errmsg(borrowed.connection())));
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> finalized(statement, sqlite3_finalize);
    for (size_t i = 0; i < values.size(); ++i) {
        if (sqlite3_bind_double(statement, int(i) + 1, values[i]) != SQLITE_OK)
            return fail(QString::fromUtf8(sqlite3_errmsg(borrowed.connection())));
    }
    const Row current(statement);
    for (;;) {
        const int status = sqlite3_step(statement);
        if (status == SQLITE_DONE)
            return true;
        if (status != SQLITE_ROW)
            return fail(QString::fromUtf8(sqlite3_errmsg(borrowed.connection())));
        row(current);
    }
}

qint64 GeoPackageDatabase::Row::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double GeoPackageDatabase::Row::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString GeoPackageDatabase::Row::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column)) : QString();
}

QByteArray GeoPackageDatabase::Row::blob(int column) const
{
    const void *data = sqlite3_column_blob(m_statement, column);
    return data ? QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_statement, column)) : QByteArray();
}

} // namespace platform
