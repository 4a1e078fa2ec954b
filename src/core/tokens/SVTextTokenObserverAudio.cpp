/*
 * Turns the audio items of the slideshow into the text that replaces an audio token. Nothing is
 * kept between calls: the value is gathered from the document's slides each time it is asked for.
 * Songs, albums, artists and addresses go through one joined list of distinct values, while
 * credits are composed item by item. Installing the observers also registers the audio credits
 * notification, so that a changed credit can lead to a new rendering.
 */
#include "SVTextTokenObserverAudio.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"

#include <QFileInfo>
#include <algorithm>

std::vector<std::shared_ptr<SVAudioObject>> SVTextTokenObserverAllAudioObjects::allAudioObjects() const
{
    std::vector<std::shared_ptr<SVAudioObject>> result;
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return result;
    // The two iterators come from separate calls, so audioObjects() has to return a reference to
    // one container; lists returned by value would give iterators of two different ones.
    for (const auto &slide : owner->slideObjects()) {
        if (slide)
            result.insert(result.end(), slide->audioObjects().begin(), slide->audioObjects().end());
    }
    return result;
}

void SVTextTokenObserverAllAudioObjects::installObservers()
{
    SVTextTokenObserver::installObservers();
    observeCreditsNotification(QString(SVAudioObject::updateCreditsNotification));
}

// The lines come in the ascending order of values(), not in slide order, and two items of the same
// name give one line. The vector is rebuilt with base pointers because a vector of derived
// pointers does not convert.
QString SVTextTokenObserverAllAudioObjects::joinedValues(const QString &key, bool dropEmpty) const
{
    const std::vector<std::shared_ptr<SVAudioObject>> audio = allAudioObjects();
    QStringList list = values(key, std::vector<std::shared_ptr<SVMediaObject>>(audio.begin(), audio.end()));
    // A null QString equals an empty one, so this also removes empty texts. Without it the list
    // "", "Blue", "Red" would start with an empty line.
    if (dropEmpty)
        list.removeAll(QString());
    return list.join(QLatin1Char('\n'));
}

namespace {

// Fills the "%@" places (or "%1$@", "%2$@") of a localized pattern in order.
QString filled(const QString &pattern, const QStringList &arguments)
{
    QString result = pattern;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        // arg() replaces the "%1" inside "%%1$@", so index 0 gives "%1$@". Numbered places let a
        // translation put the artist before the name.
        const QString positional = QStringLiteral("%%1$@").arg(index + 1);
        if (result.contains(positional)) {
            result.replace(positional, arguments[index]);
            continue;
        }
        // A plain place is used up by its argument, so the next argument finds the following one.
        // An argument without a place left is dropped.
        const qsizetype at = result.indexOf(QStringLiteral("%@"));
        if (at >= 0)
            result.replace(at, 2, arguments[index]);
    }
    return result;
}

// The name of the file the item was made from, chosen as the media object's best original location is
// (original file, the working file's original and source, the working file) without looking outside the
// document: a location read from a document or an archive counts by its text alone, as it may name any
// file of the user's; one chosen in this session, and the document's own copy, count while their file exists.
QString originalFileName(const SVAudioObject &audio)
{
    // The flag says whether the file must exist for the location to count; the order of the
    // entries is the order of preference.
    std::vector<std::pair<std::optional<QUrl>, bool>> candidates;
    if (const std::shared_ptr<SVAbsoluteFileRef> &original = audio.originalFileRef())
        candidates.emplace_back(original->url(), !original->isReadFromDocument());
    if (const std::shared_ptr<SVMediaFileRef> &working = audio.workingFileRef()) {
        candidates.emplace_back(working->originalURL(), !working->sourceIsHint());
        candidates.emplace_back(working->sourceURL(), !working->sourceIsHint());
        candidates.emplace_back(working->url(), true);
    }
    // The flag is tested first, so the disk is never asked about a location that counts by its
    // text alone. With the flag set, a location that is not a local file is passed over.
    for (const auto &[location, mustExist] : candidates) {
        if (location && (!mustExist || (location->isLocalFile() && QFileInfo::exists(location->toLocalFile()))))
            return location->fileName();
    }
    return QString();
}

} // namespace

QString
SVTextTokenObserverAudioCredits::creditsForAudioObjects(const std::vector<std::shared_ptr<SVAudioObject>> &audioObjects)
{
    QString credits;
    std::vector<QUrl> seen;
    const QString pattern = platform::localized(QStringLiteral("\u201C%@\u201D by %@\n"), QString(stringTable));
    for (const auto &audio : audioObjects) {
        if (!audio || !audio->workingFileRef())
            continue;
        const std::optional<QUrl> url = audio->workingFileRef()->url();
        if (!url)
            continue;
        // Items sharing a working file give one entry, made from the first of them, even if later
        // ones have another name or artist. The entries keep the order of the input.
        if (std::find(seen.begin(), seen.end(), *url) != seen.end())
            continue;
        seen.push_back(*url);
        QString name = audio->name();
        const QStringList &artists = audio->artists();
        const QStringList &addresses = audio->urls();
        if (name.isEmpty()) {
            const QString file = originalFileName(*audio);
            // Cuts at the last dot: "01.Intro.mp3" gives "01.Intro".
            const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
            name = dot >= 0 ? file.left(dot) : file;
        }
        // ".aiff" has to come before ".aif", or "Take.aiff" would become "Takef". The match is
        // case-sensitive and applies anywhere in the name.
        for (const char *extension : {".mp3", ".m4a", ".aac", ".caf", ".wav", ".aiff", ".aif"})
            name.remove(QLatin1String(extension), Qt::CaseSensitive);
        if (!artists.isEmpty() && !artists.first().isEmpty())
            credits += filled(pattern, {name, artists.first()});
        else if (!name.isEmpty())
            credits += name + QLatin1Char('\n');
        if (!addresses.isEmpty() && !addresses.first().isEmpty())
            credits += addresses.first() + QLatin1Char('\n');
        if (!name.isEmpty() || !addresses.isEmpty())
            credits += QLatin1Char('\n');
    }
    credits.replace(QStringLiteral("\n\n\n"), QStringLiteral("\n\n"));
    // Drops the empty line after the last entry: "Dawn" by an artist "Trio", then "Dusk" without
    // artist or address, end as two lines with one empty line between them.
    return credits.trimmed();
}

QString SVTextTokenObserverAudioSongs::renderedStringForTokenString() const
{
    return joinedValues(QStringLiteral("name"));
}

QString SVTextTokenObserverAudioAlbums::renderedStringForTokenString() const
{
    return joinedValues(QStringLiteral("album"));
}

QString SVTextTokenObserverAudioArtists::renderedStringForTokenString() const
{
    return joinedValues(QStringLiteral("artists"), true);
}

QString SVTextTokenObserverAudioURLs::renderedStringForTokenString() const
{
    return joinedValues(QStringLiteral("urls"));
}

QString SVTextTokenObserverAudioCredits::renderedStringForTokenString() const
{
    return creditsForAudioObjects(allAudioObjects());
}
