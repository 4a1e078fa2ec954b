/*
 * Builds the image, video, audio and snippet libraries of the media browser from sections, each
 * filled by sources. The base setUp() creates the common sections and handlers, a subclass adds
 * its sources, and reload() comes last so that it finds them in place. Folders added by the user
 * are kept in the preferences under the library's key, in the same map as the selection, so each
 * writer reads the whole map, changes its own entry and writes it back. Stored handlers hold the
 * library weakly through m_self, which has to be set before setUp() for them to have any effect.
 */
#include "SVMacMediaLibrary.h"

#include "snippets/SVMusicSnippetSource.h"
#include "snippets/SVSnippetsController.h"
#include "snippets/SVVisualSnippetContainer.h"
#include "snippets/SVVisualSnippetFilter.h"
#include "snippets/SVVisualSnippetSource.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/mediabrowser/FolderListing.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>

using namespace platform::mediabrowser;

namespace {

const QString snippetTable = QStringLiteral("SVMacSnippetLibrary");

QString sectionName(const QString &identifier)
{
    return platform::localized(identifier, QStringLiteral("Section"), QString(), QStringLiteral("Section Name"));
}

QString componentText(const QString &key, const QString &comment)
{
    return platform::localized(key, QStringLiteral("Localizable"), QString(), comment);
}

// The environment variable wins, but only with an absolute path: "/data/pics/" gives "/data/pics",
// while "pics" is ignored and the desktop's own setting is asked. Whether the folder exists is not
// checked here.
std::optional<QString> desktopFolder(const char *variable, QStandardPaths::StandardLocation location)
{
    const QString fromEnvironment = qEnvironmentVariable(variable);
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment))
        return QDir::cleanPath(fromEnvironment);
    const QString path = QStandardPaths::writableLocation(location);
    // Without a folder of its own the desktop answers the home folder, which is no Pictures folder.
    if (path.isEmpty() || QDir::cleanPath(path) == QDir::cleanPath(QDir::homePath()))
        return std::nullopt;
    return path;
}

} // namespace

// Empty until the program installs a provider. The libraries ask it during setUp(), so a provider
// installed later does not change a library that is already set up.
std::function<SVMacMediaLibrary::SourceSwitches()> &SVMacMediaLibrary::sourceSwitches()
{
    static std::function<SourceSwitches()> switches;
    return switches;
}

// Can be replaced through the returned reference. The default asks with a folder dialog, whose
// empty answer means that the user cancelled.
std::function<std::optional<QUrl>()> &SVMacMediaLibrary::folderPicker()
{
    static std::function<std::optional<QUrl>()> picker = []() -> std::optional<QUrl> {
        // A window of the desktop needs a title to be told apart: the chooser's names what it is for.
        const QString folder = QFileDialog::getExistingDirectory(
            nullptr, componentText(QStringLiteral("Add Folder"), QStringLiteral("Panel Title")), QString(),
            QFileDialog::ShowDirsOnly);
        if (folder.isEmpty())
            return std::nullopt;
        return QUrl::fromLocalFile(folder);
    };
    return picker;
}

std::function<bool(const QString &)> &SVMacMediaLibrary::removeConfirmation()
{
    static std::function<bool(const QString &)> confirm = [](const QString &name) {
        QMessageBox alert(
            QMessageBox::Critical,
            componentText(QStringLiteral("Alert.title.removeFolder"), QStringLiteral("Alert Title")),
            componentText(QStringLiteral("Alert.message.removeFolder"), QStringLiteral("Alert Message")).arg(name));
        QPushButton *remove = alert.addButton(componentText(QStringLiteral("Remove"), QStringLiteral("Button Title")),
                                              QMessageBox::DestructiveRole);
        alert.addButton(componentText(QStringLiteral("Cancel"), QStringLiteral("Button Title")),
                        QMessageBox::RejectRole);
        alert.exec();
        // Only the Remove button confirms. Cancel, or closing the box in another way, answers
        // false and keeps the folder.
        return alert.clickedButton() == remove;
    };
    return confirm;
}

std::optional<QString> SVMacMediaLibrary::picturesFolder()
{
    return desktopFolder("XDG_PICTURES_DIR", QStandardPaths::PicturesLocation);
}

std::optional<QString> SVMacMediaLibrary::videosFolder()
{
    return desktopFolder("XDG_VIDEOS_DIR", QStandardPaths::MoviesLocation);
}

std::optional<QString> SVMacMediaLibrary::musicFolder()
{
    return desktopFolder("XDG_MUSIC_DIR", QStandardPaths::MusicLocation);
}

// Without a kind the library takes no folders: setUpFolders() makes no source and the base
// createContainer() answers null.
SVMacMediaLibrary::SVMacMediaLibrary(const QString &identifier, std::optional<MediaKind> kind)
    : Library(identifier), m_kind(kind)
{
}

SVMacMediaLibrary::~SVMacMediaLibrary() = default;

// Has to run before a subclass touches the section members, since they are created here.
void SVMacMediaLibrary::setUp()
{
    librariesSection = std::make_shared<Section>(QStringLiteral("Libraries"), sectionName(QStringLiteral("Libraries")));
    internetSection = std::make_shared<Section>(QStringLiteral("Internet"), sectionName(QStringLiteral("Internet")));
    foldersSection = std::make_shared<Section>(QStringLiteral("Folders"), sectionName(QStringLiteral("Folders")));
    // No online service is configured here: the heading would stand over nothing.
    internetSection->isDisplayed = false;
    addSection(librariesSection);
    addSection(internetSection);
    addSection(foldersSection);
    // The library owns the handlers below. A shared pointer captured in them would form a cycle
    // and keep the library alive for good.
    const std::weak_ptr<SVMacMediaLibrary> weak = m_self;
    foldersSection->addAction = [weak] {
        if (const auto library = weak.lock())
            library->addFolder(library->folderSource);
    };
    didDropFileURLHandler = [weak](const QUrl &url) {
        if (const auto library = weak.lock())
            library->addFolderURL(url);
    };
    // The selection the component keeps goes into the saved state beside the added folders.
    saveState = [weak](const QVariantMap &componentState) {
        const auto library = weak.lock();
        if (!library)
            return;
        // Starts from the stored map and overwrites only the component's keys, so the list of
        // added folders survives.
        QVariantMap state = library->state().value_or(QVariantMap());
        for (auto entry = componentState.cbegin(); entry != componentState.cend(); ++entry)
            state.insert(entry.key(), entry.value());
        // Merging cannot delete a key, so an old selection would come back at the next start. It
        // is taken out by hand when nothing is selected.
        if (!library->selectedContainer())
            state.remove(QStringLiteral("selectedContainer"));
        library->setState(state);
    };
}

// Subclasses call this after the base setUp(), because it needs foldersSection, and before
// reload(), so that the stored folders are loaded too.
void SVMacMediaLibrary::setUpFolders()
{
    if (!m_kind)
        return;
    folderSource = std::make_shared<MediaFolderSource>(*m_kind, std::make_shared<FolderFilter>());
    const std::weak_ptr<SVMacMediaLibrary> weak = m_self;
    // Folders restored from the state are built by the same method as newly added ones, and so get
    // the same filter and removal handler.
    folderSource->makeContainer = [weak](const QUrl &folder, const std::shared_ptr<FolderFilter> &) {
        const auto library = weak.lock();
        return library ? library->createContainer(folder) : nullptr;
    };
    foldersSection->addSource(folderSource);
}

// The identifier keeps the libraries apart in the preferences; the image library uses
// "HVMediaBrowser-Library-ImageLibrary".
QString SVMacMediaLibrary::stateKey() const
{
    return QStringLiteral("HVMediaBrowser-Library-") + identifier();
}

std::optional<QVariantMap> SVMacMediaLibrary::state() const
{
    const QVariant stored = platform::prefs().value(stateKey());
    // A value of another type is treated like a missing one, so callers start from an empty map.
    if (stored.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return stored.toMap();
}

void SVMacMediaLibrary::setState(const std::optional<QVariantMap> &state)
{
    if (state)
        platform::prefs().setValue(stateKey(), *state);
    else
        platform::prefs().removeObject(stateKey());
}

// Replaces the whole list and leaves the other entries, such as the selection, as they are. An
// empty list removes its key instead of storing an empty value.
void SVMacMediaLibrary::storeFolders(const QStringList &folders)
{
    QVariantMap state = this->state().value_or(QVariantMap());
    if (folders.isEmpty())
        state.remove(MediaFolderSource::stateKey);
    else
        state.insert(MediaFolderSource::stateKey, folders);
    setState(state);
}

void SVMacMediaLibrary::addFolder(const std::shared_ptr<Source> &source)
{
    if (!source || !folderPicker())
        return;
    const std::optional<QUrl> folder = folderPicker()();
    if (!folder)
        return;
    // The library's own source goes through addFolderURL(), which rejects duplicates and remembers
    // the folder. Another source just receives a container, and nothing is stored for it.
    if (source == folderSource)
        addFolderURL(*folder);
    else
        source->addContainer(createContainer(*folder));
}

// Answers true only when the folder was new and has been stored. Without a folder source, as in
// the snippet library, it answers false.
bool SVMacMediaLibrary::addFolderURL(const QUrl &folder)
{
    if (!folderSource || !folder.isLocalFile())
        return false;
    // Cleaning the path gives each folder one spelling, so "/a/b/" is recognised as the stored
    // "/a/b" and refused as a duplicate.
    const QString path = QDir::cleanPath(folder.toLocalFile());
    if (!FolderListing::isPlainFolder(path))
        return false;
    QStringList folders = MediaFolderSource::folders(state());
    if (folders.contains(path))
        return false;
    // Made before anything is stored, so a failure here leaves the saved list untouched.
    const std::shared_ptr<Container> container = createContainer(QUrl::fromLocalFile(path));
    if (!container)
        return false;
    folders.append(path);
    storeFolders(folders);
    // A load still under way lists the folders as they were when it began: a new one, from the state as it is
    // now, takes its place.
    if (folderSource->isLoading()) {
        // The fresh load builds its own container from the list just stored, so the one made above
        // is not added; otherwise the folder could appear twice.
        folderSource->load(state());
        return true;
    }
    folderSource->addContainer(container);
    // No load has run on this path, so the signal is sent by hand to tell listeners that the
    // source's containers changed.
    folderSource->didLoad().send();
    return true;
}

std::shared_ptr<Container> SVMacMediaLibrary::createContainer(const QUrl &folder) const
{
    if (!m_kind)
        return nullptr;
    // New containers share the source's filter, so a change to it reaches them all. Without a
    // source, or with a filter of another type, a new filter is made.
    const auto filter = folderSource ? std::dynamic_pointer_cast<FolderFilter>(folderSource->filter()) : nullptr;
    const std::weak_ptr<SVMacMediaLibrary> weak = m_self;
    return std::make_shared<MediaFolderContainer>(*m_kind, folder, std::nullopt,
                                                  filter ? filter : std::make_shared<FolderFilter>(),
                                                  [weak](const std::shared_ptr<FolderContainer> &container) {
                                                      // The container calls back here when its removal is
                                                      // asked for; the library then confirms it and
                                                      // updates the saved list.
                                                      if (const auto library = weak.lock())
                                                          library->removeTopLevelFolder(container);
                                                  });
}

void SVMacMediaLibrary::removeTopLevelFolder(const std::shared_ptr<Container> &container)
{
    if (!container || !folderSource)
        return;
    // An empty confirmation callback counts as a refusal, so nothing is removed without an
    // explicit yes.
    if (!removeConfirmation() || !removeConfirmation()(container->name()))
        return;
    // The selection is cleared before the container leaves the source, so it does not point to a
    // folder that is no longer listed.
    if (selectedContainer() == container)
        setSelectedContainer(nullptr);
    folderSource->removeContainer(container);
    if (const auto folder = std::dynamic_pointer_cast<FolderContainer>(container)) {
        QStringList folders = MediaFolderSource::folders(state());
        // Uses the same cleaned form in which addFolderURL() stores paths; otherwise the entry
        // would not match and the folder would return at the next load.
        folders.removeAll(QDir::cleanPath(folder->url().toLocalFile()));
        storeFolders(folders);
    }
    // A load that is still running began with the old list and could bring the folder back, so it
    // is replaced by one that reads the list just stored.
    if (folderSource->isLoading())
        folderSource->load(state());
    else
        folderSource->didLoad().send();
}

// Does nothing for a missing folder, so one created later is not watched. The library holds one
// observer, and a second call replaces the first.
void SVMacMediaLibrary::observe(const std::optional<QUrl> &folder)
{
    if (!folder || !QFileInfo(folder->toLocalFile()).isDir())
        return;
    m_observer = std::make_unique<FolderObserver>(*folder);
    const std::weak_ptr<SVMacMediaLibrary> weak = m_self;
    // Set before start(), so that the first change already finds its handler. Any change reloads
    // the whole library.
    m_observer->changeHandler = [weak] {
        if (const auto library = weak.lock())
            library->reload();
    };
    m_observer->start();
}

namespace {

// Without an installed provider the default values of SourceSwitches apply.
SVMacMediaLibrary::SourceSwitches switches()
{
    const auto &provider = SVMacMediaLibrary::sourceSwitches();
    return provider ? provider() : SVMacMediaLibrary::SourceSwitches();
}

} // namespace

SVMacImageLibrary::SVMacImageLibrary() : SVMacMediaLibrary(QStringLiteral("ImageLibrary"), MediaKind::image)
{
}

const std::shared_ptr<SVMacImageLibrary> &SVMacImageLibrary::shared()
{
    return sharedInstance<SVMacImageLibrary>();
}

// The order matters: the base creates the sections, the sources go into them, and a single
// reload() then covers them all.
void SVMacImageLibrary::setUp()
{
    SVMacMediaLibrary::setUp();
    // The switch decides only about the standard pictures folder. Folders added by the user are
    // set up in either case.
    if (switches().showApplePhotos)
        librariesSection->addSource(std::make_shared<StandardFolderSource>(MediaKind::image, picturesFolder));
    setUpFolders();
    reload();
}

SVMacVideoLibrary::SVMacVideoLibrary() : SVMacMediaLibrary(QStringLiteral("VideoLibrary"), MediaKind::video)
{
}

const std::shared_ptr<SVMacVideoLibrary> &SVMacVideoLibrary::shared()
{
    return sharedInstance<SVMacVideoLibrary>();
}

void SVMacVideoLibrary::setUp()
{
    SVMacMediaLibrary::setUp();
    // The same switch as for images governs the standard videos folder, so the two appear or
    // vanish together.
    if (switches().showApplePhotos)
        librariesSection->addSource(std::make_shared<StandardFolderSource>(MediaKind::video, videosFolder));
    setUpFolders();
    reload();
}

SVMacAudioLibrary::SVMacAudioLibrary() : SVMacMediaLibrary(QStringLiteral("AudioLibrary"), MediaKind::audio)
{
}

const std::shared_ptr<SVMacAudioLibrary> &SVMacAudioLibrary::shared()
{
    return sharedInstance<SVMacAudioLibrary>();
}

void SVMacAudioLibrary::setUp()
{
    SVMacMediaLibrary::setUp();
    if (switches().showAppleMusic)
        librariesSection->addSource(std::make_shared<StandardFolderSource>(MediaKind::audio, musicFolder));
    auto music = std::make_shared<Section>(
        QStringLiteral("MusicSnippets"),
        platform::localized(QStringLiteral("Royalty Free Music"), snippetTable, QStringLiteral("-custom")));
    music->addSource(std::make_shared<SVMusicSnippetSource>());
    // Index 1 places the music right after Libraries. The order becomes Libraries, MusicSnippets,
    // Internet, which is not displayed, and Folders.
    insertSection(music, 1);
    setUpFolders();
    reload();
    // Watches the music snippet folder alone; the user's added folders are not covered by this
    // observer.
    observe(SVSnippetsController::shared().musicFolderURL());
}

// No media kind is given, so the base class would refuse to make containers; the override of
// createContainer() below takes its place.
SVMacSnippetLibrary::SVMacSnippetLibrary() : SVMacMediaLibrary(QStringLiteral("SnippetLibrary"), std::nullopt)
{
}

const std::shared_ptr<SVMacSnippetLibrary> &SVMacSnippetLibrary::shared()
{
    return sharedInstance<SVMacSnippetLibrary>();
}

// Calls the base for its handlers, then takes its three sections out again. setUpFolders() is not
// called, so there is no folder source and no list of added folders.
void SVMacSnippetLibrary::setUp()
{
    SVMacMediaLibrary::setUp();
    removeSection(librariesSection);
    removeSection(internetSection);
    removeSection(foldersSection);
    // Snippets come from the snippet tree alone.
    didDropFileURLHandler = nullptr;
    // One row for each section, added in this order. The downloads section is present with its
    // source but starts out hidden.
    const struct {
        const char *identifier;
        const char *nameKey;
        std::shared_ptr<Source> source;
        bool displayed;
    } sections[] = {
        {"Snippets.Custom", "CUSTOM", std::make_shared<SVCustomSnippetSource>(), true},
        {"Snippets.Categories", "CATEGORIES", std::make_shared<SVCategoriesSnippetSource>(), true},
        {"Snippets.Downloads", "DOWNLOADS", std::make_shared<SVDownloadsSnippetSource>(), false},
    };
    for (const auto &entry : sections) {
        auto section = std::make_shared<Section>(
            QString::fromLatin1(entry.identifier),
            platform::localized(QString::fromLatin1(entry.nameKey), snippetTable, QStringLiteral("-custom")));
        section->isDisplayed = entry.displayed;
        section->addSource(entry.source);
        addSection(section);
    }
    reload();
    observe(SVSnippetsController::shared().snippetsFolderURL());
}

// Replaces the base version, which depends on a media kind. Each container gets a filter of its
// own, and there is no removal handler.
std::shared_ptr<Container> SVMacSnippetLibrary::createContainer(const QUrl &folder) const
{
    return SVVisualSnippetContainer::make(folder, std::make_shared<SVVisualSnippetFilter>());
}
