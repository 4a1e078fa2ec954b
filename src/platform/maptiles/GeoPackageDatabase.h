#pragma once

// The SQLite file of a GeoPackage, read-only and from any thread. Each reading borrows a connection of its
// own from a small pool, so that no connection is used by two threads at once, and the connections close
// with the object: nothing of them is left to a thread's end or to the program's.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace platform {

class GeoPackageDatabase {
public:
    // One result row, valid during the call that hands it over.
    class Row {
    public:
        qint64 integer(int column) const;
        double real(int column) const;
        // Texts that are not valid UTF-8 come out with replacement characters.
        QString text(int column) const;
        QByteArray blob(int column) const;

    private:
        friend class GeoPackageDatabase;
        explicit Row(sqlite3_stmt *statement) : m_statement(statement) {}
        sqlite3_stmt *m_statement;
    };

    explicit GeoPackageDatabase(QString path);
    ~GeoPackageDatabase();
    GeoPackageDatabase(const GeoPackageDatabase &) = delete;
    GeoPackageDatabase &operator=(const GeoPackageDatabase &) = delete;

    const QString &path() const { return m_path; }

    // Whether the file opens as a database (a file that is none may open and fail at its first query); the
    // reason in `error` when not. The file is never created or changed.
    bool open(QString *error = nullptr) const;

    // Runs one statement with `values` bound to its parameters in order, handing each result row to `row`.
    // False, with the reason in `error`, when the file cannot be opened or the statement fails.
    bool query(const QString &sql, const std::vector<double> &values, const std::function<void(const Row &)> &row,
               QString *error = nullptr) const;

private:
    struct Pool;
    QString m_path;
    std::unique_ptr<Pool> m_pool;
};

} // namespace platform
