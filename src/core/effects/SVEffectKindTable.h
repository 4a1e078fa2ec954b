#pragma once

#include "SVBackgroundEffectObject.h"
#include "SVBackgroundRemovalEffectObject.h"
#include "SVBlendModeEffectObject.h"
#include "SVBlurEffectObject.h"
#include "SVChromaKeyEffectObject.h"
#include "SVColorCorrectionEffectObject.h"
#include "SVComicEffectObject.h"
#include "SVEffectKindRow.h"
#include "SVEtchingEffectObject.h"
#include "SVFilmEffectObject.h"
#include "SVGrayscaleEffectObject.h"
#include "SVLensDistortionEffectObject.h"
#include "SVMaskEffectObject.h"
#include "SVSepiaEffectObject.h"
#include "SVShadowEffectObject.h"
#include "SVStrokeEffectObject.h"
#include "SVVideoEffectObject.h"
#include "SVVignetteEffectObject.h"
#include "SVWatercolorEffectObject.h"
#include "SVWoodcutEffectObject.h"

#include <memory>
#include <type_traits>

// The tag of a kind's class in the table.
template <class E> inline constexpr std::type_identity<E> svEffectKind{};

// The effect kinds, one row each, in the order of the stored slots: every road writes a layer's slots in
// this order, and a slide's in the same order (the kinds it offers), so that a new kind goes last. A row
// names the class, the slot's stored key, the owners that offer the kind, the owners whose Effects group
// copies, pastes and resets it, its listed place (where the kinds are listed by name: the data-model
// editor's groups, the Effects groups' Copy, Paste and Reset) and its inspector with the key of its title;
// the class brings its type, its stored fields and its property table. SVEffectKindRow::all() holds the
// rows as plain data; `visit(svEffectKind<E>, slotKey, holders, copiedBy, listedPlace, inspector, title)`
// is called for each.
template <class Visit> void svEffectKindTable(Visit &&visit)
{
    using enum SVEffectHolder;
    const SVEffectHolders layers{image, video, text, map};
    const SVEffectHolders pictures{image, video, map};
    const SVEffectHolders imagesAndVideos{image, video};
    const SVEffectHolders nowhere;
    visit(svEffectKind<SVMaskEffectObject>, u"effectMask", layers, layers, 1, u"SVMacEffectMaskInspector", u"Mask");
    visit(svEffectKind<SVBackgroundEffectObject>, u"effectBackground", text, text, 2, u"SVMacEffectBackgroundInspector",
          u"Background");
    visit(svEffectKind<SVStrokeEffectObject>, u"effectStroke", layers, layers, 3, u"SVMacEffectStrokeInspector",
          u"Border");
    visit(svEffectKind<SVShadowEffectObject>, u"effectShadow", layers, layers, 4, u"SVMacEffectShadowInspector",
          u"Shadow");
    visit(svEffectKind<SVColorCorrectionEffectObject>, u"effectColorCorrection", pictures, pictures, 5,
          u"SVMacEffectColorCorrectionInspector", u"Color Correction");
    visit(svEffectKind<SVGrayscaleEffectObject>, u"effectGrayscale", pictures | slide, pictures | slide, 6,
          u"SVMacEffectGrayscaleInspector", u"Grayscale");
    visit(svEffectKind<SVSepiaEffectObject>, u"effectSepia", pictures | slide, pictures | slide, 7,
          u"SVMacEffectSepiaInspector", u"Sepia");
    visit(svEffectKind<SVVignetteEffectObject>, u"effectVignette", pictures | slide, pictures | slide, 13,
          u"SVMacEffectVignetteInspector", u"Vignette");
    visit(svEffectKind<SVComicEffectObject>, u"effectComic", pictures, pictures, 9, u"SVMacEffectComicInspector",
          u"Comic");
    visit(svEffectKind<SVWatercolorEffectObject>, u"effectWatercolor", pictures, pictures, 10,
          u"SVMacEffectWatercolorInspector", u"Watercolor");
    visit(svEffectKind<SVEtchingEffectObject>, u"effectEtching", pictures, pictures, 11, u"SVMacEffectEtchingInspector",
          u"Etching");
    visit(svEffectKind<SVWoodcutEffectObject>, u"effectWoodcut", imagesAndVideos, imagesAndVideos, 12,
          u"SVMacEffectWoodcutInspector", u"Woodcut");
    // The layers' groups leave the film and the video looks out, the map's the blend mode, and no group
    // copies the background removal.
    visit(svEffectKind<SVFilmEffectObject>, u"effectFilm", layers | slide, slide, 14, u"SVMacEffectFilmInspector",
          u"Film");
    visit(svEffectKind<SVVideoEffectObject>, u"effectVideo", layers | slide, slide, 15, u"SVMacEffectVideoInspector",
          u"Video");
    visit(svEffectKind<SVBlurEffectObject>, u"effectBlur", layers, layers, 8, u"SVMacEffectBlurInspector", u"Blur");
    visit(svEffectKind<SVLensDistortionEffectObject>, u"effectLensDistortion", imagesAndVideos, imagesAndVideos, 16,
          u"SVMacEffectLensDistortionInspector", u"Lens Distortion");
    visit(svEffectKind<SVChromaKeyEffectObject>, u"effectChromaKey", imagesAndVideos, imagesAndVideos, 17,
          u"SVMacEffectChromaKeyInspector", u"Chroma Key");
    visit(svEffectKind<SVBlendModeEffectObject>, u"effectBlendMode", layers, SVEffectHolders{image, video, text}, 18,
          u"SVMacEffectBlendModeInspector", u"Blend Mode");
    visit(svEffectKind<SVBackgroundRemovalEffectObject>, u"effectBackgroundRemoval", image, nowhere, 19,
          u"SVMacEffectBackgroundRemovalInspector", u"Background Removal");
}

// f(row, svEffectKind<E>) for every kind, in the table's order, with the row of SVEffectKindRow::all():
//     svForEachEffectKind([&]<class E>(const SVEffectKindRow &row, std::type_identity<E>) { ... });
template <class F> void svForEachEffectKind(F &&f)
{
    const auto &rows = SVEffectKindRow::all();
    std::size_t index = 0;
    svEffectKindTable([&](auto kind, auto &&...) { f(rows[index++], kind); });
}

// f(row, slot, svEffectKind<E>) for every slot of an owner, in the table's order.
template <class Slots, class F> void svForEachEffectSlot(Slots &effects, F &&f)
{
    std::size_t index = 0;
    svForEachEffectKind([&](const SVEffectKindRow &row, auto kind) { f(row, effects.at(index++), kind); });
}

// Adds a property for every slot of an owner `T` (an SVEffectsProtocol), under the slot's key and typed as
// the kind's class, in the table's order.
template <class T, class Builder> void svAddEffectSlotProperties(Builder &builder)
{
    svForEachEffectKind([&](const SVEffectKindRow &row, auto kind) {
        using E = typename decltype(kind)::type;
        builder.property(
            row.slotKey, [](const T &owner) { return owner.template effect<E>(); },
            [](T &owner, std::shared_ptr<E> effect) { owner.setEffect(std::move(effect)); });
    });
}
