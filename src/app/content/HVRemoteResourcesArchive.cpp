/*
 * Opens a zip package through libzip, checks its whole entry table, and then reads single files or
 * unpacks chosen items. open() and openData() differ in where the bytes come from; both end in the
 * constructor, which runs readEntries() and throws if an entry breaks a rule, so an archive object
 * exists only with a checked table. Position i in m_entries is also the zip index i, and read()
 * and extract() depend on that. Sizes in the table are merely declared, so both count the real
 * bytes again while unpacking.
 */
#include "HVRemoteResourcesArchive.h"

#include "HVRemoteResourcesError.h"
#include "HVRemoteResourcesPackage.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <sys/stat.h>
#include <zip.h>

namespace {

[[noreturn]] void invalid(const QString &message)
{
    throw HVRemoteResourcesError(HVRemoteResourcesError::Code::invalidPackageFile, message);
}

} // namespace

// Owns the libzip handle. zip_discard closes it without writing anything back, which suits an
// archive that is only read.
struct HVRemoteResourcesArchive::Handle {
    zip_t *zip = nullptr;
    ~Handle()
    {
        if (zip)
            zip_discard(zip);
    }
};

// If readEntries() throws, the already constructed m_handle is destroyed and closes the archive.
HVRemoteResourcesArchive::HVRemoteResourcesArchive(std::unique_ptr<Handle> handle, const Limits &limits)
    : m_handle(std::move(handle)), m_limits(limits)
{
    readEntries(limits);
}

// The move operations and the destructor are defined after Handle because unique_ptr needs the
// complete type to delete it.
HVRemoteResourcesArchive::HVRemoteResourcesArchive(HVRemoteResourcesArchive &&) noexcept = default;
HVRemoteResourcesArchive &HVRemoteResourcesArchive::operator=(HVRemoteResourcesArchive &&) noexcept = default;
HVRemoteResourcesArchive::~HVRemoteResourcesArchive() = default;

HVRemoteResourcesArchive HVRemoteResourcesArchive::open(const QString &path, const Limits &limits)
{
    int code = 0;
    auto handle = std::make_unique<Handle>();
    // ZIP_CHECKCONS makes libzip run extra consistency checks on the archive and refuse it here if
    // they fail.
    handle->zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!handle->zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        // Copied before zip_error_fini, which releases what the error text may point to.
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        invalid(QStringLiteral("The package archive cannot be opened: %1.").arg(reason));
    }
    return HVRemoteResourcesArchive(std::move(handle), limits);
}

HVRemoteResourcesArchive HVRemoteResourcesArchive::openData(const QByteArray &data, const Limits &limits)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads the bytes in place, so they must stay
    // alive and unchanged while the archive is in use.
    zip_source_t *source = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &error);
    auto handle = std::make_unique<Handle>();
    if (source)
        handle->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!handle->zip) {
        // A successful open takes over the source; after a failed one it still belongs to this
        // function and has to be freed.
        if (source)
            zip_source_free(source);
        const QString reason = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        invalid(QStringLiteral("The package archive cannot be opened: %1.").arg(reason));
    }
    zip_error_fini(&error);
    return HVRemoteResourcesArchive(std::move(handle), limits);
}

void HVRemoteResourcesArchive::readEntries(const Limits &limits)
{
    const zip_int64_t count = zip_get_num_entries(m_handle->zip, 0);
    if (count < 0 || count > limits.maximumEntryCount)
        invalid(QStringLiteral("The package archive holds more than %1 entries.").arg(limits.maximumEntryCount));
    QSet<QString> names;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip marks in stat.valid which fields it filled. Name and size are used below, so both
        // bits are required.
        if (zip_stat_index(m_handle->zip, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
            !(stat.valid & ZIP_STAT_SIZE))
            invalid(QStringLiteral("An entry of the package archive cannot be read."));
        Entry entry;
        entry.name = QString::fromUtf8(stat.name);
        // Folder names lose their slash, so "media/" is kept as "media". Names then compare alike
        // everywhere, and a file "media" beside a folder "media/" counts as a duplicate below.
        entry.isFolder = entry.name.endsWith(u'/');
        if (entry.isFolder)
            entry.name.chop(1);
        // extract() joins this name to the target folder, so the check must come before the entry
        // is accepted.
        if (!HVRemoteResourcesPackage::isPlainRelativePath(entry.name))
            invalid(QStringLiteral("The package archive holds an entry whose name is not a plain relative path."));
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            invalid(QStringLiteral("The package archive holds an encrypted entry."));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(m_handle->zip, zip_uint64_t(i), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            // Entries made on Unix keep the file mode in the upper 16 bits. For 0x81A40000 the
            // shift gives octal 100644, whose type part is S_IFREG, a regular file; octal 120777
            // would be a symbolic link and is refused. A type of 0 means none was recorded and is
            // let through.
            const mode_t mode = mode_t(attributes >> 16);
            const mode_t type = mode & S_IFMT;
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                invalid(QStringLiteral("The package archive holds a link or a special file: %1.").arg(entry.name));
            if (type == S_IFDIR)
                entry.isFolder = true;
        }
        // Compared as unsigned before the cast to qint64 below, so a huge declared size cannot
        // turn negative and slip under the limit.
        if (stat.size > zip_uint64_t(limits.maximumEntrySize))
            invalid(QStringLiteral("An entry of the package archive is larger than %1 bytes.")
                        .arg(limits.maximumEntrySize));
        entry.size = entry.isFolder ? 0 : qint64(stat.size);
        // Checked after each addition: with a limit of 100, sizes 60 and 50 fail at the second
        // entry. As each size is already limited, the sum passes the limit by at most one entry.
        m_totalSize += entry.size;
        if (m_totalSize > limits.maximumTotalSize)
            invalid(QStringLiteral("The package archive unpacks to more than %1 bytes.").arg(limits.maximumTotalSize));
        if (names.contains(entry.name))
            invalid(QStringLiteral("The package archive holds the entry %1 twice.").arg(entry.name));
        names.insert(entry.name);
        // Exactly one entry is stored per index. Skipping one here would make later positions
        // point at the wrong zip entry.
        m_entries.push_back(std::move(entry));
    }
}

// Returns nothing when no file has this name, a folder of that name included. A file that is too
// large or unreadable throws instead, so callers can tell absence from damage.
std::optional<QByteArray> HVRemoteResourcesArchive::read(const QString &name, qint64 maximumSize) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        if (entry.isFolder || entry.name != name)
            continue;
        if (entry.size > maximumSize)
            invalid(QStringLiteral("The entry %1 of the package archive is larger than %2 bytes.")
                        .arg(name)
                        .arg(maximumSize));
        zip_file_t *file = zip_fopen_index(m_handle->zip, zip_uint64_t(i), 0);
        if (!file)
            invalid(QStringLiteral("The entry %1 of the package archive cannot be read.").arg(name));
        QByteArray data(entry.size, Qt::Uninitialized);
        const zip_int64_t read = entry.size > 0 ? zip_fread(file, data.data(), zip_uint64_t(data.size())) : 0;
        char extra = 0;
        // Asks for one byte past the declared size. 0 means a proper end; 1 means more data and -1
        // a read error, and both reject the entry.
        const bool longer = zip_fread(file, &extra, 1) != 0;
        zip_fclose(file);
        if (read != entry.size || longer)
            invalid(QStringLiteral("The entry %1 of the package archive cannot be read.").arg(name));
        return data;
    }
    return std::nullopt;
}

// An item holds itself and whatever lies below it. "media" holds "media/a.png" but not
// "media2/a.png", where the character at position 5 is "2". An entry that starts with the item
// without equaling it is longer, so at() stays in range.
bool HVRemoteResourcesArchive::itemHolds(const QString &item, const QString &entryName)
{
    return entryName == item || (entryName.startsWith(item) && entryName.at(item.size()) == u'/');
}

qint64 HVRemoteResourcesArchive::unpackedSize(const QStringList &items) const
{
    qint64 size = 0;
    for (const Entry &entry : m_entries) {
        // An entry covered by several items is counted once. Folders add 0.
        if (std::any_of(items.begin(), items.end(), [&](const QString &item) { return itemHolds(item, entry.name); }))
            size += entry.size;
    }
    return size;
}

// Unpacks the entries held by items into folder, in archive order. An exception leaves the files
// written so far in place, so the caller has to deal with a partly filled folder.
void HVRemoteResourcesArchive::extract(const QString &folder, const QStringList &items, const CancelCheck &cancelled,
                                       const ProgressHandler &progress) const
{
    const auto isCancelled = [&] {
        if (cancelled && cancelled())
            throw HVRemoteResourcesError(HVRemoteResourcesError::Code::cancelled,
                                         QStringLiteral("The installation was cancelled."));
    };
    const QDir root(folder);
    const qint64 total = unpackedSize(items);
    qint64 done = 0;
    std::vector<char> buffer(1 << 16);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        isCancelled();
        const Entry &entry = m_entries[i];
        if (std::none_of(items.begin(), items.end(), [&](const QString &item) { return itemHolds(item, entry.name); }))
            continue;
        const QString path = root.filePath(entry.name);
        // For a file the last path part is dropped: "/t/pkg/a/b.png" gives "/t/pkg/a". Making the
        // parent each time means that a file may come before its folder entry, or have none;
        // mkpath also succeeds when the folder exists.
        const QString parent = entry.isFolder ? path : path.section(u'/', 0, -2);
        if (!QDir().mkpath(parent))
            throw HVRemoteResourcesError(HVRemoteResourcesError::Code::installFailed,
                                         QStringLiteral("The folder %1 cannot be made.").arg(parent));
        if (entry.isFolder)
            continue;
        QFile out(path);
        // A fresh file only: an earlier entry cannot be overwritten or written through.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw HVRemoteResourcesError(HVRemoteResourcesError::Code::installFailed,
                                         QStringLiteral("The file %1 cannot be written.").arg(path));
        zip_file_t *file = zip_fopen_index(m_handle->zip, zip_uint64_t(i), 0);
        if (!file)
            invalid(QStringLiteral("The entry %1 of the package archive cannot be read.").arg(entry.name));
        // Closes the entry at the end of the iteration and on each throw below.
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> owner(file, &zip_fclose);
        qint64 written = 0;
        zip_int64_t read = 0;
        // Never more than the entry declared, nor than it could ask for: a bomb is stopped at the first
        // bytes it gives beyond, before they are written.
        const qint64 entryBudget = std::min(entry.size, m_limits.maximumEntrySize);
        while ((read = zip_fread(file, buffer.data(), buffer.size())) > 0) {
            // Both counters grow before the write, so the tests see the block just read. An entry
            // of 100000 bytes arrives as, say, 65536 and 34464; one byte more stops it unwritten.
            // written restarts with each file, while done runs across the extraction.
            written += read;
            done += read;
            if (written > entryBudget)
                invalid(QStringLiteral("The entry %1 of the package archive is larger than it says.").arg(entry.name));
            if (done > m_limits.maximumTotalSize)
                invalid(QStringLiteral("The package archive unpacks to more than %1 bytes.")
                            .arg(m_limits.maximumTotalSize));
            if (out.write(buffer.data(), read) != read)
                throw HVRemoteResourcesError(HVRemoteResourcesError::Code::installFailed,
                                             QStringLiteral("The file %1 cannot be written.").arg(path));
            // total comes from the declared sizes. It is above 0 here, because a byte from an
            // entry declared empty has already been refused.
            if (progress)
                progress(done, total);
            // Asked after each block as well, so that a large file can be stopped midway.
            isCancelled();
        }
        // The loop ends on 0 or on an error. Too many bytes were caught inside it, so a mismatch
        // here means the data ended early.
        if (read < 0 || written != entry.size)
            invalid(QStringLiteral("The entry %1 of the package archive is damaged.").arg(entry.name));
        // QFile buffers its writes, so a full disk may show up only now. Without this test the
        // file would pass as complete.
        if (!out.flush())
            throw HVRemoteResourcesError(HVRemoteResourcesError::Code::installFailed,
                                         QStringLiteral("The file %1 cannot be written.").arg(path));
    }
}
