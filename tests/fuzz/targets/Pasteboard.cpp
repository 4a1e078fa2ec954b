// The clipboard as another copy of the program fills it: the input stands as the stored form of layers,
// geometry and animation at once, and the stage's pastes read each through the pasteboard's codecs. It also
// stands as a list of pasteboard items and as each object of a lone item, which a paste reads and decodes.
#include "FuzzSupport.h"

#include "clipboard/SVMacPasteboard.h"
#include "clipboard/SVStagePasteboardForms.h"
#include "pasteboard/SVPasteboardItem.h"
#include "pasteboard/SVVisualObjectFamily.h"

#include "layers/SVVisualObject.h"
#include "model/SVTransform.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

void decodeItems(const QMimeData &data)
{
    for (const SVPasteboardItem &item : SVPasteboardItem::items(&data)) {
        if (const auto slide = item.decodeObject<SVSlideObject>(SVPasteboardType::slideObject))
            slide->deepCopyAs<SVSlideObject>();
        if (const auto audio = item.decodeObject<SVAudioObject>(SVPasteboardType::audioObject))
            audio->deepCopyAs<SVAudioObject>();
        if (const std::optional<QByteArray> layers = item.data(SVPasteboardType::visualObjects))
            for (const auto &layer : SVVisualObjectFamily::visualObjects(*layers))
                layer->deepCopyAs<SVVisualObject>();
    }
}

} // namespace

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

    QMimeData list;
    list.setData(SVPasteboardType::itemList, bytes);
    decodeItems(list);
    for (const QString &type : SVPasteboardType::dataTypes) {
        QMimeData lone;
        lone.setData(type, bytes);
        decodeItems(lone);
    }
    return 0;
}
