/*
 * Lets the user mask the selected layers with a shape or an image file. maskKind() describes the
 * rows of the section, and their closures come back through mask() to the inspector's methods,
 * which look up the current selection on each call. Region buttons and the section's switch change
 * masks through the editing commands, while a chosen image is measured, imported and then set on
 * the mask objects in one step. Image masks and background removal exclude each other, so the code
 * here switches removal off for an image and disables the image shape while removal is on.
 */
#include "SVMacEffectMaskInspector.h"

#include "HVMultiValueInspectors.h"
#include "SVMacEffectMaskButton.h"
#include "SVOptionsContext.h"
#include "SVOptionsGroupActions.h"

#include "SVAuthoringDocument.h"
#include "SVSlideshowEditingCommands.h"
#include "controllers/SVSlideshowController.h"
#include "document/SVTypeIdentifier.h"
#include "effects/SVMaskEffectObject.h"
#include "import/SVMediaImporter.h"
#include "layers/SVVisualObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HVSelectionController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/LogCategories.h"
#include "platform/widgets/HVOpenPanel.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

const QString table = QStringLiteral("SVMacEffectMaskInspector");
const QString maskType = QStringLiteral("effectMask.maskType");
const QString maskWidth = QStringLiteral("effectMask.width");
const QString maskHeight = QStringLiteral("effectMask.height");
const QString maskEnabled = QStringLiteral("effectMask.enabled");
// This belongs to another effect; the mask section reads it to disable the image shape and writes
// false to it when an image mask takes over.
const QString removalEnabled = QStringLiteral("effectBackgroundRemoval.enabled");

// The English text is read as UTF-8 because the messages hold typographic quotes and ellipses.
QString maskText(const char *key, const char *english)
{
    return platform::localized(QString::fromLatin1(key), table, QStringLiteral("-custom"), QString(),
                               QString::fromUtf8(english));
}

QString optionsText(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacOptionsView"), QStringLiteral("-custom"),
                               QString(), QString::fromLatin1(key));
}

// The cast is unchecked, so the rows and callbacks of maskKind() that use it may serve only an
// inspector that really is an SVMacEffectMaskInspector.
SVMacEffectMaskInspector &mask(SVMacEffectInspector &inspector)
{
    return static_cast<SVMacEffectMaskInspector &>(inspector);
}

// Whether every selected mask is an image mask: they show their file rather than their size.
bool allImages(const HVSelectionController &selection)
{
    // An empty selection counts as not all images, as does a mix of image and shape masks; both
    // therefore get the size rows and not the file row.
    std::vector<qint64> types = selection.values<qint64>(maskType);
    return !types.empty() && std::all_of(types.begin(), types.end(), [](qint64 type) { return type == 3; });
}

std::vector<double> sizesOf(const HVSelectionController &selection, const QString &keyPath)
{
    std::vector<double> numbers;
    for (const qint64 size : selection.values<qint64>(keyPath))
        numbers.push_back(double(size));
    return numbers;
}

// Each value cut toward zero to whole pixels, each once.
void setSizesOf(HVSelectionController &selection, const QString &keyPath, const std::vector<double> &values)
{
    // For example, {12.9, 12.2, -1} is written as {12}: both positive values are cut to 12, the
    // second is dropped as a repeat and the negative one is skipped.
    std::vector<qint64> whole;
    for (const double value : values) {
        // The rows keep their values within 0 … 4069; anything else is no size.
        if (!std::isfinite(value) || value < 0)
            continue;
        const auto size = qint64(std::trunc(value));
        if (std::find(whole.begin(), whole.end(), size) == whole.end())
            whole.push_back(size);
    }
    // If no value was usable, the stored sizes stay as they are.
    if (!whole.empty())
        selection.setValues(whole, keyPath);
}

// The buttons show fixed regions, so the row comes back with an empty refresh function. Their
// actions hold a bare pointer to the inspector, which has to live as long as the row.
SVEffectInspectorKind::CustomRow regionButtons(SVMacEffectInspector &inspector, const QString &)
{
    using Alignment = SVMacEffectMaskButton::Alignment;
    struct Region {
        Alignment alignment;
        double width, height;
        void (SVMacEffectMaskInspector::*apply)();
    };
    // Each entry ties a picture to the method its button runs. Nothing checks that the two agree,
    // so change them together: leading at half width and full height must stay with the method
    // that masks to the left.
    static const Region regions[] = {
        {Alignment::leading, 0.5, 1, &SVMacEffectMaskInspector::maskToLeft},
        {Alignment::trailing, 0.5, 1, &SVMacEffectMaskInspector::maskToRight},
        {Alignment::top, 1, 0.5, &SVMacEffectMaskInspector::maskToTop},
        {Alignment::bottom, 1, 0.5, &SVMacEffectMaskInspector::maskToBottom},
        {Alignment::topLeading, 0.5, 0.5, &SVMacEffectMaskInspector::maskToTopLeft},
        {Alignment::topTrailing, 0.5, 0.5, &SVMacEffectMaskInspector::maskToTopRight},
        {Alignment::bottomLeading, 0.5, 0.5, &SVMacEffectMaskInspector::maskToBottomLeft},
        {Alignment::bottomTrailing, 0.5, 0.5, &SVMacEffectMaskInspector::maskToBottomRight},
    };
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("SVMacEffectMaskInspector.regions"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 8);
    line->setSpacing(9);
    for (const Region &region : regions) {
        SVMacEffectInspector *owner = &inspector;
        line->addWidget(new SVMacEffectMaskButton(region.alignment, region.width, region.height,
                                                  [owner, apply = region.apply] { (mask(*owner).*apply)(); }),
                        0, Qt::AlignVCenter);
    }
    line->addStretch();
    return {row, {}};
}

// The binding goes through typeValues() and setTypeValues() rather than straight to the selection,
// so a mask without a type shows as a rectangle here.
SVEffectInspectorKind::CustomRow typeRow(SVMacEffectInspector &inspector, const QString &label)
{
    SVMacEffectInspector *owner = &inspector;
    auto *view = new HVMultiValueIntInspectorView(
        label,
        platform::Binding<std::vector<qint64>>(
            [owner] { return mask(*owner).typeValues(); },
            [owner](const std::vector<qint64> &values) { mask(*owner).setTypeValues(values); }),
        mask(inspector).maskTypeMenuItems(), [owner] { owner->autoEnable(); });
    view->setObjectName(QStringLiteral("SVMacEffectMaskInspector.type"));
    view->setContentsMargins(0, 0, 0, 4);
    return {view, [view] { view->refresh(); }};
}

SVEffectInspectorKind::CustomRow fileRow(SVMacEffectInspector &inspector, const QString &)
{
    SVMacEffectInspector *owner = &inspector;
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("SVMacEffectMaskInspector.file"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(optionsText("File")));
    auto *name = new QLabel;
    name->setObjectName(QStringLiteral("SVMacEffectMaskInspector.filename"));
    QPalette dimmed = name->palette();
    QColor ink = dimmed.color(QPalette::WindowText);
    ink.setAlphaF(0.33F);
    dimmed.setColor(QPalette::WindowText, ink);
    name->setPalette(dimmed);
    // A file name may contain characters that look like markup; plain text shows them literally.
    name->setTextFormat(Qt::PlainText);
    name->setMinimumWidth(20);
    // With the horizontal size hint ignored, a long file name cannot widen the pane. The name is
    // shortened to the label's width instead, and the tooltip carries it in full.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(name, 1);
    auto *choose = new QPushButton(maskText("Choose…", "Choose…"));
    choose->setObjectName(QStringLiteral("SVMacEffectMaskInspector.choose"));
    QObject::connect(choose, &QPushButton::clicked, row, [owner] { mask(*owner).chooseImage(); });
    line->addWidget(choose);
    return {row, [owner, name] {
                // One line, cut at its end.
                const QString full = mask(*owner).maskImageFilename();
                name->setToolTip(full);
                // The cut uses the width the label has at the moment of the refresh, with 20
                // pixels as the least.
                name->setText(name->fontMetrics().elidedText(full, Qt::ElideRight, std::max(20, name->width())));
            }};
}

SVEffectInspectorKind maskKind()
{
    using Row = SVEffectInspectorKind::Row;
    // The exact opposite of allImages(), so the file row and the rows for size, feather and
    // opacity are never meant to show together.
    const auto notAllImages = [](const HVSelectionController &selection) { return !allImages(selection); };
    const auto pixels = [&](const char *field, const char *label, const char *tooltip) {
        Row row(field, label, tooltip);
        row.response = HVSlider::Response::squared;
        row.shownWhen = notAllImages;
        return row;
    };
    // The sizes are whole pixels, shown and dragged as numbers.
    const auto whole = [&](const char *field, const QString &keyPath, const char *label, const char *tooltip) {
        Row row = pixels(field, label, tooltip);
        // The closures kept in the row outlive this function, so they copy the key path. The
        // helper lambdas around them run only while the kind is being built and can capture by
        // reference.
        row.read = [keyPath](const HVSelectionController &selection) { return sizesOf(selection, keyPath); };
        row.write = [keyPath](HVSelectionController &selection, double value) {
            setSizesOf(selection, keyPath, {value});
        };
        return row;
    };
    const Row width = whole("width", maskWidth, "Width", "The width of the mask");
    const Row height = whole("height", maskHeight, "Height", "The height of the mask");
    Row opacity("opacity", "Opacity", "How opaque the masked area is");
    opacity.shownWhen = notAllImages;
    Row file = Row::custom("fileRef", "File", "The image whose transparency masks the layer", &fileRow);
    file.shownWhen = allImages;
    return {.slot = QStringLiteral("effectMask"),
            .properties = &SVMaskEffectObject::staticPropertyTable,
            .title = "Mask",
            .table = table,
            .hasPresets = false,
            .crossPastesAmount = false,
            .rows = {Row::custom(nullptr, "", "", &regionButtons),
                     Row::custom("maskType", "Shape", "The shape of the mask", &typeRow), file, width, height,
                     pixels("feather", "Feather", "How wide the soft edge of the mask is"), opacity},
            .defaults = &SVEffectDefaultValues::mask,
            .rowsBeforeAmount = 1,
            .customFields = {"fileRef"},
            .alsoOnEnable =
                [](SVMacEffectInspector &inspector) {
                    // An image mask and background removal give a layer the same one mask.
                    const auto selection = inspector.selection();
                    // Removal is switched off only if the selection yields a single answer to both
                    // questions, enabled and image type. If either lookup returns nothing, removal
                    // is left alone.
                    if (selection) {
                        const auto enabled = selection->uniqueValue<bool>(maskEnabled);
                        const auto type = selection->uniqueValue<qint64>(maskType);
                        if (enabled && *enabled && type && *type == 3)
                            selection->setValues(QVariantList{QVariant(false)}, removalEnabled);
                    }
                    // Enabling a mask of any type also starts mask editing, provided the
                    // surrounding context supplies that action.
                    if (const auto context = SVOptionsContext::of(&inspector);
                        context && context->windowActions.setEditingMask)
                        context->windowActions.setEditingMask(true);
                },
            .switchEnded = [](SVMacEffectInspector &inspector) { mask(inspector).initToEntireLayer(); },
            .syncsSmartGroups = false};
}

// Whether the bytes of a JPEG stop before the end of its last scan: the decoder fills what is missing
// with grey and reports no error.
bool isCutShortJpeg(const QString &path)
{
    // A file that cannot be opened counts as cut short, so the caller refuses it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    // FF DA starts a scan and FF D9 ends an image; compressed JPEG data escapes its FF bytes, so
    // neither pair turns up inside it by chance. Comparing the last positions keeps the end marker
    // of an embedded thumbnail from hiding a cut: with that marker at 5000, the main scan at 9000
    // and nothing after it, 5000 < 9000 reports the file as cut short. A missing end marker gives
    // -1, which is also less than the scan's position.
    const qsizetype scan = bytes.lastIndexOf(QByteArrayLiteral("\xFF\xDA"));
    const qsizetype end = bytes.lastIndexOf(QByteArrayLiteral("\xFF\xD9"));
    return scan < 0 || end < scan;
}

} // namespace

// The constructor below builds its kind from the same function, so both descriptions stay equal.
SVEffectInspectorKind SVEffectKinds::mask()
{
    return maskKind();
}

SVMacEffectMaskInspector::SVMacEffectMaskInspector(SelectionProvider selectionController,
                                                   platform::Binding<bool> isExpanded, QWidget *parent)
    : SVMacEffectInspector(maskKind(), std::move(selectionController), std::move(isExpanded), parent)
{
    setObjectName(QStringLiteral("SVMacEffectMaskInspector"));
}

// Types come back without repeats, in the order of the selection. A mask without a type is
// reported as a rectangle, so {none, oval, rect} becomes {rect, oval}; this only affects what is
// shown and writes nothing back.
std::vector<qint64> SVMacEffectMaskInspector::typeValues()
{
    const auto selection = this->selection();
    std::vector<qint64> types;
    if (!selection)
        return types;
    for (qint64 type : selection->values<qint64>(maskType)) {
        if (type == SVMaskType::none)
            type = SVMaskType::rect;
        if (std::find(types.begin(), types.end(), type) == types.end())
            types.push_back(type);
    }
    return types;
}

// An empty list is ignored rather than passed on, so it cannot disturb the stored types.
void SVMacEffectMaskInspector::setTypeValues(const std::vector<qint64> &values)
{
    if (const auto selection = this->selection(); selection && !values.empty())
        selection->setValues(values, maskType);
}

std::vector<double> SVMacEffectMaskInspector::widthValues()
{
    const auto selection = this->selection();
    return selection ? sizesOf(*selection, maskWidth) : std::vector<double>();
}

// Uses the same helper as the width row, so fractions are cut off and negative or non-finite
// values are skipped here too.
void SVMacEffectMaskInspector::setWidthValues(const std::vector<double> &values)
{
    if (const auto selection = this->selection())
        setSizesOf(*selection, maskWidth, values);
}

std::vector<double> SVMacEffectMaskInspector::heightValues()
{
    const auto selection = this->selection();
    return selection ? sizesOf(*selection, maskHeight) : std::vector<double>();
}

void SVMacEffectMaskInspector::setHeightValues(const std::vector<double> &values)
{
    if (const auto selection = this->selection())
        setSizesOf(*selection, maskHeight, values);
}

// The item values are raw mask types and must match what typeValues() returns. Only the image item
// has a condition, which is asked through the inspector whenever the item's state is needed, not
// fixed when the menu is built.
HVMenuItemSpecs SVMacEffectMaskInspector::maskTypeMenuItems()
{
    HVMenuItemSpecs items;
    for (const SVMaskType type : {SVMaskType::rect, SVMaskType::oval, SVMaskType::image}) {
        HVMenuItemSpec item;
        item.title = type.displayName();
        item.value = int(type.rawValue());
        if (type == SVMaskType::image)
            item.isEnabled = [this] { return isImageEnabled(); };
        items.push_back(item);
    }
    return items;
}

// Only a definite "on" for background removal blocks image masks. Without a selection, or when the
// lookup returns no single value, the item stays enabled.
bool SVMacEffectMaskInspector::isImageEnabled()
{
    const auto selection = this->selection();
    const auto removing = selection ? selection->uniqueValue<bool>(removalEnabled) : std::nullopt;
    return !(removing && *removing);
}

// Skips layers without a mask and lists a mask once even if several selected layers return the
// same object. The order is that of the selected layers.
std::vector<std::shared_ptr<SVMaskEffectObject>> SVMacEffectMaskInspector::maskObjects()
{
    std::vector<std::shared_ptr<SVMaskEffectObject>> masks;
    const auto selection = this->selection();
    if (!selection)
        return masks;
    for (const auto &layer : selection->selectedObjectsOf<SVVisualObject>()) {
        const auto mask = layer ? layer->effectMask() : nullptr;
        if (mask && std::find(masks.begin(), masks.end(), mask) == masks.end())
            masks.push_back(mask);
    }
    return masks;
}

// Counts masks, not files: two selected masks read "Multiple" even if both use the same image.
// With one mask lacking a file name, or no mask at all, the text is "None".
QString SVMacEffectMaskInspector::maskImageFilename()
{
    const auto masks = maskObjects();
    if (masks.size() > 1)
        return optionsText("Multiple");
    const std::optional<QString> name = masks.empty() ? std::nullopt : masks.front()->filename();
    return name && !name->isEmpty() ? *name : optionsText("None");
}

void SVMacEffectMaskInspector::setEditingMask(bool editing) const
{
    if (const auto context = SVOptionsContext::of(this); context && context->windowActions.setEditingMask)
        context->windowActions.setEditingMask(editing);
}

// Replaces the mask with a rectangular one for the given part of the stage, as a step named after
// the section. Without editing commands it returns before the step and leaves the editing mode
// alone; otherwise the mode follows `enabled`, so switching the mask off also ends mask editing.
void SVMacEffectMaskInspector::setStageMask(double x, double y, double width, double height, bool enabled)
{
    const auto context = SVOptionsContext::of(this);
    const auto editing = context ? context->editingCommands() : nullptr;
    if (!editing)
        return;
    performStep(title(),
                [&] { editing->applyMaskForStageRegion(x, y, width, height, enabled, SVMaskType::rect, 0.0, 1.0); });
    setEditingMask(enabled);
}

// Runs when a click on the section's switch has ended. A mask with either side at 0 counts as
// never sized: 0 × 300 is spread over its layer, 640 × 480 is kept.
void SVMacEffectMaskInspector::initToEntireLayer()
{
    const auto context = SVOptionsContext::of(this);
    if (const auto editing = context ? context->editingCommands() : nullptr) {
        // Only masks that were never given a size cover their layer; the rest keep theirs. The click's own
        // step holds the change, named after the section.
        editing->applyMaskForEntireLayer(std::nullopt, SVMaskType::rect, 0.0, 1.0, [](const SVVisualObject &layer) {
            const auto mask = layer.effectMask();
            return mask && (mask->width() == 0 || mask->height() == 0);
        });
    }
    // Once the click's change has landed.
    platform::DispatchQueue::main().async([guard = QPointer<SVMacEffectMaskInspector>(this)] {
        // The inspector may be destroyed before the queue gets to this block, hence the guarded
        // pointer.
        if (!guard)
            return;
        // The selection is looked up again at this point instead of being carried over from the
        // click. Editing stays on only if the lookup gives a definite "enabled"; no selection or
        // no single value turns it off.
        const auto selection = guard->selection();
        const auto enabled = selection ? selection->uniqueValue<bool>(maskEnabled) : std::nullopt;
        guard->setEditingMask(enabled && *enabled);
    });
}

// Checks a file in two passes and returns either a size or a message for the user. The first pass
// reads the dimensions of the contained images without decoding them, so an oversized claim is
// refused before any memory is spent on pixels; the second decodes the first image to find damage
// that the header does not reveal.
SVMacEffectMaskInspector::ImageMeasure SVMacEffectMaskInspector::measureImage(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QImageReader reader(path);
    // The format is judged by the content, so a picture with a wrong or missing suffix is still
    // accepted.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return {std::nullopt, maskText("Error.notAPicture", "“%1” is not a picture.").arg(name)};
    // A picture larger than the reader decodes cannot be a mask.
    const qint64 pixelLimit = qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4;
    // The reader's limit is in megabytes and is divided by 4 bytes per pixel: 256 MB allows
    // 67,108,864 pixels, as in 8192 × 8192. A limit of 0 means unlimited in Qt, which is why the
    // check below applies it only when positive.
    QSize biggest;
    // Some formats do not report a count and give 0, so at least one image is examined. The upper
    // bound keeps a file that claims a huge number from holding up the loop.
    const int count = std::clamp(reader.imageCount(), 1, 4096);
    // A file can hold several images: for an icon with 16 × 16, 32 × 32 and 48 × 48 the mask gets
    // 48 × 48. A single image with an invalid or excessive size refuses the whole file.
    for (int index = 0; index < count; ++index) {
        const QSize size = reader.size();
        if (!size.isValid())
            return {std::nullopt, maskText("Error.damaged", "“%1” is damaged or incomplete.").arg(name)};
        if (size.width() > maximumImageSide || size.height() > maximumImageSide ||
            (pixelLimit > 0 && qint64(size.width()) * size.height() > pixelLimit))
            return {std::nullopt, maskText("Error.absurdSize", "“%1” claims a size of %2 × %3 pixels, which no "
                                                               "mask image can have.")
                                      .arg(name)
                                      .arg(size.width())
                                      .arg(size.height())};
        if (qint64(size.width()) * size.height() > qint64(biggest.width()) * biggest.height())
            biggest = size;
        // Not being able to move on is no error; the sizes found so far count.
        if (index + 1 < count && !reader.jumpToNextImage())
            break;
    }
    // The header alone does not tell a picture whose data is missing.
    QImageReader decoder(path);
    // A new reader is needed because the first may already have moved past the first image.
    decoder.setDecideFormatFromContent(true);
    // Ask for the format before reading: once the image has been read, format() can return an
    // empty name and the JPEG check below would be skipped.
    const QByteArray format = decoder.format();
    const QImage first = decoder.read();
    if (first.isNull() || (format == "jpeg" && isCutShortJpeg(path)))
        return {std::nullopt, maskText("Error.damaged", "“%1” is damaged or incomplete.").arg(name)};
    return {biggest, QString()};
}

// Makes sure there is a document to import into before it opens the panel. Cancelling yields no
// URL and changes nothing.
void SVMacEffectMaskInspector::chooseImage()
{
    const auto context = SVOptionsContext::of(this);
    const auto controller = context ? context->slideshowController() : nullptr;
    if (!controller || !std::dynamic_pointer_cast<SVAuthoringDocument>(controller->document()))
        return;
    platform::HVOpenPanel::Options options;
    options.message = maskText("Choose Mask Image File", "Choose Mask Image File");
    options.buttonLabel = maskText("Choose", "Choose");
    options.allowedNameFilters = SVTypeIdentifier::namePatterns(SVTypeIdentifier::image);
    platform::HVOpenPanel::presentModal(window(), options, [this](const QList<QUrl> &urls) {
        if (!urls.isEmpty())
            chooseImage(urls.first().toLocalFile());
    });
}

// Works in a fixed order: measure the file, import it, then change the masks. A failure in the
// first two stages is reported and returns with the masks untouched.
void SVMacEffectMaskInspector::chooseImage(const QString &path)
{
    const auto context = SVOptionsContext::of(this);
    const auto controller = context ? context->slideshowController() : nullptr;
    const auto document = controller ? std::dynamic_pointer_cast<SVAuthoringDocument>(controller->document()) : nullptr;
    // Collected once, up front, so the masks that were selected when the file was chosen are the
    // ones that receive it.
    const auto masks = maskObjects();
    if (!document || masks.empty())
        return;
    // Logs the detail, then shows it through the context's error action if there is one, or else
    // in a message box of its own.
    const auto refuse = [&](const QString &detail) {
        platform::logFileIO().error(QStringLiteral("SVMacEffectMaskInspector.chooseImage() - Failed to import mask "
                                                   "file. Error:\n\n") +
                                    detail);
        const QString message = maskText("Error.title", "The mask image could not be used.");
        if (context->windowActions.presentError) {
            context->windowActions.presentError(message, detail);
            return;
        }
        auto *box = new QMessageBox(QMessageBox::Warning, QString(), message, QMessageBox::Ok, window());
        box->setInformativeText(detail);
        // open() returns at once, so the box has to delete itself when it is closed.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
    // Nothing is copied into the document for a file that cannot give the masks an image and a size.
    const ImageMeasure measure = measureImage(path);
    if (!measure.size) {
        refuse(measure.error);
        return;
    }
    SVDocument::MediaFileRefPointer reference;
    // The import can fail in two ways, by throwing or by returning no reference, and each gets its
    // own message.
    try {
        reference = document->importMediaFile(QUrl::fromLocalFile(path));
    } catch (...) {
        refuse(SVMediaImporter::describe(std::current_exception()));
        return;
    }
    if (!reference) {
        refuse(maskText("Error.notImported", "“%1” could not be copied into the slideshow.")
                   .arg(QFileInfo(path).fileName()));
        return;
    }
    // Background removal makes way only for masks that got the image.
    performStep(maskText("Mask Image File", "Mask Image File"), [&] {
        // All the masks share the one imported reference. Their size becomes the image's pixel
        // size, and the feather and opacity left from an earlier shape are reset, since those rows
        // are hidden for image masks.
        for (const auto &mask : masks) {
            mask->setFileRef(reference);
            mask->setWidth(measure.size->width());
            mask->setHeight(measure.size->height());
            mask->setFeather(0.0);
            mask->setOpacity(1.0);
        }
        // Done inside the same step as the new image, so both changes belong together.
        if (const auto selection = this->selection())
            selection->setValues(QVariantList{QVariant(false)}, removalEnabled);
    });
}
