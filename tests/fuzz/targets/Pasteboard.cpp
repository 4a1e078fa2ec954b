// The clipboard as another copy of the program fills it: the input stands as the stored form of layers,
// geometry and animation at once, and the stage's pastes read each through the pasteboard's codecs.
#include "FuzzSupport.h"

#include "pasteboard/SVMacPasteboard.h"
#include "pasteboard/SVStagePasteboardForms.h"

#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    SVMacPasteboard &pasteboard = SVMacPasteboard::shared();
    static const bool registered = [&pasteboard] {
        SVStagePasteboardForms::registerWith(pasteboard);
        return true;
    }();
    Q_UNUSED(registered);
    const QByteArray bytes = fuzzsupport::bytes(data, size);
    auto *clipboard = new QMimeData;
    for (const QString &type : {SVStagePasteboardForms::layersMimeType, SVStagePasteboardForms::geometryMimeType,
                                SVStagePasteboardForms::animationMimeType})
        clipboard->setData(type, bytes);
    QGuiApplication::clipboard()->setMimeData(clipboard);
    for (const auto &layer : pasteboard.items<SVVisualObject>())
        layer->deepCopyAs<SVVisualObject>();
    pasteboard.items<SVTransform>();
    pasteboard.items<SVStageAnimationParams>();
    return 0;
}
