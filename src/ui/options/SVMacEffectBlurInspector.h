#pragma once

#include "SVMacEffectInspector.h"

// The blur of the selected objects: its amount over time and its radius (0 to 500 pixels). Blur excludes the
// comic, watercolor, etching and woodcut looks: switching it on through an edit, or clicking its switch,
// switches those off.
class SVMacEffectBlurInspector : public SVMacEffectInspector {
public:
    SVMacEffectBlurInspector(SelectionProvider selectionController, platform::Binding<bool> isExpanded,
                             QWidget *parent = nullptr);
    static SVEffectInspectorKind blurKind();
};

// The lens distortion of the selected objects: its amount over time and its factor (-1 to 1). Its centre
// and radius are left alone.
class SVMacEffectLensDistortionInspector : public SVMacEffectInspector {
public:
    SVMacEffectLensDistortionInspector(SelectionProvider selectionController, platform::Binding<bool> isExpanded,
                                       QWidget *parent = nullptr);
    static SVEffectInspectorKind lensDistortionKind();
};

// The vignette of the selected objects or slides: its amount over time, factor (0 to 2), radius (50 % to
// 150 %) and feather (0 to 100 %).
class SVMacEffectVignetteInspector : public SVMacEffectInspector {
public:
    SVMacEffectVignetteInspector(SelectionProvider selectionController, platform::Binding<bool> isExpanded,
                                 QWidget *parent = nullptr);
    static SVEffectInspectorKind vignetteKind();
};
