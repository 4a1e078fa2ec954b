#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A content package's ZIP archive, read with the safety its outside origin needs: on opening, every entry
// must be a plain file or folder with a plain relative name (no "..", no leading "/", no links or devices,
// no names twice, not encrypted), and the entries' count and declared sizes must stay within the limits.
// The sizes an archive declares are not trusted further: unpacking counts the bytes that actually come out
// and stops at the first entry that gives more than it declared or goes past a limit. Anything else throws
// HVRemoteResourcesError (invalidPackageFile) and nothing is written.
class HVRemoteResourcesArchive {
public:
    struct Limits {
        qint64 maximumEntryCount = 20000;
        qint64 maximumEntrySize = qint64(1) << 30;
        qint64 maximumTotalSize = qint64(4) << 30;
    };
    struct Entry {
        QString name;
        qint64 size = 0;
        bool isFolder = false;
    };
    // Answers true to stop an extraction.
    using CancelCheck = std::function<bool()>;
    // Bytes written so far and in all.
    using ProgressHandler = std::function<void(qint64 done, qint64 total)>;

    static HVRemoteResourcesArchive open(const QString &path, const Limits &limits);
    // Over bytes in memory, which must outlive the archive.
    static HVRemoteResourcesArchive openData(const QByteArray &data, const Limits &limits);

    HVRemoteResourcesArchive(HVRemoteResourcesArchive &&) noexcept;
    HVRemoteResourcesArchive &operator=(HVRemoteResourcesArchive &&) noexcept;
    ~HVRemoteResourcesArchive();

    const std::vector<Entry> &entries() const { return m_entries; }
    qint64 totalSize() const { return m_totalSize; }
    // The contents of the file entry of that name, none when there is none; throws invalidPackageFile when
    // it is larger than `maximumSize` or cannot be read.
    std::optional<QByteArray> read(const QString &name, qint64 maximumSize) const;
    // True when the entry is the item (a file or folder of the package) or lies below it.
    static bool itemHolds(const QString &item, const QString &entryName);
    // The bytes the entries of the items declare.
    qint64 unpackedSize(const QStringList &items) const;
    // Writes the entries of the items below `folder`, which must exist and should be empty; entries that no
    // item holds are never unpacked. Throws invalidPackageFile for an entry that cannot be read or gives more
    // than it declared or than a limit allows, installFailed for one that cannot be written, cancelled when
    // `cancelled` says so; what was written stays for the caller to remove.
    void extract(const QString &folder, const QStringList &items, const CancelCheck &cancelled = {},
                 const ProgressHandler &progress = {}) const;

private:
    struct Handle;
    explicit HVRemoteResourcesArchive(std::unique_ptr<Handle> handle, const Limits &limits);
    void readEntries(const Limits &limits);

    std::unique_ptr<Handle> m_handle;
    Limits m_limits;
    std::vector<Entry> m_entries;
    qint64 m_totalSize = 0;
};
