/*
 * Builds what the engine tests run on: slideshow documents made in code, sound files, media
 * objects with controllable loading, and frames stepped by hand. A mark given to addImage is
 * stored as the media file identifier, and the fixture objects read it back when they are
 * constructed, so it has to be set before the engine creates its objects. Driver ties an engine to
 * a stepped view and runs the main queue after each frame. What happened is then read as text,
 * from RecordingDelegate for engine notices and from one shared record for rendering.
 */
#include "EngineFixtures.h"

#include "document/SVMacDocument.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVTransitionObject.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace enginefixtures {

namespace {

// The header is 44 bytes. The RIFF size leaves out its own first 8 bytes, hence 36 plus the data.
// The factors of 2 are the two bytes of a 16-bit sample: 8000 Hz mono gives 16000 bytes a second
// and 2 bytes a frame.
QByteArray wavHeader(int sampleRate, int channels, uint32_t dataBytes)
{
    QByteArray header;
    const auto put32 = [&header](uint32_t value) {
        const uint32_t little = qToLittleEndian(value);
        header.append(reinterpret_cast<const char *>(&little), 4);
    };
    const auto put16 = [&header](uint16_t value) {
        const uint16_t little = qToLittleEndian(value);
        header.append(reinterpret_cast<const char *>(&little), 2);
    };
    header.append("RIFF");
    put32(36 + dataBytes);
    header.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(uint16_t(channels));
    put32(uint32_t(sampleRate));
    put32(uint32_t(sampleRate * channels * 2));
    put16(uint16_t(channels * 2));
    put16(16);
    header.append("data");
    put32(dataBytes);
    return header;
}

} // namespace

// The cast to int16_t cuts toward zero before scaling, so the result equals what a 16-bit file can
// hold. Frame 5 gives 7901.5, stored as 7901, which becomes about 0.2411.
float toneSample(int64_t frame)
{
    const double t = static_cast<double>(frame) / 8000.0;
    return static_cast<float>(static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * t))) / 32768.0f;
}

// The length is rounded up past the requested frames: 8000 frames are 16000 bytes, which become 4
// packets and one byte, 16385 in all.
void writeWavWithDamagedEnd(const QString &path, int64_t frames)
{
    // The demuxer reads 4096-byte packets, so 4096·k + 1 bytes of data leave a last packet of one byte.
    const int64_t bytes = ((frames * 2) / 4096 + 1) * 4096 + 1;
    QByteArray data(int(bytes), '\0');
    // The bound keeps the two-byte copy inside the buffer, so the odd last byte stays zero. With
    // 16385 bytes the last sample starts at 16382.
    for (int64_t i = 0; i + 1 < bytes; i += 2) {
        const int16_t value = qToLittleEndian(int16_t(8000.0 * std::sin(2.0 * M_PI * 440.0 * double(i / 2) / 8000.0)));
        std::memcpy(data.data() + i, &value, 2);
    }
    QFile file(path);
    // A fatal assertion returns from this function only; the calling test runs on unless it checks
    // for the failure itself.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(wavHeader(8000, 1, uint32_t(bytes)) + data);
}

// ---- Slideshows ----

std::shared_ptr<SVDocument> makeDocument(const std::vector<SlideSetup> &setups, bool loops)
{
    const auto document = SVMacDocument::create();
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    for (const SlideSetup &setup : setups) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(setup.transition, setup.transitionDuration));
        slide->setDuration(setup.duration);
        slide->setContinueType(setup.continueType);
        slide->setShowForegroundLayer(setup.showForegroundLayer);
        slide->setShowCameraLayer(setup.showCameraLayer);
        slides.push_back(slide);
    }
    document->setSlideObjects(slides);
    document->settings()->setLoops(loops);
    document->attachModelAfterReading();
    // Layers come after setSlideObjects because addImage finds its slide through the document, by
    // index.
    for (size_t i = 0; i < setups.size(); ++i) {
        for (int layer = 0; layer < setups[i].layers; ++layer)
            addImage(document, static_cast<int>(i));
    }
    return document;
}

std::shared_ptr<SVDocument> makeDocument(int count, double duration, bool loops)
{
    // The count must not be negative, since size_t would turn it into a huge length.
    SlideSetup setup;
    setup.duration = duration;
    return makeDocument(std::vector<SlideSetup>(size_t(count), setup), loops);
}

std::shared_ptr<SVImageObject> addImage(const std::shared_ptr<SVDocument> &document, int slideIndex, qint64 lifetime,
                                        const QString &mark)
{
    const auto &slide = document->slideObjects().at(size_t(slideIndex));
    auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    image->setLifetime(lifetime);
    // Without a mark the identifier stays unset, which the fixture object reads as an empty mark
    // and so loads at once.
    if (!mark.isEmpty())
        image->setMediaFileIdentifier(mark);
    // The list is copied, extended and set again, so the new image is last among the slide's
    // layers.
    auto layers = slide->visualObjects();
    layers.push_back(image);
    slide->setVisualObjects(layers);
    return image;
}

std::shared_ptr<SVAudioObject> addAudio(const std::shared_ptr<SVDocument> &document, int slideIndex,
                                        SVMediaObject::MediaValues::Tag tag, qint64 lifetime)
{
    const auto &slide = document->slideObjects().at(size_t(slideIndex));
    auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    audio->setLifetime(lifetime);
    audio->setTag(static_cast<qint64>(tag));
    auto items = slide->audioObjects();
    items.push_back(audio);
    slide->setAudioObjects(items);
    return audio;
}

// ---- Fixture media objects ----

FixtureMediaObject::FixtureMediaObject(const std::shared_ptr<SVMediaObject> &mediaObject,
                                       const std::shared_ptr<SVSlideObject> &slide,
                                       const std::shared_ptr<SVDocument> &document,
                                       const std::shared_ptr<SVEngineProtocol> &engine)
    : SVEngineMediaObject(mediaObject, slide, document, engine)
{
    const QString mark = mediaObject->mediaFileIdentifier().value_or(QString());
    if (mark == QLatin1String("manual"))
        loadMode = LoadMode::manual;
    else if (mark == QLatin1String("fail"))
        loadMode = LoadMode::fail;
    // The name carries only the slide index, so two items on one slide share it until setName()
    // tells them apart.
    m_name = QStringLiteral("item@%1").arg(incomingSlideIndex());
}

FixtureMediaObject::FixtureMediaObject() = default;

void FixtureMediaObject::load()
{
    ++loads;
    if (loadMode == LoadMode::immediate)
        setPhase(Phase::loaded);
    else if (loadMode == LoadMode::fail)
        loadDidFail(QStringLiteral("the medium cannot be read"));
    // The hook runs in every load mode. With manual, the phase is still the one from before
    // finishLoading().
    if (whileLoading)
        whileLoading();
}

void FixtureMediaObject::unload()
{
    ++unloads;
}

FixtureLayer::FixtureLayer(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
                           const std::shared_ptr<SVDocument> &document, const std::shared_ptr<SVEngineProtocol> &engine)
    : SVEngineVisualObject(layer, slide, document, engine)
{
    const QString mark = layer->mediaFileIdentifier().value_or(QString());
    // Takes the text after the first colon: "layer:2" gives 2, and text that is no number gives 0.
    setLayerIndex(mark.section(QLatin1Char(':'), 1).toInt());
    m_name = QStringLiteral("L%1@%2").arg(layerIndex()).arg(incomingSlideIndex());
}

void FixtureLayer::createLayerRenderer(const std::shared_ptr<SVStageViewProtocol> &)
{
    setLayerRenderers({std::make_shared<RecordingLayerRenderer>(m_name, record())});
}

std::shared_ptr<RenderCallRecord> FixtureLayer::record()
{
    // Created on first use and kept until the program ends, so entries from one engine are still
    // there for the next in the same process.
    static const auto shared = std::make_shared<RenderCallRecord>();
    return shared;
}

// ---- Delegate ----

void RecordingDelegate::add(const QString &call)
{
    std::lock_guard lock(m_mutex);
    m_calls.append(call);
}

void RecordingDelegate::displayProgress(const std::shared_ptr<SVEngineProtocol> &, const SVTime &slideshowTime)
{
    // The default format keeps six significant digits: 1/60 s reads "progress 0.0166667".
    add(QStringLiteral("progress ") + QString::number(slideshowTime.seconds()));
}

void RecordingDelegate::didChangeState(const std::shared_ptr<SVEngineProtocol> &, SVEngineState state)
{
    add(QStringLiteral("state ") + toString(state));
}

void RecordingDelegate::willAdvance(const std::shared_ptr<SVEngineProtocol> &, int slideIndex)
{
    add(QStringLiteral("willAdvance ") + QString::number(slideIndex));
}

void RecordingDelegate::didAdvance(const std::shared_ptr<SVEngineProtocol> &, int slideIndex)
{
    add(QStringLiteral("didAdvance ") + QString::number(slideIndex));
}

void RecordingDelegate::didHandleAudioMarker(const std::shared_ptr<SVEngineProtocol> &)
{
    add(QStringLiteral("marker"));
}

QStringList RecordingDelegate::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// Works on the copy from calls() and takes no lock itself, as the mutex is not recursive. The
// match is on text alone: "willAdvance 1" also finds "willAdvance 12".
QStringList RecordingDelegate::callsStartingWith(const QString &prefix) const
{
    QStringList matching;
    for (const QString &call : calls())
        if (call.startsWith(prefix))
            matching.append(call);
    return matching;
}

void RecordingDelegate::clear()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

// ---- Driver ----

Driver::Driver(const std::shared_ptr<SVEngine> &engine) : m_engine(engine), m_view(makeSteppedView())
{
    m_engine->setStageView(m_view);
    m_view->setRenderDelegate(std::static_pointer_cast<SVEngineRenderProtocol>(m_engine));
}

// The time is the system time, not the slideshow time: a show whose first frame is at 10.0 stands
// at 0.5 in the frame at 10.5.
void Driver::frame(double seconds)
{
    m_view->step(SVTime::fromSeconds(seconds));
    testsupport::drainMainQueue();
}

void Driver::frames(double from, double to)
{
    // Both ends are rounded to whole frame numbers, and each time is made from its number, so no
    // error adds up. From 12.0 to 16.5 runs 720 to 990, 271 frames; an end before the start runs
    // none.
    const auto first = static_cast<int64_t>(std::llround(from * 60.0));
    const auto last = static_cast<int64_t>(std::llround(to * 60.0));
    for (int64_t i = first; i <= last; ++i) {
        m_view->step(SVTime(i, 60));
        testsupport::drainMainQueue();
    }
}

} // namespace enginefixtures
