#pragma once

#include "SVMacEffectInspector.h"
#include "SVOptionsGroupActions.h"

#include "effects/SVEffectKindRow.h"

// The kinds of effect inspector: their slots, titles, rows and defaults.
namespace SVEffectKinds {
// Amount and radius (0 to 500 pixels); excludes the comic, watercolor, etching and woodcut looks.
SVEffectInspectorKind blur();
// Amount and factor (-1 to 1); the centre and radius of the effect are left alone.
SVEffectInspectorKind lensDistortion();
// Amount, factor (0 to 2), radius (50 % to 150 %) and feather.
SVEffectInspectorKind vignette();
// The stylize looks, without an amount or presets, each excluding the other three and blur: the comic's
// smoothing, ink stroke, ink fill and colour fill with its algorithm chosen in the action menu; the
// etching's and woodcut's ink stroke and fill (the woodcut's stroke row named after its detail); the
// watercolor's smoothing, colour steps (3 to 20) and colour fill.
SVEffectInspectorKind comic();
SVEffectInspectorKind etching();
SVEffectInspectorKind woodcut();
SVEffectInspectorKind watercolor();
// Amount and the weight of each colour channel (-1 to 1 each, independent of one another).
SVEffectInspectorKind grayscale();
// Amount and tone (-1 to 1).
SVEffectInspectorKind sepia();
// Amount and the five film artefacts; the end of an amount edit brings the smart groups along too.
SVEffectInspectorKind film();
// Amount, line width (1 to 10 pixels), line contrast and flicker.
SVEffectInspectorKind video();
// The border: amount, colour, placement (inside, centered, outside) and width (0 to 100 pixels); its amount
// takes no points pasted from other effects.
SVEffectInspectorKind stroke();
// The colour correction: amount, saturation, contrast (1 to 2), gamma (0.25 to 4) and a tint from a wheel.
SVEffectInspectorKind colorCorrection();
// The shadow: colour, amount, softness (0 to 500 pixels) and its offset as a distance and an angle.
SVEffectInspectorKind shadow();
// The background removal of pictures: its quality, its switch unusable while every selected picture has an
// image mask on, with the "AI" mark.
SVEffectInspectorKind backgroundRemoval();
// The chroma key: the view the stage shows, the hue, saturation and luma windows over their colours, and the
// despill; without an amount.
SVEffectInspectorKind chromaKey();
// The shape behind a text: colour, shape (box or one of three bubbles), padding, and the measurements of the
// bubble every selected layer has; without an amount.
SVEffectInspectorKind background();
// The pseudo-3D flag and factor (1 to 10) of layers: no menu, an edit switches nothing on and brings no
// smart group along.
SVEffectInspectorKind pseudo3D();
// The blend mode, one of five, without an amount.
SVEffectInspectorKind blendMode();
} // namespace SVEffectKinds

// The colours behind the chroma key's windows, from the leading to the trailing edge: the hue circle; grey to
// the full hue; black through the full hue to white.
namespace SVChromaKeyGradients {
std::vector<QColor> hue();
std::vector<QColor> saturation(double hue);
std::vector<QColor> luma(double hue);
} // namespace SVChromaKeyGradients

// The inspector of one kind, made the way the option sections make them.
template <SVEffectInspectorKind (*makeKind)()> class SVMacEffectInspectorOf : public SVMacEffectInspector {
public:
    SVMacEffectInspectorOf(SelectionProvider selectionController, platform::Binding<bool> isExpanded,
                           QWidget *parent = nullptr)
        : SVMacEffectInspector(makeKind(), std::move(selectionController), std::move(isExpanded), parent)
    {
    }
};

using SVMacEffectBlurInspector = SVMacEffectInspectorOf<&SVEffectKinds::blur>;
using SVMacEffectLensDistortionInspector = SVMacEffectInspectorOf<&SVEffectKinds::lensDistortion>;
using SVMacEffectVignetteInspector = SVMacEffectInspectorOf<&SVEffectKinds::vignette>;
using SVMacEffectComicInspector = SVMacEffectInspectorOf<&SVEffectKinds::comic>;
using SVMacEffectEtchingInspector = SVMacEffectInspectorOf<&SVEffectKinds::etching>;
using SVMacEffectWoodcutInspector = SVMacEffectInspectorOf<&SVEffectKinds::woodcut>;
using SVMacEffectWatercolorInspector = SVMacEffectInspectorOf<&SVEffectKinds::watercolor>;
using SVMacEffectGrayscaleInspector = SVMacEffectInspectorOf<&SVEffectKinds::grayscale>;
using SVMacEffectSepiaInspector = SVMacEffectInspectorOf<&SVEffectKinds::sepia>;
using SVMacEffectFilmInspector = SVMacEffectInspectorOf<&SVEffectKinds::film>;
using SVMacEffectVideoInspector = SVMacEffectInspectorOf<&SVEffectKinds::video>;
using SVMacEffectStrokeInspector = SVMacEffectInspectorOf<&SVEffectKinds::stroke>;
using SVMacEffectColorCorrectionInspector = SVMacEffectInspectorOf<&SVEffectKinds::colorCorrection>;
using SVMacEffectShadowInspector = SVMacEffectInspectorOf<&SVEffectKinds::shadow>;
using SVMacEffectBackgroundRemovalInspector = SVMacEffectInspectorOf<&SVEffectKinds::backgroundRemoval>;
using SVMacEffectChromaKeyInspector = SVMacEffectInspectorOf<&SVEffectKinds::chromaKey>;
using SVMacEffectBackgroundInspector = SVMacEffectInspectorOf<&SVEffectKinds::background>;
using SVMacEffectPseudo3DInspector = SVMacEffectInspectorOf<&SVEffectKinds::pseudo3D>;
using SVMacEffectBlendModeInspector = SVMacEffectInspectorOf<&SVEffectKinds::blendMode>;

// The pseudo-3D section over the selection, where the widget's options context lists it (appended to the
// list).
void appendPseudo3DInspector(std::vector<QWidget *> &inspectors, const QWidget *section,
                             const SVMacEffectInspector::SelectionProvider &selection,
                             SVEffectInspectorExpansion &expansion);

// The kinds of effect in the panel's order, in which the Effects groups show their inspectors.
const std::vector<SVEffectType> &effectInspectorOrder();
// The kinds of effect in the order in which the Effects group of `holder` shows their inspectors: the text
// layers' group in the kinds' listed order (SVEffectKindRow::listed()), the others in the panel's.
std::vector<SVEffectType> effectInspectorOrder(SVEffectHolder holder);
// The inspectors of the kinds the table of effect kinds offers `holder`, in its group's order, over the
// selection, each expanded as the section remembers (under its slot's key).
std::vector<QWidget *> makeEffectInspectors(SVEffectHolder holder,
                                            const SVMacEffectInspector::SelectionProvider &selection,
                                            SVEffectInspectorExpansion &expansion);
// The same kinds as an Effects group's summary names them: each kind's switch, and its title in its
// inspector's table.
std::vector<SVSummaryEffect> summaryEffectsOf(SVEffectHolder holder);
// What the Effects group of `holder` copies, pastes and resets: the defaults of the inspectors of the kinds
// the table has that group copy, one after another in the kinds' listed order. New envelopes, colours and
// points on every call.
SVModelPasteboard::KeyPathValues effectsGroupDefaults(SVEffectHolder holder);
// The pseudo-3D flag of layers in a summary.
SVSummaryEffect pseudo3DSummaryEffect();
