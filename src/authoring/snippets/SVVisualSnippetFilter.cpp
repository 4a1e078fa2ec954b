/*
 * Decides which visual snippets are listed for the current stage size, and in what order. A
 * mutex-guarded process-wide size feeds the exact aspect ratio test that sets each object's
 * enabled state, and a change of it is announced to filters, objects and containers. sort() is
 * where the listing happens: it groups the variants, builds a table of those to keep, erases the
 * others and leaves the ordering to the base class with the comparator chosen here. Each filter
 * also keeps its own copy of the size, used only to find the nearest variant when a group has none
 * enabled.
 */
#include "SVVisualSnippetFilter.h"

#include "snippets/SVSnippetPackage.h"
#include "snippets/SVVisualSnippetObject.h"

#include "model/SVSnippetInfo.h"
#include "slideshow/SVSettings.h"

#include "platform/coding/PlistValue.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/mediabrowser/MediaBrowserLogs.h"

#include <QFile>

#include <cmath>
#include <cstdlib>
#include <mutex>

using platform::mediabrowser::Object;

const QString SVVisualSnippetFilter::didChangeStageSizeNotification =
    QStringLiteral("SVVisualSnippetFolderContainer.didChangeStageSize");
const QString SVVisualSnippetFilter::legacyGroupIDsResource =
    QStringLiteral(":/slidovia/snippets/SVVisualSnippetLegacyGroupIDs.plist");

namespace {

// Written on the main thread, read also by workers that make snippet objects: guarded.
struct SharedStageSize {
    std::mutex mutex;
    QSizeF size{3840, 2160};
};

SharedStageSize &sharedStageSize()
{
    static SharedStageSize shared;
    return shared;
}

// A stage length as the aspect test takes it: cut toward zero, at least 1, and small enough that a double
// holds it exactly and its products with another length fit 64 bits once checked.
std::optional<qint64> wholeLength(double length)
{
    if (!std::isfinite(length) || length < 1 || length >= 9007199254740992.0)
        return std::nullopt;
    return qint64(length);
}

std::shared_ptr<SVSettings> settingsOf(const Object &object)
{
    // Objects of another kind give null, which the callers treat like a snippet without settings.
    const auto *snippet = dynamic_cast<const SVVisualSnippetObject *>(&object);
    return snippet ? snippet->settings() : nullptr;
}

} // namespace

QSizeF SVVisualSnippetFilter::stageSize()
{
    const std::lock_guard lock(sharedStageSize().mutex);
    return sharedStageSize().size;
}

void SVVisualSnippetFilter::setStageSize(QSizeF size)
{
    // The lock must be released before posting: delivery is synchronous and observers call
    // stageSize(), which takes the same non-recursive mutex, so posting under the lock would
    // deadlock.
    QSizeF previous;
    {
        const std::lock_guard lock(sharedStageSize().mutex);
        previous = std::exchange(sharedStageSize().size, size);
    }
    // Compared as stored: a NaN never equals itself, so writing one again still announces it, harmlessly.
    if (previous.width() != size.width() || previous.height() != size.height())
        platform::NotificationCenter::defaultCenter().post(didChangeStageSizeNotification);
}

// The shared size as it is now: a filter made after it changed would otherwise pick its variants for
// 3840 x 2160 until the next change.
SVVisualSnippetFilter::SVVisualSnippetFilter() : m_stageSize(stageSize())
{
    // The notification carries no size, so the observer reads the shared one, which is stored
    // before the post.
    m_observer = platform::NotificationCenter::defaultCenter().addObserver(
        didChangeStageSizeNotification, nullptr,
        [this](const platform::Notification &) { setFilterStageSize(stageSize()); });
    m_legacyGroupIDs = readLegacyGroupIDs(legacyGroupIDsResource);
}

SVVisualSnippetFilter::~SVVisualSnippetFilter() = default;

void SVVisualSnippetFilter::setFilterStageSize(QSizeF size)
{
    // Stored before it is sent, so a subscriber that asks filterStageSize() gets the new value.
    m_stageSize = size;
    platform::mediabrowser::logFolderSource().debug(
        QStringLiteral("SVVisualSnippetFilter.stageSize %1 x %2").arg(size.width()).arg(size.height()));
    m_stageSizeChanged.send(size);
}

QHash<QString, QString> SVVisualSnippetFilter::readLegacyGroupIDs(const QString &path)
{
    QFile file(path);
    if (!file.exists() || file.size() > SVSnippetPackage::largestPropertyList || !file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, QString> table;
    try {
        const platform::PlistValue root = platform::PropertyList::read(file.readAll());
        const platform::PlistDictionary *dictionary = root.dictionaryIf();
        if (!dictionary)
            return {};
        for (const QString &key : dictionary->keys()) {
            // One value that is not a string discards the whole table, so callers get either the
            // complete mapping or an empty one.
            const QString *value = dictionary->find(key)->stringIf();
            if (!value)
                return {};
            table.insert(key, *value);
        }
    } catch (const std::exception &) {
        return {};
    }
    return table;
}

bool SVVisualSnippetFilter::isEnabled(const QUrl &packageURL)
{
    return aspectRatioMatches(packageURL);
}

bool SVVisualSnippetFilter::aspectRatioMatches(const QUrl &packageURL)
{
    // The temporary shared pointer lives until the end of this statement, which keeps the raw
    // pointer valid during the call.
    return aspectRatioMatches(SVSnippetPackage::settings(packageURL).get());
}

bool SVVisualSnippetFilter::aspectRatioMatches(const SVSettings *settings)
{
    if (!settings)
        return true;
    // Tested before the sizes, so a universal snippet matches even when its stored size is
    // unusable.
    if (const auto info = settings->snippetInfo(); info && info->universal())
        return true;
    // A snippet stored with no usable stage size fits no stage.
    if (settings->hasUnusableStoredSize())
        return false;
    const std::optional<qint64> stageWidth = wholeLength(stageSize().width());
    const std::optional<qint64> stageHeight = wholeLength(stageSize().height());
    const qint64 width = settings->width();
    const qint64 height = settings->height();
    if (!stageWidth || !stageHeight || width <= 0 || height <= 0)
        return false;
    // The ratios are compared by cross-multiplying, which avoids rounding. For a 3840 x 2160
    // stage, a 1920 x 1080 snippet gives 3840 x 1080 = 4147200 and 1920 x 2160 = 4147200, a match;
    // 1366 x 768 gives 2949120 and 2950560, no match. A product that overflows counts as no match.
    qint64 left = 0;
    qint64 right = 0;
    if (__builtin_mul_overflow(*stageWidth, height, &left) || __builtin_mul_overflow(width, *stageHeight, &right))
        return false;
    return left == right;
}

qint64 SVVisualSnippetFilter::stageSizeKey(double width, double height)
{
    const std::optional<qint64> wholeWidth = wholeLength(width);
    const std::optional<qint64> wholeHeight = wholeLength(height);
    if (!wholeWidth || !wholeHeight)
        return 0;
    // The key is coarser than the aspect ratio test: 1920 x 1080 and 1366 x 768 both give 177,
    // though their ratios differ. It serves to rank variants by nearness, not to enable them.
    return qint64(std::trunc(double(*wholeWidth) / double(*wholeHeight) * 100));
}

qint64 SVVisualSnippetFilter::stageSizeKey(const SVSettings &settings) const
{
    if (settings.hasUnusableStoredSize())
        return 0;
    return stageSizeKey(double(settings.width()), double(settings.height()));
}

qint64 SVVisualSnippetFilter::stageSizeKey() const
{
    return stageSizeKey(m_stageSize.width(), m_stageSize.height());
}

QString SVVisualSnippetFilter::groupID(const SVSnippetInfo &info) const
{
    // The snippet's own group ID wins, then the legacy table. A snippet with neither falls back to
    // its identifier, so it forms a group under that name.
    if (!info.groupID().isEmpty())
        return info.groupID();
    const auto legacy = m_legacyGroupIDs.constFind(info.identifier());
    return legacy != m_legacyGroupIDs.constEnd() ? *legacy : info.identifier();
}

qint64 SVVisualSnippetFilter::closestSizeKey(qint64 target, const std::map<qint64, bool> &sizes)
{
    // For target 177 and keys 133 and 160 the distances are 44 and 17, so 160 wins. The map runs
    // in ascending order and the comparison is strict, which is why the smaller key keeps a tie.
    qint64 bestKey = 0;
    qint64 bestDistance = 1000000;
    for (const auto &[key, enabled] : sizes) {
        (void)enabled;
        // Keys are at most 2^53 x 100 apart, so the difference cannot overflow.
        const qint64 distance = std::llabs(key - target);
        if (distance < bestDistance) {
            bestKey = key;
            bestDistance = distance;
        }
    }
    return bestKey;
}

SVVisualSnippetFilter::LookupTable
SVVisualSnippetFilter::buildLookupTable(const std::vector<std::shared_ptr<Object>> &objects) const
{
    // The first pass records each group's size keys with their enabled state; the second needs the
    // complete groups to judge a disabled variant.
    QHash<QString, std::map<qint64, bool>> groups;
    for (const auto &object : objects) {
        const std::shared_ptr<SVSettings> settings = settingsOf(*object);
        if (settings && settings->snippetInfo())
            groups[groupID(*settings->snippetInfo())][stageSizeKey(*settings)] = object->isEnabled();
    }
    // This comes from the filter's own size, while the enabled flags were set from the shared one.
    const qint64 ownKey = stageSizeKey();
    LookupTable table;
    for (const auto &object : objects) {
        if (object->isEnabled()) {
            table.insert(object->identifier(), true);
            continue;
        }
        const std::shared_ptr<SVSettings> settings = settingsOf(*object);
        // Left out of the table, which isIncluded() reads as kept: a disabled object without
        // snippet info has no variants to give way to.
        if (!settings || !settings->snippetInfo())
            continue;
        const std::map<qint64, bool> sizes = groups.value(groupID(*settings->snippetInfo()));
        const bool groupHasEnabled =
            std::any_of(sizes.begin(), sizes.end(), [](const auto &entry) { return entry.second; });
        // With a 3840 x 2160 stage (key 177) and disabled variants of 1024 x 768 (133) and 1920 x
        // 1200 (160), only the second is kept. Once a 1920 x 1080 variant in the group is enabled,
        // both are dropped.
        table.insert(object->identifier(),
                     !groupHasEnabled && closestSizeKey(ownKey, sizes) == stageSizeKey(*settings));
    }
    return table;
}

bool SVVisualSnippetFilter::isIncluded(const Object &object, const LookupTable &table)
{
    const auto entry = table.constFind(object.identifier());
    return entry == table.constEnd() || *entry;
}

std::optional<Object::Filter::Comparator> SVVisualSnippetFilter::objectComparator() const
{
    if (sortType == platform::mediabrowser::SortType::never)
        return compareSortPriority;
    // The base reverses the rating for the descending direction by swapping the pair, which keeps the
    // comparison a strict order (a plain negation would put equal ratings before each other).
    if (sortType == platform::mediabrowser::SortType::rating)
        return FolderFilter::objectComparator();
    return std::nullopt;
}

bool SVVisualSnippetFilter::compareSortPriority(const Object &first, const Object &second)
{
    const auto priority = [](const Object &object) -> qint64 {
        const std::shared_ptr<SVSettings> settings = settingsOf(object);
        return settings && settings->snippetInfo() ? settings->snippetInfo()->sortPriority() : 0;
    };
    // Strictly greater, so equal priorities put neither first, as a sort comparator requires.
    // Objects without snippet info rank as 0, ahead of negative priorities.
    return priority(first) > priority(second);
}

void SVVisualSnippetFilter::sort(std::vector<std::shared_ptr<Object>> &objects) const
{
    // The table is built from the full list before anything is erased, because a variant's fate
    // depends on the others in its group.
    const LookupTable table = buildLookupTable(objects);
    objects.erase(
        std::remove_if(objects.begin(), objects.end(), [&](const auto &object) { return !isIncluded(*object, table); }),
        objects.end());
    FolderFilter::sort(objects);
}
