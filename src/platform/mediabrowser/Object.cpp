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

std::optional<Object::Filter::Comparator> Object::Filter::objectComparator() const
{
    if (sortType != SortType::rating)
        return std::nullopt;
    if (sortDirection == SortDirection::descending)
        return [](const Object &first, const Object &second) { return compareRating(second, first); };
    return compareRating;
}

void Object::Filter::sort(std::vector<std::shared_ptr<Object>> &objects) const
{
    const bool reversed = sortDirection == SortDirection::descending;
    if (const std::optional<Comparator> comparator = objectComparator()) {
        std::stable_sort(objects.begin(), objects.end(),
                         [&](const auto &first, const auto &second) { return (*comparator)(*first, *second); });
    } else if (sortType == SortType::alphabetical) {
        const QCollator collator = nameCollator();
        std::stable_sort(objects.begin(), objects.end(), [&](const auto &first, const auto &second) {
            const int order = collator.compare(first->name(), second->name());
            return reversed ? order > 0 : order < 0;
        });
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

Metadata Object::loadMetadata() const
{
    return {};
}

void Object::loadMetadataAsync(std::function<void()> done)
{
    if (m_metadata) {
        if (done)
            done();
        return;
    }
    std::shared_ptr<Object> self = shared_from_this();
    loadingQueue().async([self = std::move(self), done = std::move(done)]() mutable {
        std::optional<Metadata> metadata;
        std::exception_ptr error;
        try {
            metadata = self->loadMetadata();
        } catch (...) {
            error = std::current_exception();
        }
        DispatchQueue::main().async([self = std::move(self), metadata = std::move(metadata), error, done]() {
            self->m_metadata = metadata;
            self->m_metadataError = error;
            if (done)
                done();
        });
    });
}

void Object::loadThumbnailAsync(std::function<void()> done)
{
    if (m_thumbnail) {
        if (done)
            done();
        return;
    }
    std::shared_ptr<Object> self = shared_from_this();
    loadingQueue().async([self = std::move(self), done = std::move(done)]() mutable {
        std::optional<QImage> thumbnail;
        std::exception_ptr error;
        try {
            thumbnail = self->loadThumbnail();
        } catch (...) {
            error = std::current_exception();
        }
        DispatchQueue::main().async([self = std::move(self), thumbnail = std::move(thumbnail), error, done]() {
            self->m_thumbnail = thumbnail;
            self->m_thumbnailError = error;
            if (done)
                done();
        });
    });
}

FolderObject::FolderObject(const QUrl &url, const std::optional<QString> &name)
    : Object(url.toLocalFile(), name.value_or(QFileInfo(url.toLocalFile()).fileName())), m_url(url)
{
}

Metadata FolderObject::loadMetadata() const
{
    const std::optional<qint64> size = fileSize(path());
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
    if (!fs::is_directory(status))
        return fs::is_regular_file(status) ? qint64(fs::file_size(native, error)) : 0;
    qint64 total = 0;
    fs::recursive_directory_iterator iterator(native, fs::directory_options::skip_permission_denied, error);
    for (; !error && iterator != fs::recursive_directory_iterator(); iterator.increment(error)) {
        std::error_code entryError;
        if (iterator->is_regular_file(entryError) && !iterator->is_symlink(entryError))
            total += qint64(iterator->file_size(entryError));
    }
    return total;
}

} // namespace platform::mediabrowser
