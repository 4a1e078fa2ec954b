#pragma once

#include "platform/gpu/Texture.h"

#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

// One piece of an image that fits into one texture: its input texture, the chain of intermediate textures
// that pre-applied effects write into (the last one is drawn), the guided filter's work textures, and
// where the piece lies in the whole image. Changed on the thread that loads and draws its layer, with a
// context of the process's share group current.
class SVTextureTile {
public:
    using TexturePtr = platform::gpu::TexturePtr;

    SVTextureTile(TexturePtr texture, QRectF bounds, QString path);
    virtual ~SVTextureTile() = default;

    virtual const std::vector<TexturePtr> &textures() const { return textures_; }
    virtual TexturePtr inputTexture() const { return textures_.empty() ? nullptr : textures_.front(); }
    virtual TexturePtr outputTexture() const { return textures_.empty() ? nullptr : textures_.back(); }
    virtual const std::vector<TexturePtr> &guidedFilterTextures() const { return guidedFilterTextures_; }
    virtual QRectF bounds() const { return bounds_; }
    virtual void setBounds(QRectF bounds) { bounds_ = bounds; }
    // The image file the tile was cut from; empty when none.
    virtual const QString &path() const { return path_; }
    virtual bool wantsTopMargin() const { return wantsTopMargin_; }
    virtual void setWantsTopMargin(bool wants) { wantsTopMargin_ = wants; }
    virtual bool wantsLeftMargin() const { return wantsLeftMargin_; }
    virtual void setWantsLeftMargin(bool wants) { wantsLeftMargin_ = wants; }
    virtual bool wantsRightMargin() const { return wantsRightMargin_; }
    virtual void setWantsRightMargin(bool wants) { wantsRightMargin_ = wants; }
    virtual bool wantsBottomMargin() const { return wantsBottomMargin_; }
    virtual void setWantsBottomMargin(bool wants) { wantsBottomMargin_ = wants; }

    // Appends `count` bgra8 textures of the input's size; a texture that cannot be made is skipped.
    virtual void createIntermediateTextures(int count);
    // Keeps exactly `count` intermediate textures after the input (dropping the last ones or adding new
    // ones), and makes the three guided-filter textures at the input's size divided by the subsampling
    // (bgra8, rgba32f, rgba32f) unless they have that size already, or drops them. A subsampling below 1
    // counts as 1.
    virtual void updateIntermediateTextures(int count, bool needsGuidedFilter, int guidedFilterSubsampling);

    // Replaces the input (a movie's new frame). Intermediate and work textures made for another size are
    // dropped, so that the next updateIntermediateTextures() makes them at the new one.
    virtual void setInputTexture(TexturePtr texture);
    // A new tile on the same input texture, bounds, path and margins, without intermediate or work
    // textures: what a second renderer gets, so that no renderer changes another's chain.
    std::shared_ptr<SVTextureTile> sharingInput() const;

    float width() const { return float(bounds_.width()); }
    float height() const { return float(bounds_.height()); }
    float xmin() const { return float(bounds_.left()); }
    float xmid() const { return float(bounds_.center().x()); }
    float xmax() const { return float(bounds_.right()); }
    float ymin() const { return float(bounds_.top()); }
    float ymid() const { return float(bounds_.center().y()); }
    float ymax() const { return float(bounds_.bottom()); }

private:
    std::vector<TexturePtr> textures_;
    std::vector<TexturePtr> guidedFilterTextures_;
    QRectF bounds_;
    QString path_;
    bool wantsTopMargin_ = false;
    bool wantsLeftMargin_ = false;
    bool wantsRightMargin_ = false;
    bool wantsBottomMargin_ = false;
};

using SVTextureTilePtr = std::shared_ptr<SVTextureTile>;
