#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

namespace platform::mediabrowser {

// Set when a load is to be left: long listings look at it between entries and stop.
using CancelFlag = std::shared_ptr<std::atomic_bool>;

// One level of a folder as the browser shows it. A package (a folder that stands for one document) is one
// entry that is never entered, and hidden entries are left out unless asked for. A link is an entry of its
// own kind that is never entered: a link to a file or a package (the pack installer links snippets into
// the snippet tree) stands for that file, while links to plain folders and dangling links are left out,
// so that no walk over the tree leaves it through one.
class FolderListing {
public:
    struct Entry {
        QString path;
        QString name;
        bool isDirectory = false; // a folder (packages included), or a link to a package
        bool isPackage = false;
        // A folder (packages included) that can be entered and listed; files are not asked and read true.
        bool isReadable = false;
        bool isLink = false;
        // A plain folder to enter: neither a package nor a link.
        bool isPlainFolder() const { return isDirectory && !isPackage && !isLink; }
    };

    enum class Hidden { skip, include };

    // Throws ContainerError: listingFailed when the folder cannot be opened, cancelled when `cancel` was set.
    // Entries come in the order the file system gives them.
    static std::vector<Entry> list(const QString &folder, Hidden hidden = Hidden::skip,
                                   const CancelFlag &cancel = nullptr);

    // Folder extensions (lower case) that stand for one file: the program's documents.
    static const QStringList &packageExtensions();
    // A real folder (not a link) with a package extension, in any case.
    static bool isPackage(const QString &path);
    // A real folder that is not a package.
    static bool isPlainFolder(const QString &path);
    static bool isHiddenName(const QString &name) { return name.startsWith(QLatin1Char('.')); }
};

} // namespace platform::mediabrowser
