/*
 * Keeps one preview player in step with the audio selection. Change announcements and the
 * selection notification both lead to updateSharedAudioPlayer(), which reads the selection afresh
 * and can therefore run any number of times. It drops the player, keeps it or builds a new one,
 * and then copies the item's volume and points onto the player it ends up with. The callbacks
 * capture this, so they must be gone before the player member is destroyed.
 */
#include "SVAudioObjectsController.h"

#include "audio/SVAudioPlayer.h"
#include "audio/SVEngineError.h"
#include "document/SVMediaFileRef.h"
#include "slideshow/SVAudioObject.h"

#include "platform/foundation/NotificationCenter.h"

SVAudioObjectsController::SVAudioObjectsController(std::shared_ptr<platform::UndoManager> undoManager)
    : SVMediaObjectsController(std::move(undoManager), QStringLiteral("audioObjectsController"), observedKeyPaths())
{
    // The change announcement comes before a selection change as well, so the player is brought in line
    // once more after each change of the selection.
    dummyObservers().push_back(objectWillChange().sink([this] { updateSharedAudioPlayer(); }));
    dummyObservers().push_back(platform::Cancellable::holding(platform::NotificationCenter::defaultCenter().addObserver(
        selectionDidChangeNotification, this, [this](const platform::Notification &) { updateSharedAudioPlayer(); })));
}

SVAudioObjectsController::~SVAudioObjectsController()
{
    // Members of this class are destroyed before the base's. A subscription left for the base to
    // release could still call updateSharedAudioPlayer() on a player pointer that is already gone.
    dummyObservers().clear();
}

const QStringList &SVAudioObjectsController::observedKeyPaths()
{
    // Built on the first call and handed out by reference afterwards. The function is static
    // because the constructor needs the list before the base object exists.
    static const QStringList keyPaths{QStringLiteral("locked"),
                                      QStringLiteral("volume"),
                                      QStringLiteral("duckingEnabled"),
                                      QStringLiteral("duckingFactor"),
                                      QStringLiteral("fadeinAutomatic"),
                                      QStringLiteral("fadeinOffset"),
                                      QStringLiteral("fadeinDuration"),
                                      QStringLiteral("effectiveFadeinOffset"),
                                      QStringLiteral("effectiveFadeinDuration"),
                                      QStringLiteral("fadeoutAutomatic"),
                                      QStringLiteral("fadeoutOffset"),
                                      QStringLiteral("fadeoutDuration"),
                                      QStringLiteral("effectiveFadeoutOffset"),
                                      QStringLiteral("effectiveFadeoutDuration"),
                                      QStringLiteral("inPoint"),
                                      QStringLiteral("outPoint"),
                                      QStringLiteral("loops"),
                                      QStringLiteral("linkedToSlides"),
                                      QStringLiteral("lockedTiming"),
                                      QStringLiteral("name"),
                                      QStringLiteral("artists"),
                                      QStringLiteral("album")};
    return keyPaths;
}

void SVAudioObjectsController::dropSharedAudioPlayer()
{
    // Stopping comes before the reset because sharedAudioPlayer() hands out the shared pointer:
    // another holder would keep the player alive, and it could go on sounding.
    if (m_sharedAudioPlayer)
        m_sharedAudioPlayer->stop();
    m_sharedAudioPlayer.reset();
}

void SVAudioObjectsController::updateSharedAudioPlayer()
{
    const platform::ObjectList selected = selectedObjects();
    // The size test guards front(). No selection, two selected items, or a single object that is
    // no audio item all give null here and end in the drop below.
    const auto *item = selected.size() == 1 ? dynamic_cast<const SVAudioObject *>(selected.front().get()) : nullptr;
    // The conditional yields a temporary pointer, which the const reference keeps alive until the
    // function returns.
    const auto &fileRef = item ? item->workingFileRef() : nullptr;
    const std::optional<QUrl> url = fileRef ? fileRef->url() : std::nullopt;
    // An item without a known file has nothing to preview: the player of an earlier item must not go on.
    if (!item || !url) {
        dropSharedAudioPlayer();
        return;
    }
    // The file's URL alone decides about a new player. A volume edit, or a move to another item
    // that uses the same file, keeps the current one.
    if (!m_sharedAudioPlayer || m_sharedAudioPlayer->url() != url) {
        dropSharedAudioPlayer();
        try {
            m_sharedAudioPlayer = std::make_shared<SVAudioPlayer>(
                *url, item->loops(), item->inPoint(), item->outPoint(), std::vector<SVAudioMarker::Values>());
        } catch (const SVEngineError &) {
            // The old player was dropped before the attempt, so a failure leaves none at all, and
            // the next update tries again. Exceptions of other types pass through to the caller.
            m_sharedAudioPlayer.reset();
        }
    }
    // Volume is no constructor argument, so a new player gets it here as well; a kept player also
    // takes the current points.
    if (m_sharedAudioPlayer) {
        m_sharedAudioPlayer->setVolume(item->volume());
        m_sharedAudioPlayer->setInPoint(item->inPoint());
        m_sharedAudioPlayer->setOutPoint(item->outPoint());
    }
}
