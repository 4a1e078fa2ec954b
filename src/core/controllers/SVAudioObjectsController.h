#pragma once

#include "SVMediaObjectsController.h"

#include <memory>
#include <optional>

class SVAudioPlayer;

// The selection controller of audio items. While exactly one audio item is selected it keeps a preview
// player for that item's file.
class SVAudioObjectsController : public SVMediaObjectsController {
public:
    explicit SVAudioObjectsController(std::shared_ptr<platform::UndoManager> undoManager);
    ~SVAudioObjectsController() override;

    static const QStringList &observedKeyPaths();

    std::optional<double> uniqueDuration() const { return uniqueValue<double>(QStringLiteral("duration")); }

    const std::shared_ptr<SVAudioPlayer> &sharedAudioPlayer() const { return m_sharedAudioPlayer; }
    void setSharedAudioPlayer(std::shared_ptr<SVAudioPlayer> player) { m_sharedAudioPlayer = std::move(player); }
    // Brings the player in line with the selection: a player for the one selected item's file with its
    // volume and points, else none (the previous one stopped).
    void updateSharedAudioPlayer();

private:
    void dropSharedAudioPlayer();

    std::shared_ptr<SVAudioPlayer> m_sharedAudioPlayer;
};
