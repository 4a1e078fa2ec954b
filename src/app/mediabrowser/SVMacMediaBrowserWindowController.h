#pragma once

#include "platform/foundation/Subject.h"
#include "platform/widgets/HVMenuItemHandlerMixin.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QWidget;
class SVMacMultiMediaBrowserView;

namespace platform::mediabrowser {
class Library;
class UIState;
} // namespace platform::mediabrowser

// The floating media browser window: images, videos, sounds and snippets in one place, over the same shared
// libraries as the sidebars but with browsing states of its own. It remembers the media type shown, its
// frame and whether it was open at quit, and comes back at the next launch when it was. Main thread.
class SVMacMediaBrowserWindowController : public HVMenuItemHandlerMixin {
public:
    enum class MediaType { images = 0, videos = 1, audio = 2, snippets = 3 };
    // 0 to 3; none for any other value.
    static std::optional<MediaType> mediaTypeFromRaw(qint64 raw);

    static const QString mediaTypeKey;
    static const QString wasVisibleKey;
    static const QString windowFrameKey;
    static constexpr double thumbnailSize = 150;

    // The open window's controller; none while there is no browser window.
    static std::shared_ptr<SVMacMediaBrowserWindowController> shared();
    static bool isOpen();
    static bool isFrontmost();
    // At launch: brings an open window to the front, or reopens the window when it was open at the last quit.
    static void showIfNeeded();
    // Makes the window when there is none (at its stored frame, else centred) and brings it to the front.
    static void show();
    static void bringToFront();
    static bool wasVisible();
    static void setWasVisible(bool visible);
    // The program has begun to quit (set when the application is about to quit): a window that closes from
    // now on comes back at the next launch.
    static void setTerminating(bool terminating);
    // Where usage events go ("debug.showMediaBrowser"); the program installs it.
    static std::function<void(const QString &name, const QVariantMap &properties)> &usageReporter();
    // Where the menu items the window does not answer go (the application's own table).
    static std::function<void(QAction *item)> &forwardMenuItem();
    // Told once a window the user closed is gone (not at the program's end); the program then shows its
    // start window when no document is open.
    static std::function<void()> &didClose();

    ~SVMacMediaBrowserWindowController() override;

    // Stored under mediaTypeKey; a stored value of no media type reads as images.
    MediaType mediaType() const;
    void setMediaType(MediaType type);
    platform::Publisher<MediaType> &mediaTypePublisher() { return m_mediaTypeChanged; }
    std::shared_ptr<platform::mediabrowser::Library> selectedLibrary() const;
    const std::shared_ptr<platform::mediabrowser::UIState> &selectedUIState() const;
    const std::shared_ptr<platform::mediabrowser::UIState> &uiState(MediaType type) const;
    static std::shared_ptr<platform::mediabrowser::Library> library(MediaType type);

    QWidget *window() const { return m_window; }
    SVMacMultiMediaBrowserView *browserView() const { return m_view; }
    // The window is closing: its frame is kept, the controller goes, and the window counts as closed once the
    // close is over (a close while the program quits keeps it open for the next launch).
    void windowWillClose();

    const HVMenuItemHandlers &menuItemHandlers() const override { return m_menuItemHandlers; }
    void installMenuItemHandlers();
    bool validateMenuItem(QAction &item) override;
    void executeMenuItem(QAction *item) override;

    // The frame as stored: "x y width height"; none for text of another form or an empty rectangle.
    static QString frameString(const QRect &frame);
    static std::optional<QRect> frameFromString(const QString &text);

private:
    SVMacMediaBrowserWindowController();
    void windowDidLoad();

    QPointer<QWidget> m_window;
    SVMacMultiMediaBrowserView *m_view = nullptr;
    std::shared_ptr<platform::mediabrowser::UIState> m_uiStates[4];
    platform::Subject<MediaType> m_mediaTypeChanged;
    HVMenuItemHandlers m_menuItemHandlers;
};
