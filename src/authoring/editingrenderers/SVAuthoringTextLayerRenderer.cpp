/*
 * Feeds a text object's rendered bitmap to the layer renderer and follows the changes that call
 * for a new one. Changes of alpha or zoom ask the text to render; a newly stored bitmap or a mask
 * change calls reload(). load() copies the bitmap on the main thread, and loadImage() and
 * storedImageSize() read that copy under a mutex, with the base's own source as the fallback.
 * Rendering and loading are thus two separate steps, joined by the observer of bitmapImage.
 */
#include "SVAuthoringTextLayerRenderer.h"

#include "layers/SVTextObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/KVO.h"
#include "platform/foundation/LogCategories.h"

#include <chrono>

SVAuthoringTextLayerRenderer::SVAuthoringTextLayerRenderer(const SVStageSettingsValues &settingsValues)
    : SVAuthoringLayerRenderer(settingsValues)
{
}

std::shared_ptr<SVTextObject> SVAuthoringTextLayerRenderer::textObject() const
{
    return std::dynamic_pointer_cast<SVTextObject>(visualObject());
}

void SVAuthoringTextLayerRenderer::updateKVO(const std::shared_ptr<SVVisualObject> &object)
{
    superUpdateKVO(object);
    const auto text = textObject();
    // front() and back() below need at least one transform.
    if (!text || text->transforms().empty())
        return;
    // The render handlers hold the text weakly, so an observer does not keep alive the object it
    // watches.
    const std::weak_ptr<SVTextObject> weakText = text;
    const auto add = [this](const std::shared_ptr<platform::Object> &target, const char *key,
                            std::function<void()> work) {
        observers().push_back(std::make_shared<platform::KVO>(
            target, QString::fromLatin1(key), platform::KVO::Options(),
            [work = std::move(work)](platform::Object &, const platform::KeyValueChange &) { work(); }));
    };
    const auto renderThrottled = [weakText] {
        if (const auto strong = weakText.lock())
            strong->render(true);
    };
    // The zoom handler passes an interval of qRound64(0.5 * 1000) = 500 ms, and only for a text
    // whose bitmap depends on zoom. Other texts are not rendered again.
    const auto renderForZoom = [weakText] {
        if (const auto strong = weakText.lock(); strong && strong->zoomChangesRequireRendering())
            strong->render(true, std::chrono::milliseconds(qRound64(zoomRenderInterval * 1000)));
    };
    // Tokens die with the renderer, so the reloads never reach it once it is gone.
    const auto reloadHere = [this] { reload(); };
    add(text, "effectBackground.color.a", renderThrottled);
    add(text, "effectStroke.color.a", renderThrottled);
    add(text->transforms().front(), "zoom", renderForZoom);
    // With a single transform, front and back are the same object, and its zoom then has two
    // observers.
    add(text->transforms().back(), "zoom", renderForZoom);
    add(text, "bitmapImage", reloadHere);
    add(text, "effectMask.enabled", reloadHere);
    add(text, "effectMask.maskType", reloadHere);
}

void SVAuthoringTextLayerRenderer::takeBitmap()
{
    std::optional<QImage> bitmap;
    if (const auto text = textObject())
        bitmap = text->bitmapImage();
    // The text is asked before the lock is taken, so the loader waits only for the move. For an
    // object that is not a text this stores an empty optional and so clears an earlier bitmap.
    const std::lock_guard lock(m_bitmapMutex);
    m_bitmap = std::move(bitmap);
}

void SVAuthoringTextLayerRenderer::reload()
{
    platform::logText().verbose([this] { return instanceIdentifier() + QStringLiteral(".reload()"); });
    const auto text = textObject();
    const double scale = text ? text->bitmapScale() : 1.0;
    unload();
    load();
    setMediaContentScale(scale);
}

void SVAuthoringTextLayerRenderer::load(platform::DispatchGroup *group)
{
    // On another thread the model is left alone, and the load uses the values and bitmap copied
    // last.
    if (platform::DispatchQueue::isMainThread()) {
        copyModelValues();
        takeBitmap();
    }
    SVMetalTextLayerRenderer::load(group);
}

std::optional<QImage> SVAuthoringTextLayerRenderer::loadImage(const QUrl &url)
{
    platform::logText().debug([this] { return instanceIdentifier() + QStringLiteral(".loadImage(from:)"); });
    {
        const std::lock_guard lock(m_bitmapMutex);
        // A null image counts as no bitmap, so loading falls back to the URL. Returning the bitmap
        // under the lock is cheap, since QImage shares its pixels.
        if (m_bitmap && !m_bitmap->isNull()) {
            setPhysicalSize(QSizeF(m_bitmap->size()));
            return m_bitmap;
        }
    }
    std::optional<QImage> image = SVMetalTextLayerRenderer::loadImage(url);
    // A failed load leaves the physical size unchanged.
    if (image)
        setPhysicalSize(QSizeF(image->size()));
    return image;
}

std::optional<QSize> SVAuthoringTextLayerRenderer::storedImageSize(const QString &path)
{
    {
        const std::lock_guard lock(m_bitmapMutex);
        // The test matches the one in loadImage(), so size and pixels come from the same source.
        if (m_bitmap && !m_bitmap->isNull())
            return m_bitmap->size();
    }
    return SVMetalTextLayerRenderer::storedImageSize(path);
}
