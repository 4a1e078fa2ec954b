/*
 * Carries out cut, copy, paste, paste on top and delete for the storyboard's selected slides,
 * layers and audio items. Copying turns the selection into pasteboard items that record the index
 * of each item's slide and the playhead. Pasting goes the other way: the clipboard is parsed, its
 * items are decoded into model objects, their media is imported into this document, and what is
 * left goes into the show in one undo group. Import comes before insertion, so an object whose
 * media cannot be brought in stays out of the show. Refusals and missing files are gathered along
 * the way and told once at the end. The object holds just a document and a shared environment, so
 * it can be copied into deferred work.
 */
#include "SVStoryboardEditCommands.h"

#include "pane/SVMacAuthoringDocument.h"
#include "pane/SVMacDocumentViewController.h"
#include "pasteboard/SVPasteboardMedia.h"
#include "pasteboard/SVPasteboardTypes.h"
#include "pasteboard/SVVisualObjectFamily.h"

#include "SVSlideshowSelectionController.h"

#include "controllers/SVAudioObjectsController.h"
#include "controllers/SVSlideObjectsController.h"
#include "controllers/SVVisualObjectsController.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileStorage.h"
#include "engine/SVAudioWaveformBufferCache.h"
#include "layers/SVVisualObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/widgets/HVProgressWindowController.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <algorithm>
#include <chrono>

namespace {

const QString table = QStringLiteral("SVMacStoryboardViewController");

QString text(const QString &key, const QString &english = QString())
{
    return platform::localized(key, table, QStringLiteral("-custom"), QString(), english);
}

// Gives null when the running application is not a QGuiApplication, as in a console process,
// because QGuiApplication::clipboard() needs one. Callers test for null and then go on without a
// clipboard.
QClipboard *systemClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// The returned contents belong to the clipboard and may be replaced whenever its owner changes, so
// callers use the pointer at once and do not keep it.
const QMimeData *clipboardContents()
{
    const QClipboard *clipboard = systemClipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

// The clipboard holds something under one of the program's item formats.
bool holdsProgramTypes(const QMimeData &contents)
{
    if (contents.hasFormat(SVPasteboardType::itemList))
        return true;
    // The integer formats count here as well, unlike in canPaste(): even an item with just an
    // index left shows that the clipboard came from this program, which is enough to report it as
    // unreadable.
    const auto present = [&contents](const QString &type) { return contents.hasFormat(type); };
    return std::any_of(SVPasteboardType::dataTypes.begin(), SVPasteboardType::dataTypes.end(), present) ||
           std::any_of(SVPasteboardType::integerTypes.begin(), SVPasteboardType::integerTypes.end(), present);
}

// Tests whether data is present, not whether it decodes, so a true answer can still lead to a
// refusal when the paste reads the item.
bool offersAny(const SVPasteboardItem &item, std::initializer_list<QString> types)
{
    return std::any_of(types.begin(), types.end(), [&item](const QString &type) { return bool(item.data(type)); });
}

// Every value of a stored form, containers included.
qint64 valueCount(const platform::PlistValue &value)
{
    // The value itself counts as one, and a dictionary entry adds one for its key on top of its
    // value. A dictionary holding a single array of two numbers comes to 1 + 1 + 3 = 5.
    qint64 count = 1;
    if (const platform::PlistArray *array = value.arrayIf())
        for (const platform::PlistValue &element : *array)
            count += valueCount(element);
    if (const platform::PlistDictionary *dictionary = value.dictionaryIf())
        for (const auto &entry : *dictionary)
            count += 1 + valueCount(entry.second);
    return count;
}

// Matches by identity of the object, not by equal content, so another audio item with the same
// settings stays in the list.
template <class T> void removeAll(std::vector<std::shared_ptr<T>> &list, const std::vector<std::shared_ptr<T>> &gone)
{
    std::erase_if(list, [&gone](const std::shared_ptr<T> &object) {
        return std::find(gone.begin(), gone.end(), object) != gone.end();
    });
}

} // namespace

// The environment is shared and constant, so copies of this object, such as the one a delayed
// deletion holds, use the same callbacks without copying them.
SVStoryboardEditCommands::SVStoryboardEditCommands(std::shared_ptr<SVDocument> document, Environment environment)
    : m_document(std::move(document)), m_environment(std::make_shared<const Environment>(std::move(environment)))
{
}

// Fills in the window and the problem reporter only. The other callbacks are tested before each
// use, so an environment without them still works: no waveform is cached and no layout change is
// announced.
SVStoryboardEditCommands::Environment SVStoryboardEditCommands::environmentOf(const SVMacDocumentViewController &pane)
{
    Environment environment;
    environment.window = pane.context().window;
    // The closure keeps its own copies of the reporter and the window and does not refer to the
    // pane. A reporter that returns true has dealt with the message, and no box is shown.
    environment.tellProblem = [report = pane.context().reportCommandProblem,
                               window = environment.window](const QString &message) {
        if (report && report(message))
            return;
        // Not waited for: the paste has done what it could.
        auto *box = new QMessageBox(QMessageBox::Information, QString(), message, QMessageBox::Ok, window.data());
        // The box is opened without waiting, so no caller is left to free it; it deletes itself on
        // closing. With no window it has no sheet to attach to and blocks the whole application
        // instead.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        box->open();
    };
    return environment;
}

// The handlers hold the function that finds the commands, not a commands object, so each check and
// each action works on whatever document is current at that moment. When the function answers
// nothing, the item is disabled and its action does nothing.
HVMenuItemHandlers
SVStoryboardEditCommands::menuItemHandlers(std::function<std::optional<SVStoryboardEditCommands>()> commands)
{
    using Commands = SVStoryboardEditCommands;
    const auto handler = [commands](const char *identifier, std::function<bool(const Commands &)> enabled,
                                    std::function<void(Commands &)> action) {
        HVMenuItemHandler entry;
        entry.identifier = QString::fromLatin1(identifier);
        entry.isEnabled = [commands, enabled](QAction &) {
            const std::optional<Commands> current = commands();
            return current && enabled(*current);
        };
        entry.action = [commands, action](QAction &) {
            // Asked again here and not remembered from the enabling check, since the current
            // document can change between the two.
            if (std::optional<Commands> current = commands())
                action(*current);
        };
        return entry;
    };
    return {
        handler(
            "edit.cut", [](const Commands &edit) { return edit.canCut(); }, [](Commands &edit) { edit.cut(); }),
        handler(
            "edit.copy", [](const Commands &edit) { return edit.canCopy(); }, [](Commands &edit) { edit.copy(); }),
        handler(
            "edit.paste", [](const Commands &) { return canPaste(); }, [](Commands &edit) { edit.paste(); }),
        handler(
            "edit.paste-on-top", [](const Commands &edit) { return edit.canPasteOnTop(); },
            [](Commands &edit) { edit.pasteOnTop(); }),
        handler(
            "edit.delete", [](const Commands &edit) { return edit.canDelete(); },
            [](Commands &edit) { edit.remove(); }),
    };
}

std::shared_ptr<SVAuthoringSlideshowController> SVStoryboardEditCommands::controller() const
{
    return m_document ? authoringSlideshowController(m_document) : nullptr;
}

// The highest slide index accepted from a clipboard, derived from how many values a property list
// may hold. If a blank slide encoded to 40 values and the limit were 1,000,000, the answer would
// be 25,000. The slide is encoded once, on the first call, and the result is kept for the life of
// the process.
qint64 SVStoryboardEditCommands::largestSlideIndex()
{
    static const qint64 largest = [] {
        const auto blank = SVModelObject::make<SVSlideObject>();
        const qint64 values = valueCount(platform::StructuredEncoder::encodeToValue(
            *blank, SVModelObject::codingUserInfo(SVModelObject::CodingPurpose::fileIO)));
        return platform::PropertyList::defaultLimits.maximumValueCount / std::max<qint64>(values, 1);
    }();
    return largest;
}

// ---- Enabling ----

bool SVStoryboardEditCommands::hasSelectedObjects() const
{
    const auto controller = this->controller();
    return controller && (controller->slideObjectsController()->hasSelection() ||
                          controller->visualObjectsController()->hasSelection() ||
                          controller->audioObjectsController()->hasSelection());
}

bool SVStoryboardEditCommands::canPaste()
{
    // Looking is enough here: the paste reads the items and tells what it cannot take.
    const QMimeData *contents = clipboardContents();
    if (!contents)
        return false;
    if (contents->hasFormat(SVPasteboardType::itemList))
        return true;
    return std::any_of(SVPasteboardType::dataTypes.begin(), SVPasteboardType::dataTypes.end(),
                       [contents](const QString &type) { return contents->hasFormat(type); });
}

// Needs a slide at the playhead to receive the layers. Unlike canPaste(), it parses the items,
// because the test must tell slides and layers from audio items, and audio alone cannot go on top.
bool SVStoryboardEditCommands::canPasteOnTop() const
{
    const auto controller = this->controller();
    if (!controller || !controller->objectInSlideObjectsAtIndex(controller->playhead()))
        return false;
    const std::vector<SVPasteboardItem> items = SVPasteboardItem::items(clipboardContents());
    return std::any_of(items.begin(), items.end(), [](const SVPasteboardItem &item) {
        return offersAny(item, {SVPasteboardType::slideObject, SVPasteboardType::visualObjects});
    });
}

// ---- Copy ----

void SVStoryboardEditCommands::keepReachable(SVVisualObject &layer) const
{
    // Registers the layer's media with the shared storage and caches its thumbnail, both outside
    // the document, so that they do not hang on the layer staying in the show, which matters for a
    // cut.
    SVMediaFileStorage::shared().add(layer);
    layer.storeThumbnailInCache();
}

void SVStoryboardEditCommands::keepReachable(const std::shared_ptr<SVAudioObject> &audio) const
{
    SVMediaFileStorage::shared().add(*audio);
    // Both steps are optional: the environment may have no waveform source, and the source may
    // have no buffer for this item. The media file is registered either way.
    if (m_environment->waveformBuffer)
        if (const auto buffer = m_environment->waveformBuffer(*audio))
            SVAudioWaveformBufferCache::shared().store(buffer);
}

// Writes a slide as a whole when it is blank or when all its layers and audio items are selected;
// otherwise just its selected layers go into an item. With three layers and one audio item,
// selecting all four gives one slide item, while selecting two layers and the audio gives a layers
// item and, from the second loop, a separate audio item. The items are returned even when there is
// no clipboard to put them on.
std::vector<SVPasteboardItem> SVStoryboardEditCommands::copy() const
{
    const auto controller = this->controller();
    if (!controller)
        return {};
    // Stored with each item so that a paste can work out how far an audio item lay from the
    // current slide.
    const qint64 clickedIndex = controller->playhead();
    const auto slides = controller->slideObjectsController()->selectedObjectsOf<SVSlideObject>();
    auto audioObjects = controller->audioObjectsController()->selectedObjectsOf<SVAudioObject>();
    const auto &selection = *controller->selectionController();
    std::vector<SVPasteboardItem> items;
    for (const auto &slide : slides) {
        // An object without a document is no longer part of a show, so it has no place to record.
        if (!slide->document())
            continue;
        const auto layers = selection.selectedVisualObjects(*slide);
        const auto audio = selection.selectedAudioObjects(*slide);
        // Comparing counts is enough, since the selected layers and audio items asked for are
        // those of this very slide.
        const bool whole = qsizetype(layers.size()) == slide->countOfVisualObjects() &&
                           qsizetype(audio.size()) == slide->countOfAudioObjects();
        if (slide->isBlankSlide() || whole) {
            std::optional<SVPasteboardItem> item = SVPasteboardItem::with(*slide, clickedIndex);
            if (!item)
                continue;
            items.push_back(std::move(*item));
            // The slide item carries every audio item of the slide: written again, a paste would put it
            // twice.
            removeAll(audioObjects, slide->audioObjects());
            for (const auto &layer : layers)
                keepReachable(*layer);
            for (const auto &held : slide->audioObjects())
                keepReachable(held);
        } else if (!layers.empty()) {
            if (std::optional<SVPasteboardItem> item = SVPasteboardItem::with(layers, clickedIndex)) {
                items.push_back(std::move(*item));
                for (const auto &layer : layers)
                    keepReachable(*layer);
            }
        }
    }
    // What remains here are the audio items that no slide item has taken along.
    for (const auto &audio : audioObjects) {
        if (!audio->document())
            continue;
        keepReachable(audio);
        if (std::optional<SVPasteboardItem> item = SVPasteboardItem::with(*audio, clickedIndex))
            items.push_back(std::move(*item));
    }
    if (QClipboard *clipboard = systemClipboard()) {
        auto *contents = new QMimeData;
        SVPasteboardItem::write(items, *contents);
        // The clipboard takes ownership of the contents, so they must not be deleted or changed
        // after this call.
        clipboard->setMimeData(contents);
    }
    return items;
}

void SVStoryboardEditCommands::cut()
{
    if (!controller())
        return;
    // The copy has to come first, since it reads the selection that the deletion takes out of the
    // show. The deletion may run a little later for many slides, but by then the clipboard is
    // already filled.
    copy();
    remove();
}

// ---- Reading the clipboard ----

std::vector<SVPasteboardItem> SVStoryboardEditCommands::clipboardItems(QStringList &problems)
{
    const QMimeData *contents = clipboardContents();
    if (!contents)
        return {};
    // An empty result is reported only if one of the program's own formats is present; foreign
    // contents such as plain text give no items and no message.
    std::vector<SVPasteboardItem> items = SVPasteboardItem::items(contents);
    if (items.empty() && holdsProgramTypes(*contents))
        problems << text(QStringLiteral("Paste.refused.contents"),
                         QStringLiteral("The clipboard holds slides, layers or audio items that cannot be read."));
    return items;
}

// Turns items into model objects without touching the document. Bare layers are wrapped in a new
// slide, a carrier, so that slides and layers travel through the paste as one list; the carriers
// are remembered to tell them from slides that were copied whole. An item that cannot be used adds
// to a message and does not stop the others.
SVStoryboardEditCommands::Decoded SVStoryboardEditCommands::decode(const std::vector<SVPasteboardItem> &items,
                                                                   QStringList &problems) const
{
    Decoded decoded;
    std::vector<std::pair<std::shared_ptr<SVSlideObject>, qint64>> slides;
    std::vector<std::pair<std::shared_ptr<SVAudioObject>, qint64>> audioObjects;
    int unreadable = 0;
    bool beyondLargestShow = false;
    for (const SVPasteboardItem &item : items) {
        const std::optional<qint64> slideIndex = item.integer(SVPasteboardType::slideIndex);
        // Without a slide index the item cannot be ordered or placed, so it is passed over and not
        // counted as unreadable.
        if (!slideIndex)
            continue;
        const std::optional<qint64> clickedIndex = item.integer(SVPasteboardType::clickedIndex);
        // Checked before anything is decoded, so an item with an impossible position costs no
        // decoding. A missing clicked index is accepted here, though insertAudioObjects() requires
        // one.
        if (*slideIndex > largestSlideIndex() || (clickedIndex && *clickedIndex > largestSlideIndex())) {
            SVPasteboardItem::logRefusal("SVStoryboardEditCommands.decode", SVPasteboardType::slideIndex,
                                         QStringLiteral("beyond the largest slideshow"));
            beyondLargestShow = true;
            continue;
        }
        // The order of the tests decides what an item is: a slide first, then layers, then audio.
        // An item that matches none of them counts as unreadable.
        if (const auto slide = item.decodeObject<SVSlideObject>(SVPasteboardType::slideObject)) {
            slides.emplace_back(slide, *slideIndex);
        } else if (const std::optional<QByteArray> data = item.data(SVPasteboardType::visualObjects)) {
            const auto layers = SVVisualObjectFamily::visualObjects(*data);
            if (layers.empty()) {
                ++unreadable;
                continue;
            }
            const auto carrier = SVModelObject::make<SVSlideObject>(layers);
            decoded.carriers.insert(carrier.get());
            slides.emplace_back(carrier, *slideIndex);
        } else if (const auto audio = item.decodeObject<SVAudioObject>(SVPasteboardType::audioObject)) {
            audioObjects.emplace_back(audio, *slideIndex);
        } else {
            ++unreadable;
        }
    }
    // Storyboard order, whatever order they were selected in.
    const auto byIndex = [](const auto &left, const auto &right) { return left.second < right.second; };
    // The sort is stable, so items with the same index keep their clipboard order: indexes 4, 1, 4
    // become 1, 4, 4 with the two fours in their former order.
    std::stable_sort(slides.begin(), slides.end(), byIndex);
    std::stable_sort(audioObjects.begin(), audioObjects.end(), byIndex);
    for (auto &entry : slides)
        decoded.slides.push_back(std::move(entry.first));
    // The two lists are filled together, so entry i of the indexes belongs to entry i of the audio
    // items.
    for (auto &entry : audioObjects) {
        decoded.audioObjects.push_back(std::move(entry.first));
        decoded.audioSlideIndexes.push_back(entry.second);
    }
    if (unreadable == 1)
        problems << text(QStringLiteral("Paste.refused.item"),
                         QStringLiteral("One of the copied items could not be read and was left out."));
    else if (unreadable > 1)
        problems << text(QStringLiteral("Paste.refused.items"),
                         QStringLiteral("%1 of the copied items could not be read and were left out."))
                        .arg(unreadable);
    if (beyondLargestShow)
        problems << text(QStringLiteral("Paste.refused.index"),
                         QStringLiteral("Copied items that name a place beyond the largest slideshow were left out."));
    return decoded;
}

// ---- Media ----

bool SVStoryboardEditCommands::importMedia(SVMediaObject &object, QStringList &missing) const
{
    QString file;
    if (SVPasteboardMedia::importInto(*m_document, object, object, file))
        return true;
    platform::logStoryboard().warning(QStringLiteral("SVStoryboardEditCommands.importMedia: %1 not imported")
                                          .arg(file.isEmpty() ? object.instanceClassName() : file));
    // The user sees the bare file name, while the log line above has the full value. Where no file
    // is known, the class name stands in for it in both.
    missing << (file.isEmpty() ? object.instanceClassName() : QFileInfo(file).fileName());
    return false;
}

void SVStoryboardEditCommands::importLayers(std::vector<std::shared_ptr<SVVisualObject>> &layers,
                                            QStringList &missing) const
{
    // The test itself does the importing, and it runs once for each layer. The layers that stay
    // keep their order, which is their stacking order.
    std::erase_if(layers, [&](const std::shared_ptr<SVVisualObject> &layer) { return !importMedia(*layer, missing); });
}

// Both loops run from the last index to the first, so that removing an object does not shift those
// still to be visited. A slide can come out of this with no layers at all; the caller decides
// whether to keep it.
void SVStoryboardEditCommands::importSlide(SVSlideObject &slide, QStringList &missing) const
{
    // The pasted slide is the document's own from here on: its layers and audio items too, which would
    // otherwise go on reading the files of the package they were copied from.
    for (qsizetype index = slide.countOfVisualObjects() - 1; index >= 0; --index)
        if (!importMedia(*slide.visualObjects()[size_t(index)], missing))
            slide.removeObjectFromVisualObjectsAtIndex(index);
    // Audio items are handled like the layers: one whose media fails is dropped, and the slide
    // itself stays.
    for (qsizetype index = slide.countOfAudioObjects() - 1; index >= 0; --index)
        if (!importMedia(*slide.audioObjects()[size_t(index)], missing))
            slide.removeObjectFromAudioObjectsAtIndex(index);
}

// ---- Paste ----

std::vector<std::shared_ptr<SVAudioObject>>
SVStoryboardEditCommands::insertAudioObjects(const std::vector<SVPasteboardItem> &items, qsizetype slideIndex,
                                             QStringList &missing, QStringList &problems) const
{
    const auto controller = this->controller();
    std::vector<std::shared_ptr<SVAudioObject>> inserted;
    bool beyondLargestShow = false;
    // Items are read afresh from the clipboard form; those that hold no audio object, or lack one
    // of the two indexes, are passed over in silence, as decode() has already reported what could
    // not be read.
    for (const SVPasteboardItem &item : items) {
        const auto audio = item.decodeObject<SVAudioObject>(SVPasteboardType::audioObject);
        const std::optional<qint64> clicked = item.integer(SVPasteboardType::clickedIndex);
        const std::optional<qint64> copiedAt = item.integer(SVPasteboardType::slideIndex);
        if (!audio || !clicked || !copiedAt)
            continue;
        // The audio keeps its distance from the slide that was current when it was copied; a place beyond
        // the largest show would append blank slides without end.
        const qint64 target = std::max<qint64>(0, qint64(slideIndex) + *copiedAt - *clicked);
        // Tested before the import, so a refused item brings no media into the document. An item
        // copied at slide 4 with the playhead on 2 and pasted at 5 goes to 5 + 4 - 2 = 7; copied
        // at 0 with the playhead on 3 and pasted at 1, it would land at -2 and is held at 0.
        if (*copiedAt > largestSlideIndex() || *clicked > largestSlideIndex() || target > largestSlideIndex()) {
            beyondLargestShow = true;
            continue;
        }
        if (!importMedia(*audio, missing))
            continue;
        // A target past the end is reached by appending blank slides, which is why it must be
        // bounded first.
        if (const auto slide = controller->potentiallyAppendBlankSlides(qsizetype(target))) {
            controller->insert(audio, slide, audio->trackIndex());
            inserted.push_back(audio);
        }
    }
    // A separate pass after all insertions, so that each lifetime is settled against the complete
    // set of audio items and not against a half-finished paste.
    for (const auto &audio : inserted)
        controller->possiblyShortenLifetime(*audio, audio->trackIndex(), audio->incomingSlideIndex().value_or(0));
    if (beyondLargestShow)
        problems << text(QStringLiteral("Paste.refused.index"),
                         QStringLiteral("Copied items that name a place beyond the largest slideshow were left out."));
    return inserted;
}

// Inserts the slides first and the audio second, so audio positions count in the show as it stands
// with the new slides in it. Both go into one undo group and are undone together.
void SVStoryboardEditCommands::paste()
{
    const auto controller = this->controller();
    if (!controller)
        return;
    QStringList problems, missing;
    const std::vector<SVPasteboardItem> items = clipboardItems(problems);
    Decoded decoded = decode(items, problems);
    for (const auto &slide : decoded.slides)
        importSlide(*slide, missing);
    // A carrier left without layers by failed imports would show up as a blank slide nobody
    // copied. A slide that was copied blank is not a carrier and stays.
    std::erase_if(decoded.slides, [&decoded](const std::shared_ptr<SVSlideObject> &slide) {
        return decoded.carriers.contains(slide.get()) && slide->isBlankSlide();
    });
    // Read once before the insertion, so that slides, audio, the layout notice and the restored
    // playhead all refer to the same position.
    const qsizetype playhead = qsizetype(controller->playhead());
    std::vector<std::shared_ptr<SVModelObject>> inserted;
    {
        platform::UndoGroupGuard group(m_document->undoManager());
        if (!decoded.slides.empty())
            inserted = controller->insert(decoded.slides, playhead,
                                          SVAuthoringSlideshowController::Options::fillBlankSlides |
                                              SVAuthoringSlideshowController::Options::breakAtChapter);
        for (const auto &audio : insertAudioObjects(items, playhead, missing, problems))
            inserted.push_back(audio);
        // With nothing inserted, the selection, the playhead and the undo name stay as they were;
        // the problems are still told below.
        if (!inserted.empty()) {
            if (m_environment->layoutDidChange)
                m_environment->layoutDidChange(playhead);
            controller->select(inserted, true);
            controller->setPlayhead(playhead, false, true);
            group.setActionName(text(QStringLiteral("Paste")));
        }
    }
    tell(problems, missing);
}

// Takes the layers off every decoded slide, in storyboard order, and adds them to the slide at the
// playhead. Audio items play no part, and the audio of a copied slide is left behind with it.
void SVStoryboardEditCommands::pasteOnTop()
{
    const auto controller = this->controller();
    if (!controller)
        return;
    QStringList problems, missing;
    const Decoded decoded = decode(clipboardItems(problems), problems);
    std::vector<std::shared_ptr<SVVisualObject>> layers;
    // The held list is a copy, so it keeps the layers alive and in order while the slide is
    // emptied from its end. Two slides with layers A, B and C give A, B, C.
    for (const auto &slide : decoded.slides) {
        // Taken off the slide that carried them: the layers go onto the one at the playhead.
        const auto held = slide->visualObjects();
        for (qsizetype index = slide->countOfVisualObjects() - 1; index >= 0; --index)
            slide->removeObjectFromVisualObjectsAtIndex(index);
        layers.insert(layers.end(), held.begin(), held.end());
    }
    importLayers(layers, missing);
    const auto slide = controller->objectInSlideObjectsAtIndex(controller->playhead());
    if (slide && !layers.empty()) {
        platform::UndoGroupGuard group(m_document->undoManager());
        // Inserting at the count of existing layers puts the new ones above them: on a slide with
        // two layers, the first new one gets index 2.
        const auto inserted = controller->insertLayers(layers, slide, slide->countOfVisualObjects());
        if (!inserted.empty()) {
            controller->select(inserted, true);
            group.setActionName(text(QStringLiteral("Paste on Top")));
        }
    }
    tell(problems, missing);
}

// Joins everything into one message, so a paste shows at most one notice, and none if all went
// well.
void SVStoryboardEditCommands::tell(const QStringList &problems, const QStringList &missing) const
{
    QStringList lines = problems;
    // Reading the items and inserting audio can both report a place beyond the largest show; the
    // user gets that line once.
    lines.removeDuplicates();
    if (!missing.isEmpty())
        lines << text(QStringLiteral("Paste.missingMedia"),
                      QStringLiteral("These media files could not be brought into the slideshow and were left out: %1"))
                     .arg(missing.join(QStringLiteral(", ")));
    if (lines.isEmpty())
        return;
    const QString message = lines.join(u'\n');
    platform::logStoryboard().warning(QStringLiteral("SVStoryboardEditCommands: ") + message);
    if (m_environment->tellProblem)
        m_environment->tellProblem(message);
}

// ---- Delete ----

void SVStoryboardEditCommands::remove()
{
    const auto controller = this->controller();
    if (!controller)
        return;
    // Only selected slides count towards the threshold; layers and audio items on their own are
    // deleted at once, however many they are.
    if (controller->slideObjectsController()->selectedObjectsOf<SVSlideObject>().size() <
        size_t(progressWindowSlideCount)) {
        deleteNow();
        return;
    }
    auto &progress = platform::HVProgressWindowController::shared();
    progress.setTitle(platform::localized(QStringLiteral("Deleting"), table, QString()));
    progress.setMessage(QString());
    progress.setIndeterminate(true);
    progress.setValue(0.0);
    progress.show();
    // The window gets a turn to show before the main thread is busy with the deletion.
    platform::DispatchQueue::main().asyncAfter(std::chrono::milliseconds(50), [commands = *this] {
        commands.deleteNow();
        platform::HVProgressWindowController::shared().hide();
    });
}

// Blocks until the user answers. Any outcome other than the two delete buttons, the Escape key
// included, counts as a cancel and deletes nothing.
SVStoryboardEditCommands::DeleteMode SVStoryboardEditCommands::askAboutLockedItems() const
{
    QMessageBox alert(
        QMessageBox::Warning, QString(),
        text(QStringLiteral("Delete.alert.title"), QStringLiteral("Some of the selected items are locked.")),
        QMessageBox::NoButton, m_environment->window.data());
    alert.setInformativeText(
        text(QStringLiteral("Delete.alert.message"), QStringLiteral("Locked items stay unless you delete them too.")));
    QAbstractButton *unlocked =
        alert.addButton(text(QStringLiteral("Delete.alert.button-1"), QStringLiteral("Delete Unlocked Items")),
                        QMessageBox::AcceptRole);
    QAbstractButton *all = alert.addButton(text(QStringLiteral("Delete.alert.button-2"), QStringLiteral("Delete All")),
                                           QMessageBox::DestructiveRole);
    QAbstractButton *none = alert.addButton(text(QStringLiteral("Delete.alert.button-3"), QStringLiteral("Cancel")),
                                            QMessageBox::RejectRole);
    alert.setDefaultButton(qobject_cast<QPushButton *>(unlocked));
    alert.setEscapeButton(none);
    alert.setObjectName(QStringLiteral("SVMacStoryboardViewController.deleteAlert"));
    alert.exec();
    if (alert.clickedButton() == unlocked)
        return DeleteMode::unlockedOnly;
    if (alert.clickedButton() == all)
        return DeleteMode::all;
    return DeleteMode::none;
}

void SVStoryboardEditCommands::deleteNow() const
{
    // A document that began to close while the "Deleting" window showed is left as it is.
    const auto controller = this->controller();
    if (!controller || m_document->isClosing())
        return;
    // The selected slides, layers and audio items, each with whether it was in the show: one that leaves
    // the show leaves its document. Asking the selection alone keeps a delete's cost to what it deletes,
    // whatever the show's size.
    std::vector<std::pair<std::shared_ptr<SVModelObject>, bool>> selected;
    // Compared before and after the deletion: an object that belonged to this document and no
    // longer does has been deleted.
    const auto inShow = [this](const SVModelObject &object) { return object.document() == m_document; };
    const auto add = [&](const auto &objects) {
        for (const auto &object : objects)
            selected.emplace_back(object, inShow(*object));
    };
    add(controller->slideObjectsController()->selectedObjectsOf<SVModelObject>());
    add(controller->visualObjectsController()->selectedObjectsOf<SVModelObject>());
    add(controller->audioObjectsController()->selectedObjectsOf<SVModelObject>());
    // Where the selected slides stand: only those that leave the show move the edges of the slides after
    // them. A layer's or an audio item's delete (its slide chosen with it) leaves every slide where it is.
    std::vector<std::pair<std::shared_ptr<SVSlideObject>, qsizetype>> slidesAt;
    // Positions have to be taken before the deletion, since a slide that has left the show no
    // longer has an index there to ask for.
    for (const auto &slide : controller->slideObjectsController()->selectedObjectsOf<SVSlideObject>()) {
        if (const auto index = slide->index())
            slidesAt.emplace_back(slide, qsizetype(*index));
    }
    {
        platform::UndoGroupGuard group(m_document->undoManager());
        // The question is handed over as a callback, so the controller that does the deletion
        // decides whether it needs asking.
        controller->deleteSelection([this] { return askAboutLockedItems(); });
        // Only a deletion that happened is a step: kept locked items or a cancelled alert name none.
        if (std::any_of(selected.begin(), selected.end(),
                        [&](const auto &entry) { return entry.second && !inShow(*entry.first); }))
            group.setActionName(text(QStringLiteral("Delete")));
    }
    std::optional<qsizetype> firstGone;
    // Finds the lowest former position among the slides that really went. If slides 3, 5 and 7
    // were selected and 3 was locked and kept, the answer is 5, and the layout before it needs no
    // update.
    for (const auto &[slide, index] : slidesAt) {
        if (!inShow(*slide))
            firstGone = std::min(firstGone.value_or(index), index);
    }
    if (firstGone && m_environment->layoutDidChange)
        m_environment->layoutDidChange(*firstGone);
}
