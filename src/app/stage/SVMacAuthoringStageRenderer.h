#pragma once

#include "editingrenderers/SVAuthoringStageRenderer.h"

#include <QSizeF>
#include <atomic>

// The stage renderer of the editing stages: the area around the stage matches the window's light or dark
// appearance, and the transition textures follow the view's size.
class SVMacAuthoringStageRenderer : public SVAuthoringStageRenderer {
public:
    explicit SVMacAuthoringStageRenderer(const SVStageSettingsValues &settingsValues);

    // Dark: grey 0.05 at 75 %; light: grey 0.2 at 50 %. The vertex buffers are built again so that the
    // mask takes the colour at the next frame.
    virtual void updateMaskColor(bool darkAppearance);
    static SVColor::Values maskColor(bool darkAppearance);

    // The stage textures cover the whole view, as the slide renderer's quad does; after load(), which
    // sizes them for the stage alone, resize() puts them back to the view's size.
    void resize(const QSizeF &size) override;

    // A slide without layers waits for a picture: the stage then wears the dashed frame of a placeholder
    // the size of the stage, with placeholderWords() across its middle, so that it does not stand as a plain
    // empty stage. Set from any thread.
    void setShowsPlaceholderFrame(bool shows);
    bool showsPlaceholderFrame() const { return m_showsPlaceholderFrame; }
    void drawGrid(Encoder &encoder) override;
    // "Drop a picture here".
    static QString placeholderWords();

private:
    void drawPlaceholderFrame(Encoder &encoder);
    // The words, white on clear, as tall as a sixteenth of the stage; drawn tinted grey.
    void drawPlaceholderWords(Encoder &encoder, const QSizeF &stage);

    std::atomic<bool> m_showsPlaceholderFrame{false};
    // Made by the frame that first draws the frame, again when the stage size changes.
    BufferPtr m_placeholderQuad;
    QSizeF m_placeholderQuadSize;
    platform::gpu::TexturePtr m_placeholderWordsTexture;
    BufferPtr m_placeholderWordsQuad;
    QSizeF m_placeholderWordsSize;
};
