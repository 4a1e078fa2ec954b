// A content package's ZIP archive, as the content controller installs it: opened with its entry checks, its
// description read and taken as the installer takes it (items and install folders plain relative paths),
// and the entries of its items (of every entry, without a description) written below a fresh folder, which
// nothing may leave and no more than the limits may fill.
#include "FuzzSupport.h"

#include "content/HVRemoteResourcesArchive.h"
#include "content/HVRemoteResourcesError.h"
#include "content/HVRemoteResourcesPackage.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    HVRemoteResourcesArchive::Limits limits;
    limits.maximumEntryCount = 200;
    limits.maximumEntrySize = 1 << 20;
    limits.maximumTotalSize = 4 << 20;
    const QString folder = QDir(fuzzsupport::temporaryFolder()).filePath(QStringLiteral("unpacked"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    try {
        const auto archive = HVRemoteResourcesArchive::openData(bytes, limits);
        QStringList items;
        for (const auto &entry : archive.entries())
            items << entry.name;
        if (const auto description = archive.read(QStringLiteral("package.json"), 1 << 16)) {
            const QJsonDocument document = QJsonDocument::fromJson(*description);
            try {
                if (document.isObject()) {
                    const auto package = HVRemoteResourcesPackage::fromJSON(document.object(), false);
                    items.clear();
                    for (const auto &item : package->items) {
                        items << item.path;
                        if (!HVRemoteResourcesPackage::isPlainRelativePath(item.path))
                            __builtin_trap();
                        for (const QString &installPath : item.installPaths) {
                            if (!HVRemoteResourcesPackage::isPlainRelativePath(installPath))
                                __builtin_trap();
                        }
                    }
                }
            } catch (const HVRemoteResourcesError &) {
                // A description that is none: every entry is unpacked.
            }
        }
        archive.extract(folder, items);
    } catch (const HVRemoteResourcesError &) {
    }
    // Everything written lies below the folder and is a plain file or folder.
    const QString root = QFileInfo(folder).canonicalFilePath() + u'/';
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    qint64 written = 0;
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink() || !info.canonicalFilePath().startsWith(root))
            __builtin_trap();
        written += info.isFile() ? info.size() : 0;
    }
    if (written > limits.maximumTotalSize)
        __builtin_trap();
    QDir(folder).removeRecursively();
    return 0;
}
