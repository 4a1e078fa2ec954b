#pragma once

#include "platform/mediabrowser/FolderObserver.h"
#include "platform/mediabrowser/Library.h"
#include "platform/mediabrowser/MediaFolders.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// The program's media libraries: one process-wide library each of images, videos, sounds and snippets, shared
// by every view that browses media, so that a folder added in one place is listed everywhere. "Libraries"
// holds the desktop's Pictures, Videos or Music folder while it exists and the preferences show it;
// "Internet" is kept for the layout and holds nothing here (no online service is configured); "Folders"
// holds the folders the user added or dropped, kept in the library's saved state. Main thread.
class SVMacMediaLibrary : public platform::mediabrowser::Library {
public:
    // Which desktop folders the preferences show (the Libraries preferences pane): "showApplePhotos" the
    // Pictures and Videos folders, "showAppleMusic" the Music folder.
    struct SourceSwitches {
        bool showApplePhotos = true;
        bool showAppleMusic = true;
    };
    // Read when a library is made; the program installs its preferences here, everything is shown without.
    static std::function<SourceSwitches()> &sourceSwitches();
    // Asks the user for one folder (none: cancelled). Default: a modal folder chooser.
    static std::function<std::optional<QUrl>()> &folderPicker();
    // Asks whether to remove the named folder from the list. Default: a modal alert.
    static std::function<bool(const QString &name)> &removeConfirmation();

    // The desktop folders: XDG_PICTURES_DIR, XDG_VIDEOS_DIR and XDG_MUSIC_DIR when set to an absolute path,
    // else the desktop's own (QStandardPaths).
    static std::optional<QString> picturesFolder();
    static std::optional<QString> videosFolder();
    static std::optional<QString> musicFolder();

    ~SVMacMediaLibrary() override;

    std::shared_ptr<platform::mediabrowser::Section> librariesSection;
    std::shared_ptr<platform::mediabrowser::Section> internetSection;
    std::shared_ptr<platform::mediabrowser::Section> foldersSection;
    std::shared_ptr<platform::mediabrowser::MediaFolderSource> folderSource;

    // "HVMediaBrowser-Library-" and the identifier.
    QString stateKey() const;
    // The saved state in the user defaults; none removes it.
    std::optional<QVariantMap> state() const;
    void setState(const std::optional<QVariantMap> &state);
    // Loads every source again from the saved state.
    void reload() { load(state()); }

    // Lets the user pick a folder and adds it to the source. No source: nothing.
    virtual void addFolder(const std::shared_ptr<platform::mediabrowser::Source> &source);
    // Adds a folder the user picked or dropped to the folder source and to the saved state; a folder that is
    // not a plain folder, or one listed already, is not added. Whether it was added.
    bool addFolderURL(const QUrl &folder);
    // The container of one added folder, of the library's kind; any thread.
    virtual std::shared_ptr<platform::mediabrowser::Container> createContainer(const QUrl &folder) const;
    // Asks the user, then removes the top-level folder from the list and the saved state.
    virtual void removeTopLevelFolder(const std::shared_ptr<platform::mediabrowser::Container> &container);

protected:
    SVMacMediaLibrary(const QString &identifier, std::optional<platform::mediabrowser::MediaKind> kind);
    // Builds the sections and sources; called once the library is owned by a shared pointer, so that the
    // handlers it installs can hold it weakly.
    virtual void setUp();
    void setUpFolders();
    std::weak_ptr<SVMacMediaLibrary> weakSelf() const { return m_self; }
    template <class Library> static std::shared_ptr<Library> make()
    {
        std::shared_ptr<Library> library(new Library);
        library->m_self = library;
        library->setUp();
        return library;
    }
    // The process-wide library of the kind, made on first use and never released.
    template <class Library> static const std::shared_ptr<Library> &sharedInstance()
    {
        static const std::shared_ptr<Library> library = make<Library>();
        return library;
    }
    // Reloads the library whenever the folder changes, while the library lives.
    void observe(const std::optional<QUrl> &folder);

private:
    void storeFolders(const QStringList &folders);

    std::optional<platform::mediabrowser::MediaKind> m_kind;
    std::weak_ptr<SVMacMediaLibrary> m_self;
    std::unique_ptr<platform::mediabrowser::FolderObserver> m_observer;
};

class SVMacImageLibrary : public SVMacMediaLibrary {
public:
    static const std::shared_ptr<SVMacImageLibrary> &shared();
    // A library of its own, for tests.
    static std::shared_ptr<SVMacImageLibrary> instantiate() { return make<SVMacImageLibrary>(); }

private:
    friend class SVMacMediaLibrary;
    SVMacImageLibrary();
    void setUp() override;
};

class SVMacVideoLibrary : public SVMacMediaLibrary {
public:
    static const std::shared_ptr<SVMacVideoLibrary> &shared();
    static std::shared_ptr<SVMacVideoLibrary> instantiate() { return make<SVMacVideoLibrary>(); }

private:
    friend class SVMacMediaLibrary;
    SVMacVideoLibrary();
    void setUp() override;
};

// Also lists the music snippets ("MusicSnippets", after "Libraries") and reloads when the music snippet
// folder changes.
class SVMacAudioLibrary : public SVMacMediaLibrary {
public:
    static const std::shared_ptr<SVMacAudioLibrary> &shared();
    static std::shared_ptr<SVMacAudioLibrary> instantiate() { return make<SVMacAudioLibrary>(); }

private:
    friend class SVMacMediaLibrary;
    SVMacAudioLibrary();
    void setUp() override;
};

// The snippets: the user's own, the categories and the downloaded packs, with no folders of the user; it
// reloads when the snippet tree changes and ignores drops.
class SVMacSnippetLibrary : public SVMacMediaLibrary {
public:
    static const std::shared_ptr<SVMacSnippetLibrary> &shared();
    static std::shared_ptr<SVMacSnippetLibrary> instantiate() { return make<SVMacSnippetLibrary>(); }

    std::shared_ptr<platform::mediabrowser::Container> createContainer(const QUrl &folder) const override;

private:
    friend class SVMacMediaLibrary;
    SVMacSnippetLibrary();
    void setUp() override;
};
