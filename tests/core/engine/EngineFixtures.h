#pragma once

#include "document/SVDocument.h"
#include "engine/SVEngine.h"
#include "engine/SVEngineDelegate.h"
#include "engine/SVEngineMediaObject.h"
#include "engine/SVEngineSlideObject.h"
#include "engine/SVEngineVisualObject.h"
#include "engine/SVLayerRendererProtocol.h"
#include "engine/SVStageViewProtocol.h"
#include "engine/SVTime.h"
#include "layers/SVImageObject.h"
#include "platform/foundation/HVLogger.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionType.h"
#include "support/LogCapture.h"
#include "support/RenderCallRecord.h"
#include "support/RendererStubs.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace enginefixtures {

// The mono tone of the media fixtures (440 Hz, amplitude 8000, 8000 Hz), at its frame `frame`, as float.
float toneSample(int64_t frame);
// A mono WAV whose data chunk ends in half a sample: the decoder sees a damaged last packet.
void writeWavWithDamagedEnd(const QString &path, int64_t frames);

// ---- Slideshows built in code ----

using ContinueType = SVSlideObject::Values::ContinueType;

struct SlideSetup {
    double duration = 5.0;
    ContinueType continueType = ContinueType::slideDuration;
    SVTransitionType transition = SVTransitionType::cut;
    double transitionDuration = 0.0;
    // Image layers on the slide, each spanning one slide.
    int layers = 0;
    bool showForegroundLayer = true;
    bool showCameraLayer = true;
};

// A document with a slideshow controller and the slides in order, attached and with checkpoint times.
std::shared_ptr<SVDocument> makeDocument(const std::vector<SlideSetup> &slides, bool loops = false);
// `count` slides of `duration` seconds with a cut.
std::shared_ptr<SVDocument> makeDocument(int count, double duration = 5.0, bool loops = false);
std::shared_ptr<SVImageObject> addImage(const std::shared_ptr<SVDocument> &document, int slideIndex,
                                        qint64 lifetime = 1, const QString &mark = QString());
std::shared_ptr<SVAudioObject> addAudio(const std::shared_ptr<SVDocument> &document, int slideIndex,
                                        SVMediaObject::MediaValues::Tag tag, qint64 lifetime = 1);

// ---- An engine object whose loading the test controls ----

// Image and audio items become these in the fixture engines. The model item's media file identifier says
// how it loads: "manual" stays loading until finishLoading(), "fail" fails, anything else loads at once.
class FixtureMediaObject : public SVEngineMediaObject {
public:
    enum class LoadMode { immediate, manual, fail };

    FixtureMediaObject(const std::shared_ptr<SVMediaObject> &mediaObject, const std::shared_ptr<SVSlideObject> &slide,
                       const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVEngineProtocol> &engine);
    // A bare object (no model item), for the media object's own tests.
    FixtureMediaObject();

    void load() override;
    void unload() override;
    void finishLoading() { setPhase(Phase::loaded); }
    QString debugName() const override { return m_name; }
    void setName(const QString &name) { m_name = name; }

    LoadMode loadMode = LoadMode::immediate;
    // Runs at the end of load(), after the phase has changed: the loader's last moment before the item
    // joins the engine's current media objects.
    std::function<void()> whileLoading;
    int loads = 0;
    int unloads = 0;
    int phaseNotices = 0;

private:
    QString m_name = QStringLiteral("fixture");
};

// A layer renderer that records what it was asked ("pre <name>", "draw <name>") into one shared record.
class RecordingLayerRenderer : public LayerRendererStub {
public:
    RecordingLayerRenderer(QString name, std::shared_ptr<RenderCallRecord> record)
        : m_name(std::move(name)), m_record(std::move(record))
    {
    }
    void preApplyEffects(double, const std::optional<SVTime> &) override { m_record->add("pre " + m_name); }
    void draw(const SVLayerDrawContext &frame) override
    {
        lastOpacity = frame.opacity;
        m_record->add("draw " + m_name);
    }
    void resize(const QSizeF &size) override { lastSize = size; }

    double lastOpacity = -1.0;
    QSizeF lastSize;

private:
    QString m_name;
    std::shared_ptr<RenderCallRecord> m_record;
};

// A visual layer that loads at once and draws through a recording renderer; image items marked
// "layer:<n>" become these, with layer index n.
class FixtureLayer : public SVEngineVisualObject {
public:
    FixtureLayer(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                 const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVEngineProtocol> &engine);
    void load() override { setPhase(Phase::loaded); }
    void unload() override {}
    void createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &) override;
    QString debugName() const override { return m_name; }

    // Shared by every fixture layer, so that one record orders the draws of all.
    static std::shared_ptr<RenderCallRecord> record();

private:
    QString m_name;
};

// An engine of class Base whose image and audio items are fixture objects, loading on the calling thread
// unless `asyncLoading`.
template <class Base> class FixtureEngine : public Base {
public:
    template <class... Args>
    explicit FixtureEngine(bool asyncLoading, Args &&...args) : Base(std::forward<Args>(args)...), m_async(asyncLoading)
    {
    }

    std::shared_ptr<SVEngineMediaObject> createEngineImageObject(const std::shared_ptr<SVImageObject> &object,
                                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                                 const std::shared_ptr<SVDocument> &document) override
    {
        if (object->mediaFileIdentifier().value_or(QString()).startsWith(QLatin1String("layer:")))
            return SVEngineMediaObject::make<FixtureLayer>(
                object, slide, document, std::static_pointer_cast<SVEngineProtocol>(this->shared_from_this()));
        return fixture(object, slide, document);
    }
    std::shared_ptr<SVEngineMediaObject> createEngineAudioObject(const std::shared_ptr<SVAudioObject> &object,
                                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                                 const std::shared_ptr<SVDocument> &document) override
    {
        return fixture(std::static_pointer_cast<SVMediaObject>(object), slide, document);
    }
    void createEngineMediaObjects(SVEngineSlideObject &engineSlide, const std::shared_ptr<SVSlideObject> &slide,
                                  const std::shared_ptr<SVDocument> &document) override
    {
        Base::createEngineMediaObjects(engineSlide, slide, document);
        for (const auto &object : engineSlide.mediaObjects())
            object->setWantsAsyncLoading(m_async);
    }

    // The fixture objects in slide order.
    std::vector<std::shared_ptr<FixtureMediaObject>> fixtures() const
    {
        std::vector<std::shared_ptr<FixtureMediaObject>> all;
        for (const auto &slide : this->slideObjects())
            for (const auto &object : slide->mediaObjects())
                if (auto fixtureObject = std::dynamic_pointer_cast<FixtureMediaObject>(object))
                    all.push_back(fixtureObject);
        return all;
    }

private:
    std::shared_ptr<SVEngineMediaObject> fixture(const std::shared_ptr<SVMediaObject> &object,
                                                 const std::shared_ptr<SVSlideObject> &slide,
                                                 const std::shared_ptr<SVDocument> &document)
    {
        return SVEngineMediaObject::make<FixtureMediaObject>(
            object, slide, document, std::static_pointer_cast<SVEngineProtocol>(this->shared_from_this()));
    }
    bool m_async;
};

// ---- Watching an engine ----

// Records every delegate call as text ("state playing", "willAdvance 1", "didAdvance 1", "progress 1.5",
// "marker").
class RecordingDelegate : public SVEngineDelegate {
public:
    void displayProgress(const std::shared_ptr<SVEngineProtocol> &engine, const SVTime &slideshowTime) override;
    void didChangeState(const std::shared_ptr<SVEngineProtocol> &engine, SVEngineState state) override;
    void willAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex) override;
    void didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex) override;
    void didHandleAudioMarker(const std::shared_ptr<SVEngineProtocol> &engine) override;

    QStringList calls() const;
    // The calls that begin with the prefix.
    QStringList callsStartingWith(const QString &prefix) const;
    void clear();

private:
    void add(const QString &call);
    mutable std::mutex m_mutex;
    QStringList m_calls;
};

using testsupport::LogCapture;

// A stage view without a display that whoever owns it steps by hand: a step sets the render delegate's
// system time and renders, unless the view is paused or has no delegate.
class SteppedView : public SVStageViewProtocol {
public:
    // One frame at the time; false when nothing was rendered.
    virtual bool step(const SVTime &systemTime) = 0;
};

// The stepped view the engines of this test program are driven through, and the renderers they draw
// through: each test program that uses these fixtures gives its own (a stand-in without the stage, or the
// stage's own stepped view and recording renderers).
std::shared_ptr<SteppedView> makeSteppedView();

// A stepped view that drives an engine by hand, a frame at a time, and then runs what the frame left on the
// main queue.
class Driver {
public:
    explicit Driver(const std::shared_ptr<SVEngine> &engine);
    void frame(double seconds);
    // Frames at 60 a second from `from` to `to`, both included.
    void frames(double from, double to);
    const std::shared_ptr<SteppedView> &view() const { return m_view; }

private:
    std::shared_ptr<SVEngine> m_engine;
    std::shared_ptr<SteppedView> m_view;
};

} // namespace enginefixtures
