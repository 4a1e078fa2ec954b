/*
 * Keeps a stage renderer in step with a document's settings and draws three replaceable vertex
 * lists with it. A settings change is coalesced on the main queue into one copy of the values and
 * one redraw. The lists travel from setters to drawing under one mutex: replace() stores vertices
 * and drops the old GPU buffer, and drawList() makes a new one when it is first needed. Redraw
 * requests end in redraw(), which only marks the view for display and draws nothing itself.
 */
#include "SVAuthoringStageRenderer.h"

#include "SVRedisplayableView.h"

#include "document/SVDocument.h"
#include "engine/SVStageViewProtocol.h"
#include "gpustage/SVMetalContext.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gpu/Buffer.h"

#include <chrono>

namespace {
// Of the document's settings: the document's own key paths "settings.width" and so on.
const QStringList &observedKeyPaths()
{
    // A settings property missing from this list does not trigger a refresh through these
    // observers. Its value is still copied with the rest when a listed one changes, since
    // updateValues() takes all the settings values.
    static const QStringList paths{
        QStringLiteral("width"),
        QStringLiteral("height"),
        QStringLiteral("backgroundFile"),
        QStringLiteral("backgroundColor"),
        QStringLiteral("backgroundTransform"),
        QStringLiteral("backgroundOpacity"),
        QStringLiteral("foregroundFile"),
        QStringLiteral("foregroundTransform"),
        QStringLiteral("foregroundOpacity"),
    };
    return paths;
}
} // namespace

SVAuthoringStageRenderer::SVAuthoringStageRenderer(const SVStageSettingsValues &settingsValues)
    : SVMetalStageRenderer(settingsValues)
{
    setMaskColor({0.05, 0.05, 0.05, 0.75});
}

// The base drops the coalesced work pending under the instance identifier.
SVAuthoringStageRenderer::~SVAuthoringStageRenderer() = default;

void SVAuthoringStageRenderer::updateKVO(const std::shared_ptr<SVDocument> &document)
{
    // The old tokens go before the new document is stored, so passing null or a document without
    // settings still ends the earlier observation.
    m_observers.clear();
    m_document = document;
    const auto settings = document ? document->settings() : nullptr;
    if (!settings)
        return;
    for (const QString &path : observedKeyPaths()) {
        // The renderer lives in a shared_ptr of its owner; the handler must not keep it, and the tokens
        // die with it, so a plain pointer is safe inside the handler.
        m_observers.emplace_back(
            settings, path, platform::KVO::Options(),
            [this](platform::Object &, const platform::KeyValueChange &) { updateValuesAndRedrawView(); });
    }
}

void SVAuthoringStageRenderer::updateValuesAndRedrawView()
{
    // The instance identifier is part of the key, so requests of one renderer merge with each
    // other and not with those of another. Width and height changed in one go need a single run.
    platform::DispatchQueue::main().coalesce(instanceIdentifier() + QStringLiteral(".updateValuesAndRedrawView"),
                                             std::chrono::milliseconds(0), [this] {
                                                 updateValues();
                                                 redrawView();
                                             });
}

void SVAuthoringStageRenderer::updateValues()
{
    const auto document = m_document.lock();
    if (!document || !document->settings())
        return;
    setSettingsValues(document->settings()->values());
    // This has to follow setSettingsValues(), because the colour is made from the values just
    // stored.
    setStageBackgroundColor();
}

SVRedisplayableView *SVAuthoringStageRenderer::redisplayableView() const
{
    return dynamic_cast<SVRedisplayableView *>(view().get());
}

void SVAuthoringStageRenderer::redraw(const std::shared_ptr<SVStageViewProtocol> &view)
{
    // The type is tested before anything is queued, which also covers a null view. The reference
    // cast in the block looks at the same object, so it cannot throw for a wrong type.
    if (!dynamic_cast<SVRedisplayableView *>(view.get()))
        return;
    // Queued work must not keep a closed view alive, so it holds a weak reference and does nothing
    // when the view has gone.
    std::weak_ptr<SVStageViewProtocol> weakView = view;
    platform::DispatchQueue::main().asyncIfNeeded([weakView] {
        if (const auto strong = weakView.lock())
            dynamic_cast<SVRedisplayableView &>(*strong).setNeedsDisplay();
    });
}

void SVAuthoringStageRenderer::redrawView()
{
    redraw(view());
}

// Returns false and leaves the list as it was when there is no context or window-system view. An
// empty vector is a valid argument and clears the list.
bool SVAuthoringStageRenderer::replace(VertexList &list, const std::vector<SVVertex> &vertices)
{
    if (!context() || !redisplayableView())
        return false;
    {
        const std::lock_guard lock(m_listsMutex);
        list.vertices = vertices;
        // Dropping the buffer marks it as outdated. Without this, drawList() would go on using the
        // old vertices. A frame that already took the buffer keeps it alive through its own
        // reference.
        list.buffer.reset();
    }
    // The lock is released by now. std::mutex is not recursive, so a redraw that reached
    // drawList() on this thread would otherwise deadlock.
    redrawView();
    return true;
}

void SVAuthoringStageRenderer::setGridLines(const std::vector<SVVertex> &vertices)
{
    replace(m_gridLines, vertices);
}

void SVAuthoringStageRenderer::setOverlayLines(const std::vector<SVVertex> &vertices)
{
    replace(m_overlayLines, vertices);
}

void SVAuthoringStageRenderer::setOverlayTriangles(const std::vector<SVVertex> &vertices)
{
    replace(m_overlayTriangles, vertices);
}

int SVAuthoringStageRenderer::gridLinesVertexCount() const
{
    const std::lock_guard lock(m_listsMutex);
    return static_cast<int>(m_gridLines.vertices.size());
}

int SVAuthoringStageRenderer::overlayLinesVertexCount() const
{
    const std::lock_guard lock(m_listsMutex);
    return static_cast<int>(m_overlayLines.vertices.size());
}

int SVAuthoringStageRenderer::overlayTrianglesVertexCount() const
{
    const std::lock_guard lock(m_listsMutex);
    return static_cast<int>(m_overlayTriangles.vertices.size());
}

// This and the two getters below return copies made under the lock, so a caller can walk the
// vertices while another thread replaces the list.
std::vector<SVVertex> SVAuthoringStageRenderer::gridLines() const
{
    const std::lock_guard lock(m_listsMutex);
    return m_gridLines.vertices;
}

std::vector<SVVertex> SVAuthoringStageRenderer::overlayLines() const
{
    const std::lock_guard lock(m_listsMutex);
    return m_overlayLines.vertices;
}

std::vector<SVVertex> SVAuthoringStageRenderer::overlayTriangles() const
{
    const std::lock_guard lock(m_listsMutex);
    return m_overlayTriangles.vertices;
}

void SVAuthoringStageRenderer::load(platform::DispatchGroup *group)
{
    const auto metal = context();
    // isEmpty() is true as soon as one side is not positive, so a view of 800 by 0 is also turned
    // away.
    if (!metal || metal->viewSize().isEmpty())
        return;
    SVMetalStageRenderer::load(group);
    // The incoming texture is sized only when a GPU context is current on this thread; the base
    // load has run either way.
    if (platform::gpu::hasCurrentContext())
        metal->updateIncomingTexture(metal->drawableSize());
}

void SVAuthoringStageRenderer::drawList(Encoder &encoder, VertexList &list, Encoder::PrimitiveType type)
{
    std::shared_ptr<const platform::gpu::Buffer> buffer;
    int count = 0;
    {
        const std::lock_guard lock(m_listsMutex);
        // An empty list ends here, before a buffer of zero bytes would be made.
        if (list.vertices.empty())
            return;
        // Made once per replacement and reused by later frames until replace() resets it.
        if (!list.buffer)
            list.buffer = std::make_shared<platform::gpu::Buffer>(
                platform::gpu::Buffer::Kind::vertex, list.vertices.size() * sizeof(SVVertex), list.vertices.data());
        // Buffer and count are taken under the same lock so that they belong together. If a list
        // of 600 vertices is replaced by one of 6 right after, this frame still draws 600 from the
        // old buffer and not 600 from the new one.
        buffer = list.buffer;
        count = static_cast<int>(list.vertices.size());
    }
    encoder.setVertexBuffer(buffer, 0, 0);
    encoder.drawPrimitives(type, 0, count);
}

void SVAuthoringStageRenderer::drawGrid(Encoder &encoder)
{
    drawList(encoder, m_gridLines, Encoder::PrimitiveType::triangle);
}

void SVAuthoringStageRenderer::drawOverlays(Encoder &encoder)
{
    // Vertices are taken in pairs here and in threes below: six of them make three lines or two
    // triangles.
    drawList(encoder, m_overlayLines, Encoder::PrimitiveType::line);
    drawList(encoder, m_overlayTriangles, Encoder::PrimitiveType::triangle);
}
