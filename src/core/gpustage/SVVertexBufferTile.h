#pragma once

#include "SVTextureTile.h"

#include <QRectF>
#include <memory>

// A texture tile with the run of vertices that draws it inside a shared vertex buffer.
class SVVertexBufferTile {
public:
    SVVertexBufferTile(SVTextureTilePtr textureTile, QRectF rect, int index, int count)
        : textureTile_(std::move(textureTile)), rect_(rect), index_(index), count_(count)
    {
    }
    virtual ~SVVertexBufferTile() = default;

    virtual const SVTextureTilePtr &textureTile() const { return textureTile_; }
    virtual void setTextureTile(SVTextureTilePtr tile) { textureTile_ = std::move(tile); }
    // The quad's rectangle in layer coordinates.
    virtual QRectF rect() const { return rect_; }
    virtual void setRect(QRectF rect) { rect_ = rect; }
    // The first vertex of the tile in the buffer, and how many it has.
    virtual int index() const { return index_; }
    virtual void setIndex(int index) { index_ = index; }
    virtual int count() const { return count_; }
    virtual void setCount(int count) { count_ = count; }

    float width() const { return float(rect_.width()); }
    float height() const { return float(rect_.height()); }
    float xmin() const { return float(rect_.left()); }
    float xmax() const { return float(rect_.right()); }
    float ymin() const { return float(rect_.top()); }
    float ymax() const { return float(rect_.bottom()); }

private:
    SVTextureTilePtr textureTile_;
    QRectF rect_;
    int index_;
    int count_;
};
