#pragma once

#include "StringsFile.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>

namespace platform {

// The string tables of the program: files <folder>/<language>/<Table>.strings under the folders of the
// search path (the first folder that holds a table supplies it), read on first use and kept. Languages
// are tried in the order of languages(), which ends in "en"; within one language the suffixed table
// ("SVExportSettings-custom") comes before the plain one. A table that cannot be read is logged once
// and counts as empty.
class Localization {
public:
    // The program's tables: those built into it (builtInTables()) until other folders are set.
    static Localization &shared();
    // The folder of the tables built into the program, which hold the English texts of the keys that are
    // not English phrases themselves ("ChapterOptions.playbackVariant.warning").
    static QString builtInTables();

    Localization() = default;
    explicit Localization(const QStringList &searchPaths) : searchPaths_(searchPaths) {}

    // Forgets every table read so far.
    void setSearchPaths(const QStringList &folders);
    QStringList searchPaths() const;

    // Folder names such as "de" or "pt_BR"; empty means the user interface languages of QLocale.
    void setLanguages(const QStringList &languages);
    QStringList languages() const;

    // The text for `key`: from "<table><tableSuffix>", else from "<table>", else `value` when it is not
    // empty, else the key itself (the keys are the English texts).
    QString localized(const QString &key, const QString &table, const QString &tableSuffix,
                      const QString &value = QString()) const;

private:
    const StringsFile::Table &tableLocked(const QString &language, const QString &name) const;

    mutable std::mutex mutex_;
    QStringList searchPaths_;
    QStringList languages_;
    // Keyed by "<language>/<table>"; a table that is missing or unreadable is kept as an empty one.
    mutable QHash<QString, StringsFile::Table> tables_;
};

// The localized text of `key` from the string table named after the calling class (see Localization).
// `comment` is for translators only.
QString localized(const QString &key, const QString &table, const QString &tableSuffix = QStringLiteral("-custom"),
                  const QString &comment = QString(), const QString &value = QString());

} // namespace platform
