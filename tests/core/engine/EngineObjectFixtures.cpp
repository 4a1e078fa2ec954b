/*
 * Builds the small world in which single engine objects are tested: an engine stepped by hand,
 * documents with linked slides, layers with files, and a measure for the gain in mixed audio. A
 * test usually makes the engine or a show first, places its layers, and then steps an object with
 * frame. The engine does not advance slides by itself; its state and indices are public fields
 * that a test sets.
 */
#include "EngineObjectFixtures.h"

#include "EngineFixtures.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngineMediaObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HVDoubleLinkedListElement.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

namespace engineobjectfixtures {

SVTransitionObject::Values FakeEngine::cut()
{
    return transition(SVTransitionType::cut, 0.0);
}

SVTransitionObject::Values FakeEngine::transition(SVTransitionType type, double seconds)
{
    SVTransitionObject::Values values;
    values.type = type;
    values.duration = seconds;
    return values;
}

// Builds one slide more than there are durations, the closing slide with a duration of 0.
// Durations {2, 3} give checkpoints 0, 2 and 5 s and a count() of 2, which leaves the closing
// slide out. The same transition is given to each slide.
std::shared_ptr<FakeEngine> FakeEngine::make(const std::vector<double> &slideDurations,
                                             const SVTransitionObject::Values &transition)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->settings.width = 1920;
    engine->settings.height = 1080;
    // loadQueue() dereferences this pointer, so an engine created without make has no queue to
    // hand out.
    engine->queue = platform::DispatchQueue::create(QStringLiteral("EngineObjectFixtures.loadQueue"));
    double checkpoint = 0.0;
    for (std::size_t i = 0; i <= slideDurations.size(); ++i) {
        SVSlideObject::Values values;
        values.duration = i < slideDurations.size() ? slideDurations[i] : 0.0;
        auto slide =
            std::make_shared<SVEngineSlideObject>(values, std::nullopt, transition, SVSlideEffectValues{}, engine);
        slide->setIndex(static_cast<int>(i));
        // The checkpoint is the sum of the durations before this slide, so its own duration is
        // added afterwards.
        slide->setCheckpointTime(SVTime::fromSeconds(checkpoint));
        slide->setDuration(values.duration);
        checkpoint += values.duration;
        engine->slides.push_back(slide);
    }
    return engine;
}

// Takes effect at once, unlike the engine of the media object tests, whose set changes at the
// start of a frame.
void FakeEngine::addCurrentMediaObject(const std::shared_ptr<SVEngineMediaObject> &object)
{
    current.insert(object);
}

void FakeEngine::removeCurrentMediaObject(const std::shared_ptr<SVEngineMediaObject> &object)
{
    current.erase(object);
}

// The clocks and the ducking factor are set before the object is stepped, so that whatever it asks
// the engine during the frame belongs to this frame. The object need not be among the current
// ones.
void FakeEngine::frame(const std::shared_ptr<SVEngineMediaObject> &object, double seconds)
{
    systemTime = SVTime::fromSeconds(seconds);
    slideshowTime = systemTime;
    setCurrentDuckingFactor(slideshowTime);
    object->provideProcessingTime(systemTime, slideshowTime);
}

// Needs a count of at least 1, because the numbering starts from the front slide.
Show::Show(int count, double slideDuration, bool animated) : document(std::make_shared<SVDocument>())
{
    for (int i = 0; i < count; ++i) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setDocument(document);
        slide->setParent(document);
        SVSlideObject::Values values = slide->values();
        values.duration = slideDuration;
        values.animated = animated;
        values.continueType = SVSlideObject::Values::ContinueType::slideDuration;
        slide->setValues(values);
        document->slideObjects().push_back(slide);
        slides.push_back(slide);
    }
    // The list is linked once all slides are in it, and before the index is set, which is done on
    // the first slide alone.
    generateLinkedList(document->slideObjects());
    document->slideObjects().front()->updateCachedIndex(0);
}

std::vector<std::shared_ptr<SVTransform>> keyframes(const SVTransform::Values &start, const SVTransform::Values &finish)
{
    return {std::make_shared<SVTransform>(start), std::make_shared<SVTransform>(finish)};
}

std::shared_ptr<SVEnvelope> envelope(const std::vector<double> &coordinates)
{
    SVEnvelope::PointList points;
    // Coordinates are taken in pairs, and a last one without a partner is dropped: {0, 0, 10, 1}
    // gives two points, {0, 0, 5} gives one.
    for (std::size_t i = 0; i + 1 < coordinates.size(); i += 2)
        points.push_back(std::make_shared<SVPoint>(coordinates[i], coordinates[i + 1]));
    return SVModelObject::make<SVEnvelope>(points);
}

void place(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
           const QString &path, int layerIndex)
{
    // Starts from the layer's present values, so that those not set here are kept. An empty path
    // leaves the layer without a file.
    SVMediaObject::MediaValues values = layer->mediaValues();
    values.workingFileRef = path.isEmpty() ? nullptr : SVMediaFileRef::make(QUrl::fromLocalFile(path));
    values.lifetime = 1;
    layer->setMediaValues(values);
    slide->insertObjectInVisualObjects(layer, layerIndex);
}

// Fits the block to the tone by least squares: if each sample is g times the tone, the sum of g *
// tone * tone divided by the sum of tone * tone is g. The block holds one sample per frame. With
// firstFrame 1000, 512 samples and a count of 80, frames 1432 to 1511 are compared. The count must
// be at least 1 and no larger than the block, or there is nothing to divide by.
double gainAtEnd(const std::vector<float> &block, int64_t firstFrame, size_t count)
{
    double product = 0.0;
    double energy = 0.0;
    for (size_t i = block.size() - count; i < block.size(); ++i) {
        const double tone = enginefixtures::toneSample(firstFrame + int64_t(i));
        product += block[i] * tone;
        energy += tone * tone;
    }
    return product / energy;
}

void writePicture(const QString &path, int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(colour));
    image.save(path, "PNG");
}

void writeTruncatedCopy(const QString &source, const QString &destination, qint64 bytes)
{
    QFile in(source);
    QFile out(destination);
    // The source is opened first, so one that cannot be read leaves the destination untouched. A
    // source shorter than the given bytes is copied whole.
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        out.write(in.read(bytes));
}

} // namespace engineobjectfixtures
