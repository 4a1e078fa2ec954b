/*
 * Builds the handlers that connect the playback menu items to the objects doing the work. Preview
 * and muting go to SVDocumentPlayback, pause, stop and the jumps to SVDocumentTransport, and the
 * variants to the document's settings. Handlers for the first two are made by areaHandler, which
 * keeps a weak pointer and locks it at each call, so a menu item neither prolongs the life of its
 * object nor touches one that is gone. The variant items find their objects through the pane
 * context each time instead.
 */
#include "SVPlaybackMenuItemHandlers.h"

#include "SVDocumentPlayback.h"
#include "SVDocumentTransport.h"

#include "pane/SVPaneHandlers.h"
#include "pane/SVTextViews.h"

#include "SVAuthoringDocument.h"
#include "SVSlideshowChapterCommands.h"
#include "controllers/SVSlideshowController.h"
#include "engine/SVEnginePublicAPI.h"
#include "slideshow/SVSettings.h"

#include <QWidget>

namespace {

using State = HVMenuItemHandler::State;

State onWhen(bool on)
{
    return on ? State::on : State::off;
}

// A handler over one of the area's objects: the functions run while the document and the object are there.
template <class Target>
HVMenuItemHandler areaHandler(const SVPaneContext &context, const std::weak_ptr<Target> &weak,
                              const QString &identifier, std::function<bool(Target &, const SVPaneContext &)> isEnabled,
                              std::function<void(Target &, const SVPaneContext &)> action,
                              std::function<State(Target &, const SVPaneContext &)> state = {})
{
    // Stays empty for items without an on/off state. Wrapping an empty state function regardless
    // would make the wrapper call it and throw std::bad_function_call.
    panehandlers::PaneState paneState;
    if (state) {
        paneState = [weak, state](const SVPaneContext &context, QAction &) {
            // The locked pointer keeps the target alive until the state function has returned,
            // even if its owner lets go of it meanwhile.
            const auto target = weak.lock();
            return target ? state(*target, context) : State::off;
        };
    }
    return panehandlers::handler(
        context, identifier,
        [weak, action](const SVPaneContext &context, QAction &) {
            if (const auto target = weak.lock())
                action(*target, context);
        },
        [weak, isEnabled](const SVPaneContext &context, QAction &) {
            const auto target = weak.lock();
            // The target is tested before isEnabled, which takes it by reference, so a vanished
            // object simply means a disabled item.
            return target && isEnabled(*target, context);
        },
        std::move(paneState));
}

// Decides whether a preview may start now: nothing is starting or running, the document is not in
// playback mode, and the slideshow has at least one slide. It also refuses while a text view has
// the keyboard focus.
bool canPreview(const SVDocumentPlayback &playback, const SVPaneContext &context)
{
    QWidget *window = context.window;
    // The window has to be tested first, because its focus widget is asked for in the same
    // condition.
    if (!window || panes::isTextView(window->focusWidget()) || playback.isStartingPlayback())
        return false;
    const auto document = context.lockedDocument();
    const auto controller = context.slideshowController();
    return document && document->mode() != SVControllerMode::playback && !playback.isPlaybackRunning() && controller &&
           controller->countOfSlideObjects() > 0;
}

// Gives null when the document is gone, so callers have to test the result before using it.
std::shared_ptr<SVSettings> settingsOf(const SVPaneContext &context)
{
    const auto document = context.lockedDocument();
    return document ? document->settings() : nullptr;
}

} // namespace

HVMenuItemHandlers playbackMenuItemHandlers(const SVPaneContext &context, SVDocumentPlayback &playback,
                                            SVDocumentTransport &transport)
{
    using Playback = SVDocumentPlayback;
    using Transport = SVDocumentTransport;
    // weak_from_this gives an empty pointer for an object that no shared_ptr owns yet. Both
    // objects must therefore be held by a shared_ptr before this function runs, or their items
    // would stay disabled for good.
    const std::weak_ptr<Playback> weakPlayback = playback.weak_from_this();
    const std::weak_ptr<Transport> weakTransport = transport.weak_from_this();
    HVMenuItemHandlers handlers;
    handlers.push_back(areaHandler<Playback>(
        context, weakPlayback, QStringLiteral("play.preview"), canPreview,
        [](Playback &playback, const SVPaneContext &) { playback.requestPreviewPlayback(false); }));
    // Pause and stop act on the running engine itself.
    const struct {
        const char *identifier;
        bool (SVEnginePublicAPI::*can)() const;
        void (SVEnginePublicAPI::*act)();
    } engineItems[] = {{"play.pause", &SVEnginePublicAPI::canPause, &SVEnginePublicAPI::pause},
                       {"play.stop", &SVEnginePublicAPI::canStop, &SVEnginePublicAPI::stop}};
    // The member pointers are copied into the lambdas below, because the table is a local array
    // that no longer exists when a menu item is used.
    for (const auto &entry : engineItems) {
        handlers.push_back(areaHandler<Transport>(
            context, weakTransport, QString::fromLatin1(entry.identifier),
            [can = entry.can](Transport &transport, const SVPaneContext &) {
                // The engine is fetched anew at each call rather than captured, since it may come
                // and go while the handlers live on. Without one the item is disabled.
                const auto engine = transport.runningEngine();
                return engine && ((*engine).*can)();
            },
            [act = entry.act](Transport &transport, const SVPaneContext &) {
                // Tested again although the enabled check did the same: the engine may have ended
                // between that check and the click.
                if (const auto engine = transport.runningEngine())
                    ((*engine).*act)();
            }));
    }
    const struct {
        const char *identifier;
        bool (Transport::*can)() const;
        void (Transport::*jump)();
    } jumps[] = {
        {"play.goto.start", &Transport::canJumpToFirstSlide, &Transport::jumpToFirstSlide},
        {"play.goto.prev-chapter", &Transport::canJumpToPrevChapter, &Transport::jumpToPrevChapter},
        {"play.goto.prev-slide", &Transport::canJumpToPrevSlide, &Transport::jumpToPrevSlide},
        {"play.goto.succ-slide", &Transport::canJumpToSuccSlide, &Transport::jumpToSuccSlide},
        {"play.goto.succ-chapter", &Transport::canJumpToSuccChapter, &Transport::jumpToSuccChapter},
        {"play.goto.end", &Transport::canJumpToLastSlide, &Transport::jumpToLastSlide},
    };
    // Same pattern as the engine items, but the methods belong to the transport itself. It needs
    // no null test here, as areaHandler has already locked it.
    for (const auto &jump : jumps) {
        handlers.push_back(areaHandler<Transport>(
            context, weakTransport, QString::fromLatin1(jump.identifier),
            [can = jump.can](Transport &transport, const SVPaneContext &) { return (transport.*can)(); },
            [move = jump.jump](Transport &transport, const SVPaneContext &) { (transport.*move)(); }));
    }
    using Tag = SVMediaObject::MediaValues::Tag;
    const std::pair<const char *, Tag> mutes[] = {{"play.audio.mute-videos", Tag::video},
                                                  {"play.audio.mute-music", Tag::music},
                                                  {"play.audio.mute-effects", Tag::effects},
                                                  {"play.audio.mute-narration", Tag::narration}};
    for (const auto &[identifier, tag] : mutes) {
        // The enabled function returns true unconditionally, so these items depend only on the
        // playback object being there, not on a show running. The tag is captured by value and
        // picks the audio kind for both the toggle and the check mark.
        handlers.push_back(areaHandler<Playback>(
            context, weakPlayback, QString::fromLatin1(identifier),
            [](Playback &, const SVPaneContext &) { return true; },
            [tag](Playback &playback, const SVPaneContext &) { playback.toggleMuteAudio(tag); },
            [tag](Playback &playback, const SVPaneContext &) { return onWhen(playback.muteAudioState(tag)); }));
    }
    // The parent item of the variants has nothing to do when triggered, but a handler still takes
    // an action.
    panehandlers::PaneAction none = [](const SVPaneContext &, QAction &) {};
    handlers.push_back(panehandlers::handler(
        context, QStringLiteral("play.variants"), none, [](const SVPaneContext &context, QAction &item) {
            // This enabled check also shows or hides the item, so its visibility is brought up to
            // date only when the check runs. With no chapter commands or a single variant the item
            // is both hidden and disabled.
            const auto chapters = context.chapterCommands();
            const bool several = chapters && chapters->hasMultiplePlaybackVariants();
            item.setVisible(several);
            return several;
        }));
    // An empty optional stands for all variants, which keeps that choice distinct from any named
    // one.
    const std::pair<const char *, std::optional<QString>> variants[] = {{"play.variants.all", std::nullopt},
                                                                        {"play.variants.A", QStringLiteral("A")},
                                                                        {"play.variants.B", QStringLiteral("B")},
                                                                        {"play.variants.C", QStringLiteral("C")}};
    for (const auto &[identifier, variant] : variants) {
        handlers.push_back(panehandlers::handler(
            context, QString::fromLatin1(identifier),
            [variant](const SVPaneContext &context, QAction &) {
                if (const auto settings = settingsOf(context))
                    settings->setPlaybackVariant(variant);
            },
            [](const SVPaneContext &context, QAction &) { return settingsOf(context) != nullptr; },
            [variant](const SVPaneContext &context, QAction &) {
                const auto settings = settingsOf(context);
                // With "B" in the settings, only the item for B is on; the one for all compares an
                // empty optional with "B" and is off. Without settings all four are off.
                return onWhen(settings && settings->playbackVariant() == variant);
            }));
    }
    return handlers;
}
