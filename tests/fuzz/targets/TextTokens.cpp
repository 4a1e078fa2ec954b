// A title's text as a document brings it: the placeholder tokens of every observer of a text layer and the
// localized-string tokens replaced as each draw does, and the localized-string parser on the plain text.
// Inputs run to hundreds of kilobytes (-max_len), as texts sent in documents can.
#include "FuzzSupport.h"

#include "document/SVMacDocument.h"
#include "layers/SVTextObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVLocalizedStringParser.h"

#include "platform/foundation/DebounceScheduler.h"
#include "platform/foundation/UndoManager.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QString text = QString::fromUtf8(fuzzsupport::bytes(data, size));
    SVLocalizedStringParser::localize(text);
    SVLocalizedStringParser::argumentsWithTokenString(text);
    SVLocalizedStringParser::stringContainsLocalizedTokens(text);

    static const auto document = [] {
        platform::DebounceScheduler::shared().setManualClock(true);
        const auto made = SVMacDocument::create();
        made->setSlideObjects({SVModelObject::make<SVSlideObject>(nullptr, nullptr)});
        made->attachModelAfterReading();
        // Each input's title comes and goes; no undo step keeps it alive.
        if (platform::UndoManager *undo = made->undoManager())
            undo->disableUndoRegistration();
        return made;
    }();
    const auto slide = document->slideObjects().front();
    auto title = SVModelObject::make<SVTextObject>(nullptr, nullptr);
    SVTextAttributes look;
    look.font = SVTextFont{QStringLiteral("DejaVu Sans"), 24, false, false};
    title->setTextValues({SVAttributedString(text, look), 400.0});
    slide->insertObjectInVisualObjects(title, 0);
    title->textForRendering();
    slide->removeObjectFromVisualObjectsAtIndex(0);
    // The redraws the observers asked for run now, on a clock that stands still between inputs, so that
    // nothing waits on behalf of a title that is gone.
    platform::DebounceScheduler::shared().advance(std::chrono::seconds(5));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return 0;
}
