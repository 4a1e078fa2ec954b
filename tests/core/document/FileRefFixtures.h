/*
 * Shared helpers for the file reference tests: writing and reading small files, and a document set
 * up with its folders.
 */
#pragma once

#include "document/SVDocument.h"

#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <memory>

namespace filerefs {

// Creates missing parent folders and truncates an existing file. An empty URL means the file could
// not be opened.
inline QUrl writeFile(const QString &path, const QByteArray &bytes = QByteArrayLiteral("contents"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return QUrl::fromLocalFile(path);
}

inline QByteArray readFile(const QString &path)
{
    // A missing file and an empty one both read as empty bytes.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document with a working directory and a package folder below one fresh temporary folder.
struct DocumentFolders {
    DocumentFolders()
    {
        QDir().mkpath(working);
        QDir().mkpath(package);
        document->setWorkingDirectoryURL(QUrl::fromLocalFile(working));
    }
    void usePackage() { document->setPackageURL(QUrl::fromLocalFile(package)); }

    // Must stay declared before the paths below, whose initialisers use it; `outside` is only a
    // path, not created here.
    QString root = testsupport::temporaryFolder();
    QString working = root + QStringLiteral("/work");
    QString package = root + QStringLiteral("/Show.svs");
    QString outside = root + QStringLiteral("/outside");
    std::shared_ptr<SVDocument> document = std::make_shared<SVDocument>();
};

} // namespace filerefs
