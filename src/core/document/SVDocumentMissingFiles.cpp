// The derived files a complete package holds besides the media files: the rendered title of every text
// layer, the preview of every slide and the thumbnail of every layer. The full save counts what is missing
// to size its progress, then makes it good.

#include "SVDocument.h"

#include "SVCacheFileRef.h"
#include "SVMediaFileRef.h"
#include "SVProgress.h"

#include "layers/SVTextObject.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVPreviewStageView.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileFacts.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/foundation/ThreadSplit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <functional>
#include <future>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Runs each(index) for every index below `count`, side by side over the usable cores.
template <typename Each> void eachOverCores(std::size_t count, const Each &each)
{
    platform::splitOverThreads(int(count), platform::usableCores(), [&each](int first, int last) {
        for (int index = first; index < last; ++index)
            each(std::size_t(index));
    });
}

bool isMissingTextFile(const SVTextObject &text)
{
    const std::shared_ptr<SVMediaFileRef> &fileRef = text.workingFileRef();
    const std::optional<QUrl> url = fileRef ? fileRef->url() : std::nullopt;
    return !url || !platform::FileFacts::exists(*url);
}

std::vector<std::shared_ptr<SVTextObject>> missingTextObjects(const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    std::vector<std::shared_ptr<SVTextObject>> missing;
    for (const std::shared_ptr<SVSlideObject> &slide : slides) {
        for (const std::shared_ptr<SVVisualObject> &layer : slide->visualObjects()) {
            if (auto text = std::dynamic_pointer_cast<SVTextObject>(layer); text && isMissingTextFile(*text))
                missing.push_back(std::move(text));
        }
    }
    return missing;
}

bool isMissingPreview(const SVSlideObject &slide)
{
    // An image that is not in memory counts as missing even when its file exists.
    return !slide.isPreviewImageLoaded() || !slide.previewFileRef();
}

bool isMissingThumbnail(const SVVisualObject &layer)
{
    return !layer.isThumbnailImageLoaded() || !layer.thumbnailFileRef();
}

} // namespace

qsizetype SVDocument::countMissingTextObjectFiles() const
{
    return qsizetype(missingTextObjects(m_slideObjects).size());
}

qsizetype SVDocument::countMissingCacheFiles() const
{
    qsizetype count = 0;
    for (const std::shared_ptr<SVSlideObject> &slide : m_slideObjects) {
        if (isMissingPreview(*slide))
            ++count;
        for (const std::shared_ptr<SVVisualObject> &layer : slide->visualObjects()) {
            if (layer && isMissingThumbnail(*layer))
                ++count;
        }
    }
    return count;
}

qsizetype SVDocument::renderMissingTextObjectFiles()
{
    const std::vector<std::shared_ptr<SVTextObject>> missing = missingTextObjects(m_slideObjects);
    const std::shared_ptr<SVProgress> progress = SVProgress::make(qint64(missing.size()));
    qint64 rendered = 0;
    for (const std::shared_ptr<SVTextObject> &text : missing) {
        text->render(false);
        progress->setCompletedUnitCount(++rendered);
    }
    // The layers write their files on the serial queue and record them on the main queue; the files must
    // be in place, and named by the layers, before the media files are placed and the property list is
    // written.
    if (!missing.empty())
        waitForQueuedFileWork();
    return qsizetype(missing.size());
}

void SVDocument::renderMissingPreviewsAndThumbnails()
{
    const qint64 total = countMissingCacheFiles();
    const std::shared_ptr<SVProgress> progress = SVProgress::make(total);
    progress->setCompletedUnitCount(0);
    qint64 completed = 0;
    const std::shared_ptr<SVPreviewStageView> stageView = SVSlideObject::previewStageView();
    bool wroteFiles = false;
    // A missing thumbnail whose cache file is there (every thumbnail, the first time a show is saved after it
    // was opened) needs nothing from the save: the package needs its file, which is linked into it next, not
    // its image, which the layer reads once it is shown. Which files are there is asked side by side first;
    // only the others are made here. The layers are held meanwhile, so that no other layer takes their place.
    struct Missing {
        std::shared_ptr<SVVisualObject> layer;
        std::shared_ptr<SVCacheFileRef> fileRef;
        bool onFile = false;
    };
    std::vector<Missing> missing;
    for (const std::shared_ptr<SVSlideObject> &slide : m_slideObjects) {
        for (const std::shared_ptr<SVVisualObject> &layer : slide->visualObjects()) {
            if (layer && isMissingThumbnail(*layer))
                missing.push_back({layer, layer->thumbnailFileRef(), false});
        }
    }
    eachOverCores(missing.size(), [&missing](std::size_t index) {
        const std::optional<QUrl> url = missing[index].fileRef ? missing[index].fileRef->url() : std::nullopt;
        missing[index].onFile = url && platform::FileFacts::exists(*url);
    });
    std::unordered_map<const SVVisualObject *, const Missing *> missingFor;
    missingFor.reserve(missing.size());
    for (const Missing &entry : missing)
        missingFor.emplace(entry.layer.get(), &entry);
    // The new thumbnails' cache files are written side by side too, a batch at a time (encoding them costs
    // more than rendering them), while the renders of the next batch go on on this thread. The saves, which
    // hold their layers, are made and dropped here.
    std::vector<std::function<void()>> saves;
    std::vector<std::function<void()>> writing;
    std::future<void> written;
    const auto waitForWrites = [&written] {
        if (written.valid())
            written.get();
    };
    const auto writeSaves = [&] {
        waitForWrites();
        writing.clear();
        std::swap(writing, saves);
        if (!writing.empty()) {
            written = std::async(std::launch::async, [&writing] {
                eachOverCores(writing.size(), [&writing](std::size_t index) { writing[index](); });
            });
        }
    };
    constexpr std::size_t savesABatch = 256;
    for (const std::shared_ptr<SVSlideObject> &slide : m_slideObjects) {
        if (stageView && isMissingPreview(*slide)) {
            // One slide after the other on the one shared view, at half the slide's duration.
            const std::optional<QImage> image = renderSlideImage(slide, 0.5, stageView);
            const std::optional<QUrl> location = slide->defaultPreviewURL();
            if (const std::shared_ptr<SVCacheFileRef> fileRef = location ? SVCacheFileRef::make(*location) : nullptr) {
                slide->savePreview(image, fileRef);
                progress->setCompletedUnitCount(++completed);
                wroteFiles = wroteFiles || image.has_value();
            }
            // Observers of the preview hear of it on the main thread.
            SVSlideObject::storePreviewImageOnMainQueue(slide, image);
        }
        for (const std::shared_ptr<SVVisualObject> &layer : slide->visualObjects()) {
            if (!layer || !isMissingThumbnail(*layer))
                continue;
            // Its file is there, and the same as when it was asked for: nothing to make.
            const auto found = missingFor.find(layer.get());
            if (found != missingFor.end() && found->second->onFile &&
                found->second->fileRef == layer->thumbnailFileRef()) {
                progress->setCompletedUnitCount(++completed);
                continue;
            }
            // The layer's own render, which also keeps the image in memory for the next save to find.
            const bool saved = layer->renderThumbnailFileHere(layer->thumbnailFileReader()(), &saves);
            if (saves.size() >= savesABatch)
                writeSaves();
            progress->setCompletedUnitCount(++completed);
            wroteFiles = wroteFiles || saved;
        }
    }
    writeSaves();
    waitForWrites();
    // The files are written; their references are recorded on the main queue, which the property list
    // written next must see.
    if (wroteFiles)
        waitForQueuedFileWork();
    progress->setCompletedUnitCount(total);
}

void SVDocument::updateAllSlidePreviews()
{
    for (const std::shared_ptr<SVSlideObject> &slide : m_slideObjects) {
        if (slide)
            slide->update({SVModelObject::UpdateOptions::previewImage, SVModelObject::UpdateOptions::previewFile});
    }
}

double SVDocument::duration()
{
    updateCheckpointTimesIfNeeded();
    const SVCheckpointTimes times = checkpointTimes();
    return times.empty() ? 0.0 : times.back().time;
}

void SVDocument::waitForQueuedFileWork(std::chrono::milliseconds limit)
{
    if (platform::DispatchQueue::isMainThread()) {
        // What the main queue holds must run while we wait, also when the wait is itself work of the main
        // queue (a save is): the serial queue's work is waited for, then the main queue's is run here.
        auto reached = std::make_shared<std::promise<void>>();
        std::future<void> result = reached->get_future();
        platform::SharedQueues::serial().async([reached] { reached->set_value(); });
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
               std::chrono::steady_clock::now() < deadline) {
            platform::DispatchQueue::main().runPending();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        platform::DispatchQueue::main().runPending();
        return;
    }
    auto reached = std::make_shared<std::promise<void>>();
    std::future<void> result = reached->get_future();
    platform::SharedQueues::serial().async(
        [reached] { platform::DispatchQueue::main().async([reached] { reached->set_value(); }); });
    result.wait_for(limit);
}
