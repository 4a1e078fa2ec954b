/*
 * Builds the strings the snippet browser shows for counts, sizes, durations and folders. Keys go
 * through one string table, and counts and sizes are formatted by the default locale. A value
 * without a sensible text comes back as nullopt. reveal() and open() pass their URL to handlers
 * the program installs and do nothing while none is set.
 */
#include "SVSnippetTexts.h"

#include "platform/foundation/Localization.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace SVSnippetTexts {

const QString table = QStringLiteral("SVMacSnippetLibrary");
std::function<void(const QUrl &)> revealHandler;
std::function<void(const QUrl &)> openHandler;

QString localized(const QString &key)
{
    return platform::localized(key, table);
}

QString filesText(qint64 count)
{
    return count == 1 ? localized(QStringLiteral("1 file"))
                      : localized(QStringLiteral("%1 files")).arg(QLocale().toString(count));
}

QString slidesText(qint64 count)
{
    return count == 1 ? localized(QStringLiteral("1 slide"))
                      : localized(QStringLiteral("%1 slides")).arg(QLocale().toString(count));
}

std::optional<QString> fileSizeText(qint64 bytes)
{
    if (bytes < 0)
        return std::nullopt;
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

std::optional<QString> shortTimecodeText(double seconds)
{
    // The upper bound also keeps the cast to qint64 below within range.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 1e9)
        return std::nullopt;
    const qint64 whole = qint64(std::floor(seconds));
    const qint64 hours = whole / 3600;
    // 3725.9 seconds become 3725 whole ones: 1 hour, 62 % 60 = 2 minutes and 5 seconds, shown as
    // "1:02:05".
    const qint64 minutes = whole / 60 % 60;
    const qint64 rest = whole % 60;
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, QLatin1Char('0'));
}

QString folderDisplayName(const QUrl &folder)
{
    const QString name = QFileInfo(folder.toLocalFile()).fileName();
    const QString key = name.toUpper().replace(u' ', u'-');
    const QString translated =
        platform::localized(key, table, QStringLiteral("-custom"), QStringLiteral("Snippet folder name"));
    // The key coming back unchanged counts as no translation, so "Old Stuff" is not shown as
    // "OLD-STUFF".
    return translated == key ? name : translated;
}

void reveal(const QUrl &file)
{
    if (revealHandler)
        revealHandler(file);
}

void open(const QUrl &address)
{
    if (openHandler)
        openHandler(address);
}

} // namespace SVSnippetTexts
