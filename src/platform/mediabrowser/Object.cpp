/*
 * Orders objects for a filter, loads their metadata and thumbnails in the background, and measures
 * files on disk. An asynchronous load runs the object's virtual load method on the loading queue,
 * then goes to the main thread to store the value or the error and call the caller's function. The
 * fields with the results are therefore written on the main thread, while the load methods are
 * const and run on workers. Sorting by rating or duration reads the metadata stored this way, so
 * it depends on what has loaded by then.
 */
#include "Object.h"

#include "LoadingQueue.h"
#include "StatisticsController.h"

#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/MetadataKeys.h"

#include <QCollator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform::mediabrowser {

namespace {

// An object whose metadata is not loaded, or has no duration, counts as 0.0 and sorts with the
// shortest.
double durationOf(const Object &object)
{
    return object.metadata() ? object.metadata()->value(metadata::durationKey).toDouble() : 0.0;
}

} // namespace

QCollator nameCollator()
{
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Only the rating order is expressed as a comparator; for the other types the empty result sends
// sort() to its own branches.
std::optional<Object::Filter::Comparator> Object::Filter::objectComparator() const
{
    if (sortType != SortType::rating)
        return std::nullopt;
    // Swapping the arguments keeps equal ratings equal, which negating the result would not.
    // Ratings 5 and 2 come out as 5, 2 when ascending and as 2, 5 here.
    if (sortDirection == SortDirection::descending)
        return [](const Object &first, const Object &second) { return compareRating(second, first); };
    return compareRating;
}

// With `never`, or a sort type not known here, no branch applies and the list keeps its order,
// unless a subclass supplies a comparator, which goes first.
void Object::Filter::sort(std::vector<std::shared_ptr<Object>> &objects) const
{
    const bool reversed = sortDirection == SortDirection::descending;
    if (const std::optional<Comparator> comparator = objectComparator()) {
        std::stable_sort(objects.begin(), objects.end(),
                         [&](const auto &first, const auto &second) { return (*comparator)(*first, *second); });
    } else if (sortType == SortType::alphabetical) {
        // One sort key per name, made once: comparing keys is far cheaper than collating names each time.
        const QCollator collator = nameCollator();
        std::vector<std::pair<QCollatorSortKey, std::shared_ptr<Object>>> keyed;
        keyed.reserve(objects.size());
        // Moving the pointers leaves nulls in the list until the loop after the sort fills every
        // place again.
        for (auto &object : objects)
            keyed.emplace_back(collator.sortKey(object->name()), std::move(object));
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &first, const auto &second) {
            const int order = first.first.compare(second.first);
            // The comparison is turned round rather than the sorted list, so objects with equal
            // names keep their earlier order in both directions.
            return reversed ? order > 0 : order < 0;
        });
        for (size_t index = 0; index < keyed.size(); ++index)
            objects[index] = std::move(keyed[index].second);
    } else if (sortType == SortType::duration) {
        std::stable_sort(objects.begin(), objects.end(), [&](const auto &first, const auto &second) {
            return reversed ? durationOf(*first) > durationOf(*second) : durationOf(*first) < durationOf(*second);
        });
    }
}

bool Object::Filter::compareRating(const Object &first, const Object &second)
{
    return first.rating() > second.rating();
}

Object::Object(QString identifier, QString name) : m_identifier(std::move(identifier)), m_name(std::move(name))
{
}

qint64 Object::rating() const
{
    // Metadata without the entry gives an invalid variant, which converts to 0.
    return m_metadata ? m_metadata->value(QStringLiteral("rating")).toLongLong() : 0;
}

qint64 Object::useCount() const
{
    return StatisticsController::shared().useCount(m_identifier);
}

QImage Object::loadThumbnail() const
{
    throw ObjectError(ObjectError::Code::thumbnailFailed, QStringLiteral("No thumbnail for %1").arg(m_identifier));
}

// The empty result still counts as loaded, so loadMetadataAsync() does not run again for such an
// object.
Metadata Object::loadMetadata() const
{
    return {};
}

namespace {

// Runs `load` on the loading queue and hands its value or its error to `store` on the main thread, then
// calls `done` there. The object stays alive until then.
template <class T>
void loadOnWorker(std::shared_ptr<Object> self, std::function<T(const Object &)> load,
                  std::function<void(Object &, std::optional<T>, std::exception_ptr)> store, std::function<void()> done)
{
    loadingQueue().async(
        [self = std::move(self), load = std::move(load), store = std::move(store), done = std::move(done)]() mutable {
            // Exactly one of the two is set when the load ends.
            std::optional<T> value;
            std::exception_ptr error;
            try {
                value = load(*self);
            } catch (...) {
                // Caught here so that a failure travels to the main thread as a value instead of
                // escaping from the queue's task.
                error = std::current_exception();
            }
            DispatchQueue::main().async([self = std::move(self), value = std::move(value), error, store, done]() {
                // The result is stored before `done` runs, so `done` can read it from the object.
                store(*self, value, error);
                if (done)
                    done();
            });
        });
}

} // namespace

// When the metadata is there already, `done` runs at once, before this returns. The object must be
// owned by a shared_ptr, since the load holds on to it. Calls made before the first result lands
// each start a load of their own.
void Object::loadMetadataAsync(std::function<void()> done)
{
    if (m_metadata) {
        if (done)
            done();
        return;
    }
    loadOnWorker<Metadata>(
        shared_from_this(), [](const Object &object) { return object.loadMetadata(); },
        [](Object &object, std::optional<Metadata> metadata, std::exception_ptr error) {
            // Value and error are written together: a success clears the error of an earlier
            // failure, and a failure leaves no value, so the next call tries again.
            object.m_metadata = std::move(metadata);
            object.m_metadataError = error;
        },
        std::move(done));
}

// Follows the same path as loadMetadataAsync(), with a thumbnail and an error of its own, so one
// can fail while the other succeeds.
void Object::loadThumbnailAsync(std::function<void()> done)
{
    if (m_thumbnail) {
        if (done)
            done();
        return;
    }
    loadOnWorker<QImage>(
        shared_from_this(), [](const Object &object) { return object.loadThumbnail(); },
        [](Object &object, std::optional<QImage> thumbnail, std::exception_ptr error) {
            object.m_thumbnail = std::move(thumbnail);
            object.m_thumbnailError = error;
        },
        std::move(done));
}

// The local path becomes the identifier, so two objects for the same path share it.
FolderObject::FolderObject(const QUrl &url, const std::optional<QString> &name)
    : Object(url.toLocalFile(), name.value_or(QFileInfo(url.toLocalFile()).fileName())), m_url(url)
{
}

Metadata FolderObject::loadMetadata() const
{
    const std::optional<qint64> size = fileSize(path());
    // An empty file has size 0 and passes; only a missing size throws.
    if (!size)
        throw ObjectError(ObjectError::Code::fileMissing, QStringLiteral("The file %1 is missing").arg(path()));
    return {{metadata::fileSizeKey, *size}};
}

std::optional<qint64> FolderObject::fileSize(const QString &path)
{
    const fs::path native(QFile::encodeName(path).toStdString());
    std::error_code error;
    // The file itself may be a link (to a package the pack installer linked in); inside, none is followed.
    const fs::file_status status = fs::status(native, error);
    if (error || !fs::exists(status))
        return std::nullopt;
    // Something that exists but is neither a folder nor a regular file, such as a socket, counts
    // as 0 rather than as missing.
    if (!fs::is_directory(status))
        return fs::is_regular_file(status) ? qint64(fs::file_size(native, error)) : 0;
    qint64 total = 0;
    // Without the option to follow directory links the walk does not enter linked folders, and
    // folders it may not read are skipped.
    fs::recursive_directory_iterator iterator(native, fs::directory_options::skip_permission_denied, error);
    for (; !error && iterator != fs::recursive_directory_iterator(); iterator.increment(error)) {
        std::error_code entryError;
        // is_regular_file() looks through a link at its target, so links need the second test.
        // Files of 100 and 50 bytes beside a link to one of 1000 add up to 150.
        if (iterator->is_regular_file(entryError) && !iterator->is_symlink(entryError))
            total += qint64(iterator->file_size(entryError));
    }
    return total;
}

} // namespace platform::mediabrowser
