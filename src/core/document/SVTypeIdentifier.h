#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Uniform type identifiers on a system that knows files by MIME type: a fixed table maps each identifier we
// use to its extensions, MIME types and the identifiers it conforms to; files are recognised through
// QMimeDatabase (by name, then by contents) and the table.
class SVTypeIdentifier {
public:
    struct Row {
        QString identifier;
        QStringList extensions; // lower case, preferred first
        QStringList mimeTypes;  // preferred first
        QStringList conformsTo; // direct parents
    };

    static const QList<Row> &table();
    static const Row *row(const QString &identifier);

    // Extensions are matched without regard to case.
    static std::optional<QString> forExtension(const QString &extension);
    static std::optional<QString> forMimeType(const QString &mimeType);
    // The identifier of a file: a package folder by its extension, otherwise through the MIME database
    // (by name, and by contents when the name says nothing). None for a type outside the table.
    static std::optional<QString> forFile(const QString &path);

    static std::optional<QString> preferredExtension(const QString &identifier);
    static std::optional<QString> preferredMimeType(const QString &identifier);

    // True for the identifier itself and for every identifier it reaches through the table's parents.
    static bool conforms(const QString &identifier, const QString &to);

    // "*.jpg" and the like for the extensions of every type of the table that conforms to the identifier: what
    // an open panel offers for it.
    static QStringList namePatterns(const QString &identifier);

    // The generic parents that callers test against.
    static const QString image;
    static const QString movie;
    static const QString audio;
    static const QString pdf;
};
