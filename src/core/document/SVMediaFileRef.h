#pragma once

#include "SVFileRef.h"

#include <QDateTime>
#include <atomic>
#include <mutex>

namespace platform {
class KeyedDecodingContainer;
}

// A media file of which the document keeps its own copy, the working file, under the sub path
// "Files/<name>" of its working directory (and of the package once saved). Remembers where the file came
// from and its type and date at import; older documents' keys are turned into a sub path when read.
//
// Typical use: the import places the copy in "Files" of the working directory, makes the reference from
// the source URL and calls didCreateWorkingFile(document, "Files", name).
class SVMediaFileRef : public SVFileRef {
public:
    struct Values {
        // A working location given as it is, for references made by value rather than imported; url()
        // answers it while no working file is recorded.
        std::optional<QUrl> url;
        std::optional<QUrl> originalURL;
        std::optional<QUrl> sourceURL;
        // A source read from a document is only a hint for relinking: url() answers it only while it lies
        // in the document's package or working directory, so a package cannot name the user's other files.
        bool sourceIsHint = false;
    };

    enum class Key {
        subPath,
        sourceURL,
        originalURL,
        modificationDate,
        uti,
        workingFilename,
        relativePath,
        bookmarkData,
        bookmark,
        file,
        absolutePath,
        lastKnownPath,
        initialPath,
        url,
    };
    friend QString toString(Key key);

    static const QString defaultFolderName; // "Files"

    // Null unless the URL is a file URL. Source and original are the URL, type and date are taken from
    // the file; url() is the URL itself until a working file is recorded.
    static std::shared_ptr<SVMediaFileRef> make(const QUrl &url);

    SVMediaFileRef();
    explicit SVMediaFileRef(Values values, const std::shared_ptr<SVDocument> &document = nullptr,
                            const std::shared_ptr<platform::Object> &parent = nullptr);
    // File I/O: sub path, locations, type and date, the coder's document as working document, and the keys
    // of older documents when the sub path names no file of the package; the source is a hint. A deep copy
    // reads only the locations, type and date, and a source that was a hint stays one. Throws the decoder's error for a
    // mistyped entry; a stored sub path or name that leaves "Files" is dropped with a log line (the file is then
    // missing).
    explicit SVMediaFileRef(const platform::StructuredDecoder &decoder);
    // "shadowFilename", then "subPath" (which wins), the locations, date and type; mistyped entries count
    // as absent, a sub path or name that leaves "Files" is dropped with a log line; the source is a hint.
    SVMediaFileRef(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                   const std::shared_ptr<platform::Object> &parent);
    // Locations, type and date only; the source (the working file's location when the archive was written)
    // is a hint, opened only inside the document's folders.
    explicit SVMediaFileRef(platform::KeyedUnarchiver &coder);
    ~SVMediaFileRef() override;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // The working file (<working directory>/<sub path>, not tested for existence); without a recorded
    // working file the source (a hint only inside the document's folders); none when the document has no
    // working directory. The document is the
    // working document, else the one the reference is attached to, looked up on every call.
    std::optional<QUrl> url() const override;
    // url() while it lies in the package or the working directory of the document url() resolves against:
    // the copy the document holds itself, never a file elsewhere that a given or stored location names.
    std::optional<QUrl> urlOfOwnCopy() const;
    // <package>/<sub path> of the attached document; existence is not tested.
    std::optional<QUrl> urlInSavedPackage() const;
    // An existing file of the attached document's package for this reference, in the current layout
    // ("Files") or the earlier one ("Images", "Titles", "Audio").
    std::optional<QUrl> urlForFileInDocumentPackage() const;

    std::optional<QString> subPath() const;
    // Throws SVDocumentException for a sub path other than "Files/<name>".
    void setSubPath(const std::optional<QString> &subPath);
    // As stored, hint or not.
    std::optional<QUrl> sourceURL() const;
    // The source becomes one to open: the user chose it.
    void setSourceURL(const std::optional<QUrl> &url);
    bool sourceIsHint() const;
    std::optional<QUrl> originalURL() const;
    void setOriginalURL(const std::optional<QUrl> &url);
    std::optional<QString> cachedUTI() const;
    void setCachedUTI(const std::optional<QString> &uti);
    std::optional<QDateTime> cachedModificationDate() const;
    void setCachedModificationDate(const std::optional<QDateTime> &date);
    bool isCreatingWorkingFile() const { return m_isCreatingWorkingFile.load(); }
    void setCreatingWorkingFile(bool creating) { m_isCreatingWorkingFile.store(creating); }
    std::shared_ptr<SVDocument> workingDocument() const;

    // Records that the caller placed `filename` in the folder `folderName` of the document's working
    // directory; the attached document then needs its files saved. Throws SVDocumentException unless the
    // folder is "Files" and the name is plain.
    void didCreateWorkingFile(const std::shared_ptr<SVDocument> &document, const QString &folderName,
                              const QString &filename);
    void didCreateWorkingFile(const std::shared_ptr<SVDocument> &document, const QString &filename)
    {
        didCreateWorkingFile(document, defaultFolderName, filename);
    }

    // The sub path while the working document lives and the sub path is set, else "nil".
    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    // Keyed archives know media file references from here on; called by every reader that may meet one.
    static void registerArchiveClass();

    // Whether the sub path is "Files/<plain name>", the only place a working file may lie.
    static bool isConfinedSubPath(const QString &subPath);
    // The package-relative part of an absolute path an older document stored ("…/Show.svs/Audio/d.mp3"
    // gives "Audio/d.mp3").
    static std::optional<QString> relativePathComponent(const QString &path);

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    // Locations are stored as their absolute URL strings; one that does not parse reads as none.
    static std::optional<QUrl> urlFromString(const QString &text);
    static std::optional<QString> urlString(const std::optional<QUrl> &url);
    // The source as stored: the given working location stands in for a reference made by value.
    std::optional<QUrl> storedSourceURL() const;
    std::shared_ptr<SVDocument> lockedOwner() const;
    static bool isInDocumentFolders(const QUrl &url, const SVDocument &owner);
    std::optional<QUrl> lockedURL() const;
    std::optional<QUrl> lockedFallbackURL(const std::shared_ptr<SVDocument> &owner) const;
    // Keeps a stored sub path that stays in "Files"; logs and drops any other.
    void adoptStoredSubPath(const QString &subPath);
    void readLegacyKeys(const platform::KeyedDecodingContainer &container, const std::shared_ptr<SVDocument> &document);
    static std::optional<QString> legacySubPath(const platform::KeyedDecodingContainer &container, const QUrl &package);

    mutable std::recursive_mutex m_lock;
    std::weak_ptr<SVDocument> m_workingDocument;
    Values m_values;
    std::optional<QString> m_subPath;
    std::optional<QString> m_cachedUTI;
    std::optional<QDateTime> m_cachedModificationDate;
    std::atomic<bool> m_isCreatingWorkingFile{false};
};
