/*
 * Builds the contents of the image section and the text that sums up the effects of the selected
 * layers. The constructor wires the file inspector and the effects group to this view with
 * closures, which read and write the expanded flags or fetch an image, a controller or the summary
 * when called. The view keeps no controller of its own: the closures and the summary look up the
 * options context and lock its controller anew, so a missing context or controller counts as
 * having no layers. A refresh is passed on to both parts.
 */
#include "SVMacImageOptionsView.h"

#include "SVMacMediaFileInspector.h"
#include "SVMacOptionsGroupView.h"
#include "SVOptionsContext.h"

#include "controllers/SVImageObjectsController.h"
#include "platform/foundation/Localization.h"

#include <QVBoxLayout>
#include <array>

namespace {

// One effect of the summary: the flag that tells it is on and its name in its inspector's table.
struct SummaryEffect {
    // Path of a boolean that effectsSummary() looks for with the value true among the layers.
    const char *keyPath;
    // Key looked up in `table`, so it has to match an entry there for a translation to be found.
    const char *name;
    const char *table;
};

// In the order of the effect inspectors. Background Removal and Pseudo 3D count even where their
// inspectors are not listed.
constexpr std::array<SummaryEffect, 19> summaryEffects{{
    {"effectMask.enabled", "Mask", "SVMacEffectMaskInspector"},
    {"effectStroke.enabled", "Border", "SVMacEffectStrokeInspector"},
    {"effectShadow.enabled", "Shadow", "SVMacEffectShadowInspector"},
    {"effectColorCorrection.enabled", "Color Correction", "SVMacEffectColorCorrectionInspector"},
    {"effectGrayscale.enabled", "Grayscale", "SVMacEffectGrayscaleInspector"},
    {"effectSepia.enabled", "Sepia", "SVMacEffectSepiaInspector"},
    {"effectVignette.enabled", "Vignette", "SVMacEffectVignetteInspector"},
    {"effectLensDistortion.enabled", "Lens Distortion", "SVMacEffectLensDistortionInspector"},
    {"effectFilm.enabled", "Film", "SVMacEffectFilmInspector"},
    {"effectVideo.enabled", "Video", "SVMacEffectVideoInspector"},
    {"effectBlur.enabled", "Blur", "SVMacEffectBlurInspector"},
    {"effectComic.enabled", "Comic", "SVMacEffectComicInspector"},
    {"effectWatercolor.enabled", "Watercolor", "SVMacEffectWatercolorInspector"},
    {"effectEtching.enabled", "Etching", "SVMacEffectEtchingInspector"},
    {"effectWoodcut.enabled", "Woodcut", "SVMacEffectWoodcutInspector"},
    {"effectChromaKey.enabled", "Chroma Key", "SVMacEffectChromaKeyInspector"},
    {"effectBlendMode.enabled", "Blend Mode", "SVMacEffectBlendModeInspector"},
    {"effectBackgroundRemoval.enabled", "Background Removal", "SVMacEffectBackgroundRemovalInspector"},
    {"pseudo3DLayer", "Pseudo 3D", "SVMacEffectPseudo3DInspector"},
}};

} // namespace

SVMacImageOptionsView::SVMacImageOptionsView(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Created before the inspector, whose constructor takes the pointer. The context is looked up
    // inside the closure because the view may be placed under another parent after construction;
    // without a controller there is no image.
    m_filePreview = new SVMacMediaFilePreview([this]() -> std::optional<QImage> {
        const auto context = SVOptionsContext::of(this);
        const auto layers = context ? context->imageObjectsController.lock() : nullptr;
        return layers ? layers->uniqueThumbnailImage() : std::nullopt;
    });
    m_fileInspector = new SVMacMediaFileInspector(
        [this]() -> std::shared_ptr<SVMediaObjectsController> {
            const auto context = SVOptionsContext::of(this);
            return context ? context->imageObjectsController.lock() : nullptr;
        },
        platform::Binding<bool>([this] { return m_isFileExpanded; }, [this](const bool &on) { m_isFileExpanded = on; }),
        platform::localized(QStringLiteral("File"), QStringLiteral("SVMacOptionsView")), m_filePreview);
    // The flag lives in this view and the group reaches it through the binding, so the closures
    // are valid only as long as the view is. Adding the group to the layout makes the view its
    // parent, which ties their lifetimes together.
    m_effectsGroup =
        new SVMacOptionsGroupView(platform::Binding<bool>([this] { return m_isEffectsExpanded; },
                                                          [this](const bool &on) { m_isEffectsExpanded = on; }),
                                  platform::localized(QStringLiteral("Effects"), QStringLiteral("SVMacOptionsView")),
                                  [this] { return effectsSummary(); });
    column->addWidget(m_effectsGroup);
}

QString SVMacImageOptionsView::effectsSummary() const
{
    const auto context = SVOptionsContext::of(this);
    const auto layers = context ? context->imageObjectsController.lock() : nullptr;
    QStringList names;
    // The table's order decides the order of the names, not the order of the layers: with Sepia on
    // in the first layer and Border on in the second, the result is "Border, Sepia".
    for (const SummaryEffect &effect : summaryEffects) {
        if (layers && layers->contains(true, QString::fromLatin1(effect.keyPath)))
            names << platform::localized(QString::fromLatin1(effect.name), QString::fromLatin1(effect.table));
    }
    // Reached both when no layer has an effect on and when there is no controller, since each test
    // above then fails.
    if (names.isEmpty())
        return platform::localized(QStringLiteral("None"), QStringLiteral("SVMacOptionsView"));
    return names.join(QStringLiteral(", "));
}

void SVMacImageOptionsView::refresh()
{
    m_fileInspector->refresh();
    m_effectsGroup->refresh();
}
