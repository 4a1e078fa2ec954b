#pragma once

#include "engine/SVEngineState.h"
#include "engine/SVTime.h"

#include <QString>
#include <algorithm>
#include <memory>
#include <optional>

class SVEngineProtocol;
class SVMacAuthoringDocument;

// The server of the remote-control pages. Its least form serves nothing: it is never running, and
// playback reports reach it only while it runs.
class SVRemoteWebServer {
public:
    static SVRemoteWebServer &shared();

    std::shared_ptr<SVMacAuthoringDocument> currentDocument() const { return m_currentDocument.lock(); }
    void setCurrentDocument(const std::shared_ptr<SVMacAuthoringDocument> &document) { m_currentDocument = document; }
    bool isRunning() const { return false; }

    void displayProgress(const std::shared_ptr<SVEngineProtocol> &, const SVTime &) {}
    void didChangeState(const std::shared_ptr<SVEngineProtocol> &, SVEngineState) {}
    void didAdvance(const std::shared_ptr<SVEngineProtocol> &, int) {}
    // The slide the authoring playhead stands on, for the pages to show; the last one told is kept.
    void setSlideIndex(qint64 index) { m_slideIndex = index; }
    std::optional<qint64> slideIndex() const { return m_slideIndex; }

    // The master volume (0 … 1) as the whole percentage the pages' slider shows; none for a volume that is
    // not finite.
    static std::optional<int> masterVolumePercentage(double volume);
    // Sends the slider's new value to the connected pages (none are connected).
    void updateMasterVolumeSlider(double volume);

private:
    SVRemoteWebServer() = default;
    std::weak_ptr<SVMacAuthoringDocument> m_currentDocument;
    std::optional<qint64> m_slideIndex;
};
