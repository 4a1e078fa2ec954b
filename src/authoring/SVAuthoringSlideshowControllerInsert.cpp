/*
 * Creates blank slides and text layers for the show and looks up a free spot for an audio clip.
 * The commands that change the show open an undo group first, then insert, then select what they
 * inserted. Both ways of making a text layer draw on the same default attributes and the same
 * contrast rule for the fill behind the text. The text file reader and the audio search are const:
 * they hand back an unattached layer, or a track and slide index, and leave the insertion to the
 * caller.
 */
#include "SVAuthoringSlideshowController.h"

#include "controllers/SVSlideObjectsController.h"
#include "document/SVDocument.h"
#include "document/SVTypeIdentifier.h"
#include "effects/SVBackgroundEffectObject.h"
#include "layers/SVTextObject.h"
#include "model/SVColor.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringDecoder>
#include <algorithm>

namespace {

const QString toolbarTable = QStringLiteral("SVMacToolbarViewController");
const QString plainTextType = QStringLiteral("public.plain-text");

// The audio tracks: music, effects, narration.
constexpr qint64 audioTrackCount = 3;

// A box or bubble later switched on behind a new text stands out from the text's colour: dark grey behind
// light text (the default white among it), white behind dark text.
void fillBehindTextContrasting(SVTextObject &layer, const QColor &textColor)
{
    const auto background = layer.effectBackground();
    // An invalid colour has no lightness to judge, so the background keeps the colour it came
    // with.
    if (!background || !textColor.isValid())
        return;
    // How light the colour looks (yellow light, navy dark), not its HSL lightness.
    const double luma = 0.2126 * textColor.redF() + 0.7152 * textColor.greenF() + 0.0722 * textColor.blueF();
    // Pure yellow gives 0.2126 + 0.7152 = 0.9278 and gets the dark grey; a navy with blue at 0.5
    // gives about 0.036 and gets white. Exactly 0.5 counts as dark.
    if (luma > 0.5)
        background->setColor(std::make_shared<SVColor>(0.16, 0.16, 0.16, 1.0));
    else
        background->setColor(SVColor::white());
}

} // namespace

std::vector<std::shared_ptr<SVSlideObject>> SVAuthoringSlideshowController::insertBlankSlideAtPlayhead()
{
    const auto document = this->document();
    // The guard lives until the method returns, so the insertion and the selection share one undo
    // group. Without a document it is given a null manager.
    platform::UndoGroupGuard group(document ? document->undoManager() : nullptr,
                                   platform::localized(QStringLiteral("Insert Blank Slide"), toolbarTable));
    const auto slides = insertBlankSlide(playhead());
    select(slides, {}, {}, true);
    return slides;
}

SVTextAttributes SVAuthoringSlideshowController::newTextAttributes() const
{
    SVTextAttributes attributes;
    attributes.font = newFont(defaultFontFamily().value_or(QStringLiteral("Gill Sans")),
                              defaultFontFace().value_or(QStringLiteral("Regular")), defaultFontSize());
    // The stored family or face may yield no font. The system font at 100 points then stands in,
    // so the attributes do not go out with an empty font from that lookup.
    if (!attributes.font) {
        QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        system.setPointSizeF(100.0);
        attributes.font = SVTextFont::fromQFont(system);
    }
    attributes.foregroundColor = defaultFontColor();
    SVTextAttributes::ParagraphStyle paragraph;
    paragraph.alignment = defaultTextAlignment();
    attributes.paragraphStyle = paragraph;
    return attributes;
}

std::shared_ptr<SVTextObject> SVAuthoringSlideshowController::addText()
{
    const auto selected = slideObjectsController()->selectedObjects();
    // Only the first selected object counts. If it is not a slide, nothing is created and the
    // caller gets null.
    const auto slide = selected.empty() ? nullptr : std::dynamic_pointer_cast<SVSlideObject>(selected.front());
    if (!slide)
        return nullptr;
    auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    const SVTextAttributes attributes = newTextAttributes();
    layer->setText(
        SVAttributedString(platform::localized(QStringLiteral("Double-click to Edit"), toolbarTable), attributes));
    fillBehindTextContrasting(*layer, attributes.foregroundColor.value_or(QColor(Qt::white)));
    const auto document = this->document();
    platform::UndoGroupGuard group(document ? document->undoManager() : nullptr,
                                   platform::localized(QStringLiteral("Add Text"), toolbarTable));
    // The current layer count is the index just past the last layer, so the text is appended.
    insert(layer, slide, slide->countOfVisualObjects());
    select({slide}, {layer}, {}, true);
    return layer;
}

std::shared_ptr<SVVisualObject> SVAuthoringSlideshowController::plainTextLayer(const QUrl &url) const
{
    const QString path = url.toLocalFile();
    const std::optional<QString> type = SVTypeIdentifier::forFile(path);
    // Conformance is tested rather than equality, so more specific kinds of plain text are
    // accepted too.
    if (!type || !SVTypeIdentifier::conforms(*type, plainTextType))
        return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QStringDecoder decode(QStringDecoder::Utf8);
    QString words = decode(file.readAll());
    // The error state is known only after the bytes have been decoded. A file that is not valid
    // UTF-8 is refused as a whole instead of becoming a layer with replacement characters.
    if (decode.hasError())
        return nullptr;
    words.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // "Hello\r\n\r\n" has become "Hello\n\n" by now and ends as "Hello". Line breaks inside the
    // text stay, and a trailing space stops the loop.
    while (words.endsWith(u'\n') || words.endsWith(u'\r'))
        words.chop(1);
    // Trimming serves the test alone; the layer gets the words with their leading blanks intact.
    if (words.trimmed().isEmpty())
        return nullptr;
    auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    const SVTextAttributes attributes = newTextAttributes();
    layer->setText(SVAttributedString(words, attributes));
    fillBehindTextContrasting(*layer, attributes.foregroundColor.value_or(QColor(Qt::white)));
    return layer;
}

std::optional<std::pair<qint64, qsizetype>> SVAuthoringSlideshowController::freeAudioPlace(qsizetype index) const
{
    const auto freeAt = [this](qint64 track, qsizetype slide) {
        const auto playing = activeAudioObjects(slide);
        return std::none_of(playing.begin(), playing.end(),
                            [track](const auto &audio) { return audio && audio->trackIndex() == track; });
    };
    // The suggested track is checked against the clips active on the slide before it is accepted;
    // a refused suggestion falls through to the plain search.
    if (const auto track = firstAvailableTrack(0, index); track && freeAt(*track, index))
        return std::make_pair(*track, index);
    for (qint64 track = 0; track < audioTrackCount; ++track) {
        if (freeAt(track, index))
            return std::make_pair(track, index);
    }
    // Track order wins over distance: if track 0 is next free at slide 9 and track 1 at slide 6,
    // the answer is track 0 at slide 9. An index equal to the slide count, one past the last
    // slide, is allowed.
    for (qint64 track = 0; track < audioTrackCount; ++track) {
        const qsizetype slide = firstAvailableSlideIndexAfter(track, index);
        if (slide <= countOfSlideObjects() && freeAt(track, slide))
            return std::make_pair(track, slide);
    }
    return std::nullopt;
}
