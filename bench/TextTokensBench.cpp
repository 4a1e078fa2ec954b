// Replacing the placeholder tokens of a long title at a draw, against the baseline of a plain copy of the
// same text: 40,000 author tokens through the text layer's rendering and 16,000 localized tokens through the
// parser. Both replace in one pass, so the figures stay a small multiple of the copy however long the text.
#include "controllers/SVSlideshowController.h"
#include "document/SVDocument.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVLocalizedStringParser.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoManager.h"

#include "RatioReporter.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// At 9 characters a piece, "<AUTHOR> " repeated 40,000 times makes a text of 360,000 characters;
// the localized piece has 34, so its 16,000 copies make 544,000.
constexpr int authorTokens = 40000;
constexpr int localizedTokens = 16000;

// One set of attributes covers the whole text, which is why copyOf can take those of the first run
// for all of it.
SVAttributedString repeated(const QString &piece, int count)
{
    SVTextAttributes attributes;
    attributes.foregroundColor = QColor(Qt::red);
    return SVAttributedString(piece.repeated(count), attributes);
}

const SVAttributedString &authorText()
{
    // Built on the first call and kept, so BM_CopyAuthorText, which asks for it before its loop,
    // does not time the building.
    static const SVAttributedString text = repeated(QStringLiteral("<AUTHOR> "), authorTokens);
    return text;
}

const SVAttributedString &localizedText()
{
    static const SVAttributedString text =
        repeated(QStringLiteral("<LOCALIZED de=\"Hallo\" en=\"Hello\"> "), localizedTokens);
    return text;
}

// A copy that owns its characters, as the replacement's result does.
void copyOf(benchmark::State &state, const SVAttributedString &text)
{
    for (auto _ : state) {
        // The QString constructor from a pointer and a length allocates and copies the characters.
        // Passing text.string() itself would only share its data, and the baseline would cost next
        // to nothing.
        SVAttributedString copy(QString(text.string().constData(), text.length()), text.runs().front().attributes);
        benchmark::DoNotOptimize(copy.string().constData());
    }
}

void BM_CopyAuthorText(benchmark::State &state)
{
    copyOf(state, authorText());
}
BENCHMARK(BM_CopyAuthorText);

void BM_RenderAuthorTokens(benchmark::State &state)
{
    auto undoManager = std::make_shared<platform::UndoManager>();
    auto document = std::make_shared<SVDocument>();
    document->setUndoManager(undoManager);
    auto controller = std::make_shared<SVSlideshowController>(document);
    document->addController(controller);
    // Set before the slide, the author and the layer go in, so that this setup registers no undo
    // steps.
    undoManager->disableUndoRegistration();
    controller->insertObject(SVModelObject::make<SVSlideObject>(nullptr, nullptr), 0);
    document->settings()->setAuthor(QStringLiteral("Ada Lovelace"));
    auto layer = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    layer->setTextValues({authorText(), std::nullopt});
    // The layer has to sit on a slide of this document, since the author's name is set in the
    // document's settings and not on the layer.
    controller->objectInSlideObjectsAtIndex(0)->insertObjectInVisualObjects(layer, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(layer->textForRendering());
    // Checked after the loop, so the search through the long result is not timed; a token left
    // over turns the run into an error instead of a misleading figure.
    if (layer->textForRendering()->string().contains(QStringLiteral("<AUTHOR>")))
        state.SkipWithError("the tokens were not replaced");
    layer->documentWillClose();
}
BENCHMARK(BM_RenderAuthorTokens)->Unit(benchmark::kMillisecond);

void BM_CopyLocalizedText(benchmark::State &state)
{
    copyOf(state, localizedText());
}
BENCHMARK(BM_CopyLocalizedText);

void BM_LocalizeTokens(benchmark::State &state)
{
    for (auto _ : state) {
        // A new copy for each iteration, because localize changes its argument in place: a second
        // pass over the same string would no longer meet the original tokens.
        SVAttributedString copy = localizedText();
        SVLocalizedStringParser::localize(copy);
        benchmark::DoNotOptimize(copy.string().constData());
    }
}
BENCHMARK(BM_LocalizeTokens)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    // Fixed before the benchmarks run, so the choice between the de and en texts does not hang on
    // the machine's language.
    platform::Localization::shared().setLanguages({QStringLiteral("en")});
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double authorBaseline = reporter.time("BM_CopyAuthorText");
    // Guards the division when the baseline has no time, for instance when a filter on the command
    // line left it out.
    if (authorBaseline > 0)
        RatioReporter::printRatio("author tokens, render / copy",
                                  reporter.time("BM_RenderAuthorTokens") / authorBaseline, RatioReporter::noAim);
    const double localizedBaseline = reporter.time("BM_CopyLocalizedText");
    if (localizedBaseline > 0)
        RatioReporter::printRatio("localized tokens, localize / copy",
                                  reporter.time("BM_LocalizeTokens") / localizedBaseline, RatioReporter::noAim);
    benchmark::Shutdown();
    return 0;
}
