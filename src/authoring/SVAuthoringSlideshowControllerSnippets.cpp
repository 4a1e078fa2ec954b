// Snippet documents: reading one, and turning its slides into copies that belong to this document.

#include "SVAuthoringSlideshowController.h"

#include "SVAuthoringError.h"

#include "animation/SVSlideshowAnimationController.h"
#include "document/SVDocument.h"
#include "document/SVDocumentValues.h"
#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "document/SVTypeIdentifier.h"
#include "effects/SVMaskEffectObject.h"
#include "layers/SVCreditsUpdateBatch.h"
#include "layers/SVTextObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVLocalizedStringParser.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HVLogger.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/NotificationCenter.h"

#include <QFileInfo>

// A failure reaches the completion later, through the main queue, while success calls it directly
// from inside the did-open notification. A caller must therefore not assume that both outcomes
// arrive the same way. An empty completion is allowed: the document is opened all the same and the
// result is dropped.
void SVAuthoringSlideshowController::loadSnippetDocument(const QUrl &url, SnippetCompletion completion)
{
    const auto finish = [completion](const std::shared_ptr<SVDocument> &document, const std::exception_ptr &error) {
        if (completion)
            platform::DispatchQueue::main().async([completion, document, error] { completion(document, error); });
    };
    // The type is looked up only for a local file. An https URL gives no type, just as a file
    // whose type cannot be told, and both end in the unreadableDocument error below.
    const std::optional<QString> type = url.isLocalFile() ? SVTypeIdentifier::forFile(url.toLocalFile()) : std::nullopt;
    if (!type) {
        finish(nullptr, std::make_exception_ptr(
                            SVAuthoringError(SVAuthoringError::Code::unreadableDocument,
                                             QStringLiteral("%1 is no slideshow document.").arg(url.toString()))));
        return;
    }
    std::shared_ptr<SVMacDocument> document;
    // Whatever open() throws is carried to the completion as an exception_ptr, so the caller sees
    // the original error and nothing escapes from this method.
    try {
        document = SVMacDocument::open(url, *type);
    } catch (...) {
        finish(nullptr, std::current_exception());
        return;
    }
    // The token lives in a box that the observer itself empties once the document has opened; until then
    // the observer keeps the document alive.
    auto box = std::make_shared<platform::NotificationCenter::Token>();
    // This raw pointer serves only as the address to filter and compare notifications by. It stays
    // valid because the closure also captures the shared pointer.
    const SVDocument *identity = document.get();
    *box = platform::NotificationCenter::defaultCenter().addObserver(
        SVDocument::didOpenNotification, identity,
        [box, completion, document, identity](const platform::Notification &note) {
            if (note.object != identity)
                return;
            // Both captures are copied to locals before the token goes. Dropping the token may
            // destroy this closure with everything it captured, so after the reset only the locals
            // may be touched.
            const std::shared_ptr<SVDocument> opened = document;
            const SnippetCompletion handler = completion;
            box->reset();
            if (handler)
                handler(opened, nullptr);
        });
}

// The UUID map is cleared once for the batch and not between slides, so the whole batch is copied
// against one map. The result has one copy for each slide, in the same order, and an empty input
// gives an empty vector.
std::vector<std::shared_ptr<SVSlideObject>>
SVAuthoringSlideshowController::deepCopySlideObjects(const std::vector<std::shared_ptr<SVSlideObject>> &slides)
{
    SVModelObject::clearUUIDMap();
    std::vector<std::shared_ptr<SVSlideObject>> copies;
    copies.reserve(slides.size());
    try {
        for (const auto &slide : slides)
            copies.push_back(slide->deepCopyAs<SVSlideObject>());
    } catch (const std::exception &error) {
        // The error is logged and then passed on. The copies made so far die with the local
        // vector, so a caller gets either the full batch or an exception, never a part of it.
        platform::logAuthoring().error(QStringLiteral("ERROR ") + QString::fromUtf8(error.what()));
        throw;
    }
    return copies;
}

namespace {

// The file of a reference brought into the destination document; a reference without location stays.
template <class Get, class Set> void importFile(SVDocument &destination, const Get &get, const Set &set)
{
    // Both a null reference and one without a URL end here before the setter runs, so the object
    // keeps exactly what it had.
    const auto reference = get();
    const std::optional<QUrl> url = reference ? reference->url() : std::nullopt;
    if (!url)
        return;
    set(destination.importMediaFile(*url));
}

} // namespace

// The steps build on each other: copy, refit to the destination's stage, bring in the media files,
// convert the smart group UUIDs, localize the text. The copies are returned and not inserted into
// the destination here; that is left to the caller. Without a destination document the result is
// empty, and an exception from copying or from a media import reaches the caller.
std::vector<std::shared_ptr<SVSlideObject>> SVAuthoringSlideshowController::importSlideObjects(const SVDocument &source,
                                                                                               Options options)
{
    const auto destination = document();
    if (!destination)
        return {};
    // The snippet's slides, copied and refitted, post one credits notification between them.
    const SVCreditsUpdateBatch credits;
    const QString sourceLanguage = source.languageCode();
    const QString userLanguage = SVDocumentValues::preferredLanguageCode();
    std::vector<std::shared_ptr<SVSlideObject>> copies = deepCopySlideObjects(source.slideObjects());
    if (copies.empty())
        return copies;

    // The copies are refitted, not the source: a second import from the same source starts from its own
    // stage size again.
    if (options.contains(Options::adjustTransformsToDestinationStageSize) && source.settings() &&
        destination->settings()) {
        // The animation controller refits a document's slides: it gets a scratch document that holds the
        // copies only.
        // Locked copies are refitted too: their locks are lifted for the refit and put back.
        std::vector<std::pair<std::shared_ptr<SVModelObject>, bool>> locks;
        // All lock states are noted before the first lock is lifted, so lifting one cannot change
        // what is recorded for another. A slide with three layers adds four entries, its own
        // first. Audio objects are not listed here; their locks are handled in the media step.
        for (const auto &slide : copies) {
            locks.emplace_back(slide, slide->locked());
            for (const auto &layer : slide->visualObjects())
                locks.emplace_back(layer, layer->locked());
        }
        for (const auto &[object, locked] : locks)
            object->setLocked(false);
        const auto scratch = std::make_shared<SVDocument>();
        scratch->setSlideObjects(copies);
        // The source's settings come first and the destination's second, while the resize behavior
        // is taken from the source. The scratch document shares the slide pointers with copies, so
        // the refit shows in the objects that are returned.
        animationController()->adjustTransforms(*scratch, source.settings()->values(),
                                                destination->settings()->values(),
                                                source.settings()->values().resizeBehavior, false);
        for (const auto &[object, locked] : locks)
            object->setLocked(locked);
    }

    for (const auto &slide : copies) {
        for (const auto &layer : slide->visualObjects()) {
            // The layer is unlocked for its own reference and its mask's, and the former state is
            // put back on the normal path as well as before a rethrow.
            const bool locked = layer->locked();
            layer->setLocked(false);
            try {
                importFile(
                    *destination, [&] { return layer->workingFileRef(); },
                    [&](const std::shared_ptr<SVMediaFileRef> &ref) { layer->setWorkingFileRef(ref); });
                // A mask has a file reference of its own; without this step it would still point
                // to the file the source used.
                if (const auto mask = layer->effectMask())
                    importFile(
                        *destination, [&] { return mask->fileRef(); },
                        [&](const std::shared_ptr<SVMediaFileRef> &ref) { mask->setFileRef(ref); });
            } catch (...) {
                layer->setLocked(locked);
                throw;
            }
            layer->setLocked(locked);
        }
        // Audio on a slide follows the same pattern of unlocking, importing and relocking, but
        // there is no mask to bring along.
        for (const auto &audio : slide->audioObjects()) {
            const bool locked = audio->locked();
            audio->setLocked(false);
            try {
                importFile(
                    *destination, [&] { return audio->workingFileRef(); },
                    [&](const std::shared_ptr<SVMediaFileRef> &ref) { audio->setWorkingFileRef(ref); });
            } catch (...) {
                audio->setLocked(locked);
                throw;
            }
            audio->setLocked(locked);
        }
    }
    // This runs for every import, whatever the options say.
    convertSmartGroupUUIDs(copies, true);

    if (options.contains(Options::localizeText)) {
        // The codes are compared as plain strings, so "en" and "en-US" count as different
        // languages. The flag does not decide whether text is localized, only whether the rendered
        // PNG is discarded: from "en" to "de" it is, from "en" to "en" this code leaves it.
        const bool sameLanguage = sourceLanguage == userLanguage;
        for (const auto &slide : copies) {
            for (const auto &layer : slide->visualObjects()) {
                const auto text = std::dynamic_pointer_cast<SVTextObject>(layer);
                if (!text || !text->text())
                    continue;
                // Localizing works on a local copy, which then goes back through setText() while
                // the lock is lifted. Layers that are no text objects, or hold no text, were
                // skipped before their lock was touched.
                SVAttributedString copy = *text->text();
                const bool locked = text->locked();
                text->setLocked(false);
                SVLocalizedStringParser::localize(copy);
                text->setText(copy);
                if (!sameLanguage)
                    text->discardRenderedPNG();
                text->setLocked(locked);
            }
        }
    }
    return copies;
}
