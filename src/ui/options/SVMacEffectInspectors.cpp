#include "SVMacEffectInspectors.h"

#include "SVOptionsGroupActions.h"

namespace {

const SVNumberFormatter &twoDecimals()
{
    static const SVNumberFormatter formatter(SVNumberFormatter::Style::plain, 2);
    return formatter;
}

QStringList slotNames(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

// A stylize look: no amount, no presets, the other stylize looks and blur its rivals.
SVEffectInspectorKind stylize(const char *slot, const char *title, const char *table, QStringList competitors,
                              std::vector<SVEffectInspectorKind::Row> rows,
                              SVModelPasteboard::KeyPathValues (*defaults)())
{
    return {.slot = QString::fromLatin1(slot),
            .title = title,
            .table = QString::fromLatin1(table),
            .hasAmount = false,
            .hasPresets = false,
            .competitors = std::move(competitors),
            .rows = std::move(rows),
            .defaults = defaults};
}

SVEffectInspectorKind::Row share(const char *field, const char *labelField = nullptr)
{
    return {field, 0.0, 1.0, SVNumberFormatter::percent(), labelField};
}

} // namespace

namespace SVEffectKinds {

SVEffectInspectorKind blur()
{
    return {.slot = QStringLiteral("effectBlur"),
            .title = "Blur",
            .table = QStringLiteral("SVMacEffectBlurInspector"),
            .competitors = slotNames({"effectComic", "effectWatercolor", "effectEtching", "effectWoodcut"}),
            .rows = {{"radius", 0.0, 500.0, SVNumberFormatter::pixels()}},
            .defaults = &SVEffectDefaultValues::blur};
}

SVEffectInspectorKind lensDistortion()
{
    return {.slot = QStringLiteral("effectLensDistortion"),
            .title = "Lens Distortion",
            .table = QStringLiteral("SVMacEffectLensDistortionInspector"),
            .rows = {{"factor", -1.0, 1.0, twoDecimals()}},
            .defaults = &SVEffectDefaultValues::lensDistortion};
}

SVEffectInspectorKind vignette()
{
    return {.slot = QStringLiteral("effectVignette"),
            .title = "Vignette",
            .table = QStringLiteral("SVMacEffectVignetteInspector"),
            .rows = {{"factor", 0.0, 2.0, twoDecimals()},
                     {"radius", 0.5, 1.5, SVNumberFormatter::percent()},
                     share("feather")},
            .defaults = &SVEffectDefaultValues::vignette};
}

SVEffectInspectorKind comic()
{
    SVEffectInspectorKind kind =
        stylize("effectComic", "Comic", "SVMacEffectComicInspector",
                slotNames({"effectWatercolor", "effectEtching", "effectWoodcut", "effectBlur"}),
                {share("smoothing"), share("inkStroke"), share("inkFill"), share("colorFill")},
                &SVEffectDefaultValues::comic);
    kind.choice = SVEffectInspectorKind::Choice{
        "algorithm",
        "Label.effectComic.algorithm",
        {{"Value.effectComic.algorithm.1", 1}, {"Value.effectComic.algorithm.2", 2}}};
    return kind;
}

SVEffectInspectorKind etching()
{
    return stylize("effectEtching", "Etching", "SVMacEffectEtchingInspector",
                   slotNames({"effectComic", "effectWatercolor", "effectWoodcut", "effectBlur"}),
                   {share("inkStroke"), share("inkFill")}, &SVEffectDefaultValues::etching);
}

SVEffectInspectorKind woodcut()
{
    // The first row is named after the detail but moves the ink stroke.
    return stylize("effectWoodcut", "Woodcut", "SVMacEffectWoodcutInspector",
                   slotNames({"effectComic", "effectWatercolor", "effectEtching", "effectBlur"}),
                   {share("inkStroke", "detail"), share("inkFill")}, &SVEffectDefaultValues::woodcut);
}

SVEffectInspectorKind watercolor()
{
    return stylize("effectWatercolor", "Watercolor", "SVMacEffectWatercolorInspector",
                   slotNames({"effectComic", "effectEtching", "effectWoodcut", "effectBlur"}),
                   {share("smoothing"), {"colorSteps", 3.0, 20.0, SVNumberFormatter::integer()}, share("colorFill")},
                   &SVEffectDefaultValues::watercolor);
}

SVEffectInspectorKind grayscale()
{
    return {.slot = QStringLiteral("effectGrayscale"),
            .title = "Grayscale",
            .table = QStringLiteral("SVMacEffectGrayscaleInspector"),
            .rows = {{"red", -1.0, 1.0, twoDecimals()},
                     {"green", -1.0, 1.0, twoDecimals()},
                     {"blue", -1.0, 1.0, twoDecimals()}},
            .defaults = &SVEffectDefaultValues::grayscale};
}

SVEffectInspectorKind sepia()
{
    return {.slot = QStringLiteral("effectSepia"),
            .title = "Sepia",
            .table = QStringLiteral("SVMacEffectSepiaInspector"),
            .rows = {{"tone", -1.0, 1.0, twoDecimals()}},
            .defaults = &SVEffectDefaultValues::sepia};
}

SVEffectInspectorKind film()
{
    return {.slot = QStringLiteral("effectFilm"),
            .title = "Film",
            .table = QStringLiteral("SVMacEffectFilmInspector"),
            .rows = {share("grain"), share("scratches"), share("blotches"), share("jitter"), share("flicker")},
            .defaults = &SVEffectDefaultValues::film,
            .syncsAfterAmount = true};
}

SVEffectInspectorKind video()
{
    return {.slot = QStringLiteral("effectVideo"),
            .title = "Video",
            .table = QStringLiteral("SVMacEffectVideoInspector"),
            .rows = {{"lineWidth", 1.0, 10.0, SVNumberFormatter::pixels()},
                     share("lineContrast"),
                     share("flicker")},
            .defaults = &SVEffectDefaultValues::video};
}

} // namespace SVEffectKinds
