/*
 * Finds the text for a key by walking a chain of languages and, within each, the suffixed table
 * and then the plain one, so a plain entry in an earlier language wins over a suffixed one in a
 * later language. A table is read by the first lookup that reaches it and then cached. One mutex
 * guards the folders, languages and cache, and stays held while a table is read.
 */
#include "Localization.h"

#include "HVLogger.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace platform {

namespace {

const QString fallbackLanguage = QStringLiteral("en");

// "de-AT" gives "de_AT" and then "de"; the fallback language comes last.
QStringList languageChain(const QStringList &preferred)
{
    QStringList chain;
    auto add = [&chain](const QString &language) {
        // Duplicates keep their first place: "de-AT", "de-CH" gives de_AT, de, de_CH, en, so plain
        // "de" is tried before "de_CH".
        if (!language.isEmpty() && language != u"C" && !chain.contains(language))
            chain.append(language);
    };
    for (QString language : preferred) {
        language.replace(u'-', u'_');
        add(language);
        add(language.section(u'_', 0, 0));
    }
    add(fallbackLanguage);
    return chain;
}

} // namespace

Localization &Localization::shared()
{
    static Localization localization({builtInTables()});
    return localization;
}

QString Localization::builtInTables()
{
    return QStringLiteral(":/slidovia/strings");
}

void Localization::setSearchPaths(const QStringList &folders)
{
    std::lock_guard lock(mutex_);
    searchPaths_ = folders;
    // Cached tables, empty ones included, came from the old folders.
    tables_.clear();
}

QStringList Localization::searchPaths() const
{
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

void Localization::setLanguages(const QStringList &languages)
{
    std::lock_guard lock(mutex_);
    // The cache can stay, since its keys contain the language.
    languages_ = languages;
}

QStringList Localization::languages() const
{
    std::lock_guard lock(mutex_);
    return languageChain(languages_.isEmpty() ? QLocale().uiLanguages() : languages_);
}

QString Localization::localized(const QString &key, const QString &table, const QString &tableSuffix,
                                const QString &value) const
{
    // languages() locks the same non-recursive mutex, so it must run before the lock below.
    const QStringList chain = languages();
    QStringList names;
    if (!tableSuffix.isEmpty())
        names.append(table + tableSuffix);
    names.append(table);

    std::lock_guard lock(mutex_);
    for (const QString &language : chain) {
        for (const QString &name : names) {
            const StringsFile::Table &found = tableLocked(language, name);
            const auto entry = found.constFind(key);
            if (entry != found.cend())
                return *entry;
        }
    }
    return value.isEmpty() ? key : value;
}

const StringsFile::Table &Localization::tableLocked(const QString &language, const QString &name) const
{
    const QString cacheKey = language + u'/' + name;
    auto cached = tables_.constFind(cacheKey);
    if (cached != tables_.cend())
        return *cached;

    StringsFile::Table table;
    for (const QString &folder : searchPaths_) {
        const QString path = QDir(folder).filePath(cacheKey + QStringLiteral(".strings"));
        if (!QFileInfo::exists(path))
            continue;
        try {
            table = StringsFile::read(path);
        } catch (const StringsFile::Error &error) {
            // A broken table must not take the program down; its texts fall back to the keys.
            HVLogger::log().error(QStringLiteral("Localization: ignoring string table %1: %2")
                                      .arg(path, QString::fromUtf8(error.what())));
        }
        // Reached after a failed read too: a broken table hides those of the same name in later
        // folders.
        break;
    }
    // An empty table is stored as well, so a missing file is not searched for again until the
    // search path is set.
    return *tables_.insert(cacheKey, std::move(table));
}

QString localized(const QString &key, const QString &table, const QString &tableSuffix, const QString &,
                  const QString &value)
{
    return Localization::shared().localized(key, table, tableSuffix, value);
}

} // namespace platform
