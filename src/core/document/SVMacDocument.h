#pragma once

#include "SVDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The document class: a slideshow package on disk with its type, read and written through the open, save
// and revert cycle, with a change count and autosave. Used as it is for documents that are only read; the
// program's authoring document and documents built in code derive from it and enable saving.
//
//     auto document = SVMacDocument::open(packageURL, SVDocumentFileUTI); // throws SVDocumentException
//
// Main thread only, except reading, which may run elsewhere (the did-open step comes back to the main queue).
class SVMacDocument : public SVDocument {
public:
    // The save operations' raw values are the platform's, as the save log lines give them (5, autosaving
    // as, is not made here). Autosaving elsewhere writes a copy of the document into a place of the
    // program's own; like a Save To, it leaves the document's file where it was.
    enum class SaveOperation { save = 0, saveAs = 1, saveTo = 2, autosaveElsewhere = 3, autosaveInPlace = 4 };
    enum class ChangeType { done, undone, redone, cleared, autosaved };

    // A save that was not allowed is not written, and says so.
    // A written save may still have missed media files that were gone from the working directory.
    struct SaveResult {
        bool written = false;
        std::exception_ptr error;
        QList<QUrl> missingFiles;
    };
    using SaveCompletion = std::function<void(const SaveResult &result)>;

    // Saving is off until a subclass or its owner allows it. Create documents through create().
    SVMacDocument();
    ~SVMacDocument() override;
    // Deletes the document at once on the main thread, else in the main queue's next turn.
    static void deleteOnMainThread(SVMacDocument *document);

    // A new document with its settings and its backend controllers in place.
    // Background work that holds a document for a moment may drop its last reference; the document
    // (with its windows) is then deleted on the main thread, never on the worker.
    template <class T = SVMacDocument> static std::shared_ptr<T> create()
    {
        std::shared_ptr<T> document(new T(), [](T *doomed) { deleteOnMainThread(doomed); });
        document->initialize();
        return document;
    }
    // A document read from a package. Throws SVDocumentException: unknownFileFormat for a foreign type,
    // corruptedFileFormat for a missing, unreadable or malformed "Slideshow.plist".
    template <class T = SVMacDocument> static std::shared_ptr<T> open(const QUrl &url, const QString &typeName)
    {
        auto document = create<T>();
        document->readFromURL(url, typeName);
        document->setFileURL(url);
        document->setFileType(typeName);
        return document;
    }

    std::optional<QUrl> fileURL() const { return packageURL(); }
    // The package location. A document that may not save works in its package; one that may save never
    // does (edits must not reach the package before a save): it gets a working directory of its own,
    // filled from the package, which stays with it through Save As and goes when it closes.
    void setFileURL(const std::optional<QUrl> &url);
    // The package while saving is not allowed; once it is, the document's own working directory, made on
    // first use (none when no folder can be made). Any thread.
    std::optional<QUrl> workingDirectoryURL() const override;
    void documentWillClose() override;
    const QString &fileType() const { return m_fileType; }
    void setFileType(const QString &typeName) { m_fileType = typeName; }
    bool usesSeparateWorkingDirectory() const { return m_usesSeparateWorkingDirectory; }
    void setUsesSeparateWorkingDirectory(bool separate) { m_usesSeparateWorkingDirectory = separate; }
    // A hidden folder beside the package, on its file system, so that files can be hard-linked between them.
    static QUrl separateWorkingDirectoryURL(const QUrl &packageURL);

    // Registers one slideshow controller, which becomes slideshowController().
    virtual void makeBackendControllers();
    // Calls makeRouters(), then windowControllerDidLoad(); this class has no window.
    virtual void makeWindowControllers();
    virtual void makeRouters() {}
    virtual void windowControllerDidLoad() {}

    // Reads the package's "Slideshow.plist" inside fileIOGroup(), with the package as the file URL while
    // the model is read; once the group is empty, didOpen() runs on the main queue. A failure throws
    // SVDocumentException and leaves the model and the file URL as they were.
    virtual void readFromURL(const QUrl &url, const QString &typeName);
    // Decodes the property list and attaches the model; a model the upgrade changed counts as one change.
    // The caller sets the file URL first, as references look their files up in the package while they are
    // read. Throws SVDocumentException (unknownFileFormat for a foreign type or a property list that is no
    // dictionary) or the decoder's CodingError.
    virtual void readFromData(const QByteArray &data, const QString &typeName);
    // Reads the package again; a failure throws and leaves document and open state as they were.
    void revert(const QUrl &url, const QString &typeName);

    // Skipped (not written) when saving is not allowed; deferred while file work is in flight. The file
    // moves to the target only when the save succeeded (and not for saveTo). The completion runs before
    // didSave().
    virtual void save(const QUrl &url, const QString &typeName, SaveOperation operation,
                      SaveCompletion completion = {});
    // The property-list data of the document.
    QByteArray data(const QString &typeName);
    // Writes the package; the full save unless a subclass brings its own writing. Throws.
    virtual void writeSafely(const QUrl &url, const QString &typeName, SaveOperation operation);
    // Saves in place through writeSafely(); a Save As, Save To or autosave elsewhere to another place writes
    // beside it and moves the whole package into place at the end.
    void writeToPlace(const QUrl &url, const QString &typeName, SaveOperation operation);
    // Whether the save is written beside its place under a hidden name and moved into place at the end:
    // here, a Save As, Save To or autosave elsewhere to another place.
    virtual bool writesBesidePlace(const QUrl &url, SaveOperation operation) const;
    // A Save To or an autosave elsewhere: a copy is written, and the document's file stays where it was.
    static bool isCopyElsewhere(SaveOperation operation);
    // A package written beside its place under a hidden name takes that place in one step: a package
    // already there is exchanged with it and then removed, so the name always holds one whole package.
    // Throws platform::FileError. Any thread.
    static void movePackageIntoPlace(const QString &staged, const QString &target);

    // The count of unsaved changes: done and redone add one, undone takes one away, cleared resets.
    // Observers of documentEditedKey hear when isDocumentEdited() turns, and so does documentEditedDidTurn().
    void updateChangeCount(ChangeType change);
    bool isDocumentEdited() const { return m_changeCount != 0; }
    qint64 changeCount() const { return m_changeCount; }
    // The name people know the document by: its package's name without the extension, else "Untitled".
    // Observers of displayNameKey hear when the file URL changes.
    QString displayName() const;
    static const QString documentEditedKey;
    static const QString displayNameKey;
    bool hasUnautosavedChanges() const { return m_changeCount != m_autosavedChangeCount; }
    // Grows with every change done, undone or redone: which state of the document a copy of it holds.
    quint64 changeSerial() const { return m_changeSerial; }
    // Saves in place when the document has a file and changes since the last save or autosave.
    virtual void autosave(SaveCompletion completion = {});

protected:
    // Settings made for this document, then makeBackendControllers(). create() calls it.
    virtual void initialize();
    // isDocumentEdited() has just turned.
    virtual void documentEditedDidTurn() {}
    // What was autosaved is gone: the changes as they are now count as not autosaved once they change.
    void forgetAutosavedChanges() { m_autosavedChangeCount = m_changeCount; }

    // A fresh working folder: beside the package when the package lies on another volume than the
    // temporary folder (so that files are hard-linked between the two) and that volume is writable, else
    // in the temporary folder. None when no folder can be made.
    static std::optional<QString> makeWorkingFolder(const std::optional<QUrl> &packageURL);
    // Removes the folder with everything in it before it returns; a failure is logged for the owner.
    static void removeWorkingFolder(const QString &path, const QString &owner);
    // Whether the two paths (or their nearest existing parents) lie on one volume.
    static bool isOnSameVolume(const QString &first, const QString &second);

private:
    void performSaveSteps(const QUrl &url, const QString &typeName, SaveOperation operation,
                          const SaveCompletion &completion);

    void removeOwnWorkingFolder();

    QString m_fileType;
    bool m_usesSeparateWorkingDirectory = false;
    // The working folder this document made for itself, which only it removes.
    mutable std::recursive_mutex m_ownWorkingFolderLock;
    mutable std::optional<QString> m_ownWorkingFolder;
    bool m_closed = false;
    qint64 m_changeCount = 0;
    qint64 m_autosavedChangeCount = 0;
    quint64 m_changeSerial = 0;
};
