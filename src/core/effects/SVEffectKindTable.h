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
// names the class, the slot's stored key, the owners that offer the kind and its inspector with the key of
// its title; the class brings its type, its stored fields and its property table. SVEffectKindRow::all()
// holds the rows as plain data; `visit(svEffectKind<E>, slotKey, holders, inspector, title)` is called for
// each.
template <class Visit> void svEffectKindTable(Visit &&visit)
{
    using enum SVEffectHolder;
    const SVEffectHolders layers{image, video, text, map};
    const SVEffectHolders pictures{image, video, map};
    const SVEffectHolders imagesAndVideos{image, video};
    visit(svEffectKind<SVMaskEffectObject>, u"effectMask", layers, u"SVMacEffectMaskInspector", u"Mask");
    visit(svEffectKind<SVBackgroundEffectObject>, u"effectBackground", text, u"SVMacEffectBackgroundInspector",
          u"Background");
    visit(svEffectKind<SVStrokeEffectObject>, u"effectStroke", layers, u"SVMacEffectStrokeInspector", u"Border");
    visit(svEffectKind<SVShadowEffectObject>, u"effectShadow", layers, u"SVMacEffectShadowInspector", u"Shadow");
    visit(svEffectKind<SVColorCorrectionEffectObject>, u"effectColorCorrection", pictures,
          u"SVMacEffectColorCorrectionInspector", u"Color Correction");
    visit(svEffectKind<SVGrayscaleEffectObject>, u"effectGrayscale", pictures | slide, u"SVMacEffectGrayscaleInspector",
          u"Grayscale");
    visit(svEffectKind<SVSepiaEffectObject>, u"effectSepia", pictures | slide, u"SVMacEffectSepiaInspector", u"Sepia");
    visit(svEffectKind<SVVignetteEffectObject>, u"effectVignette", pictures | slide, u"SVMacEffectVignetteInspector",
          u"Vignette");
    visit(svEffectKind<SVComicEffectObject>, u"effectComic", pictures, u"SVMacEffectComicInspector", u"Comic");
    visit(svEffectKind<SVWatercolorEffectObject>, u"effectWatercolor", pictures, u"SVMacEffectWatercolorInspector",
          u"Watercolor");
    visit(svEffectKind<SVEtchingEffectObject>, u"effectEtching", pictures, u"SVMacEffectEtchingInspector", u"Etching");
    visit(svEffectKind<SVWoodcutEffectObject>, u"effectWoodcut", imagesAndVideos, u"SVMacEffectWoodcutInspector",
          u"Woodcut");
    visit(svEffectKind<SVFilmEffectObject>, u"effectFilm", layers | slide, u"SVMacEffectFilmInspector", u"Film");
    visit(svEffectKind<SVVideoEffectObject>, u"effectVideo", layers | slide, u"SVMacEffectVideoInspector", u"Video");
    visit(svEffectKind<SVBlurEffectObject>, u"effectBlur", layers, u"SVMacEffectBlurInspector", u"Blur");
    visit(svEffectKind<SVLensDistortionEffectObject>, u"effectLensDistortion", imagesAndVideos,
          u"SVMacEffectLensDistortionInspector", u"Lens Distortion");
    visit(svEffectKind<SVChromaKeyEffectObject>, u"effectChromaKey", imagesAndVideos, u"SVMacEffectChromaKeyInspector",
          u"Chroma Key");
    visit(svEffectKind<SVBlendModeEffectObject>, u"effectBlendMode", layers, u"SVMacEffectBlendModeInspector",
          u"Blend Mode");
    visit(svEffectKind<SVBackgroundRemovalEffectObject>, u"effectBackgroundRemoval", image,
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
