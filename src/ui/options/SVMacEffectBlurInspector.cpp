/*
 * Describes the blur, lens distortion and vignette inspectors as data: slot, title, text table,
 * rivals, slider rows and a function for the defaults. Each constructor hands its description to
 * the shared base class, and no other behaviour is added here. The descriptions are filled by
 * position, so their entries must keep the order of the struct's fields.
 */
#include "SVMacEffectBlurInspector.h"

#include "SVOptionsGroupActions.h"

namespace {

const SVNumberFormatter &twoDecimals()
{
    // Static because the rows below store the formatter's address: a local one would be gone when
    // the row is used.
    static const SVNumberFormatter formatter(SVNumberFormatter::Style::plain, 2);
    return formatter;
}

} // namespace

SVEffectInspectorKind SVMacEffectBlurInspector::blurKind()
{
    // The defaults are given as a function pointer, not as a table, so describing the kind builds
    // no envelope.
    return {QStringLiteral("effectBlur"),
            "Blur",
            QStringLiteral("SVMacEffectBlurInspector"),
            true,
            true,
            {QStringLiteral("effectComic"), QStringLiteral("effectWatercolor"), QStringLiteral("effectEtching"),
             QStringLiteral("effectWoodcut")},
            {{"radius", 0.0, 500.0, &SVNumberFormatter::pixels()}},
            &SVEffectDefaultValues::blur};
}

// The kind is needed before the base class exists, which works because blurKind is static and
// touches no member.
SVMacEffectBlurInspector::SVMacEffectBlurInspector(SelectionProvider selectionController,
                                                   platform::Binding<bool> isExpanded, QWidget *parent)
    : SVMacEffectInspector(blurKind(), std::move(selectionController), std::move(isExpanded), parent)
{
}

SVEffectInspectorKind SVMacEffectLensDistortionInspector::lensDistortionKind()
{
    // The empty braces are the list of rivals: unlike blur, this effect names none. The place must
    // stay filled, or the rows would land in the wrong field.
    return {QStringLiteral("effectLensDistortion"),
            "Lens Distortion",
            QStringLiteral("SVMacEffectLensDistortionInspector"),
            true,
            true,
            {},
            {{"factor", -1.0, 1.0, &twoDecimals()}},
            &SVEffectDefaultValues::lensDistortion};
}

SVMacEffectLensDistortionInspector::SVMacEffectLensDistortionInspector(SelectionProvider selectionController,
                                                                       platform::Binding<bool> isExpanded,
                                                                       QWidget *parent)
    : SVMacEffectInspector(lensDistortionKind(), std::move(selectionController), std::move(isExpanded), parent)
{
}

SVEffectInspectorKind SVMacEffectVignetteInspector::vignetteKind()
{
    // The starting values of SVEffectDefaultValues::vignette fit these ranges: factor 0.5 in 0 to
    // 2, radius 1.0 in the middle of 0.5 to 1.5, and feather 0.5 in the middle of 0 to 1.
    return {QStringLiteral("effectVignette"),
            "Vignette",
            QStringLiteral("SVMacEffectVignetteInspector"),
            true,
            true,
            {},
            {{"factor", 0.0, 2.0, &twoDecimals()},
             {"radius", 0.5, 1.5, &SVNumberFormatter::percent()},
             {"feather", 0.0, 1.0, &SVNumberFormatter::percent()}},
            &SVEffectDefaultValues::vignette};
}

SVMacEffectVignetteInspector::SVMacEffectVignetteInspector(SelectionProvider selectionController,
                                                           platform::Binding<bool> isExpanded, QWidget *parent)
    : SVMacEffectInspector(vignetteKind(), std::move(selectionController), std::move(isExpanded), parent)
{
}
