/*
 * Keeps a tile's input texture together with the work textures for filtering it. textures_ holds
 * the input at the front and intermediates of the same size behind it; guidedFilterTextures_ holds
 * either nothing or a set of three. setInputTexture() drops the work textures when the size
 * changes, so updateIntermediateTextures() has to run again after that. Textures that cannot be
 * made are left out without an error, so fewer may exist than were asked for.
 */
#include "SVTextureTile.h"

#include "platform/gpu/GpuError.h"

#include <algorithm>

using platform::gpu::PixelFormat;
using platform::gpu::Texture;

SVTextureTile::SVTextureTile(TexturePtr texture, QRectF bounds, QString path) : bounds_(bounds), path_(std::move(path))
{
    if (texture)
        textures_.push_back(std::move(texture));
}

void SVTextureTile::createIntermediateTextures(int count)
{
    const TexturePtr input = inputTexture();
    if (!input)
        return;
    for (int i = 0; i < count; ++i) {
        try {
            textures_.push_back(Texture::create(PixelFormat::bgra8, input->width(), input->height()));
        } catch (const platform::gpu::GpuError &) {
        }
    }
}

void SVTextureTile::updateIntermediateTextures(int count, bool needsGuidedFilter, int guidedFilterSubsampling)
{
    const TexturePtr input = inputTexture();
    if (!input)
        return;
    // One more than count, for the input: a count of 2 wants 3 textures, and 0 or less wants 1, so
    // the input itself is never popped.
    const std::size_t wanted = std::size_t(std::max(count, 0)) + 1;
    while (textures_.size() > wanted)
        textures_.pop_back();
    while (textures_.size() < wanted) {
        const std::size_t before = textures_.size();
        createIntermediateTextures(1);
        // No growth means that creation failed; without this exit the loop would go on for as long
        // as it kept failing.
        if (textures_.size() == before)
            break;
    }
    if (!needsGuidedFilter) {
        guidedFilterTextures_.clear();
        return;
    }
    // A subsampling of 0 would divide by zero.
    const int subsampling = std::max(guidedFilterSubsampling, 1);
    // Whole-number division: 1921 texels at a subsampling of 4 give 480.
    const int width = input->width() / subsampling;
    const int height = input->height() / subsampling;
    // Work textures hold nothing from one pass to the next: ones of the right size are kept.
    if (guidedFilterTextures_.size() == 3 && guidedFilterTextures_.front()->width() == width &&
        guidedFilterTextures_.front()->height() == height)
        return;
    try {
        // Collected apart and moved in once all three exist, so the member never holds a partial
        // set.
        std::vector<TexturePtr> made;
        made.push_back(Texture::create(PixelFormat::bgra8, width, height));
        made.push_back(Texture::create(PixelFormat::rgba32f, width, height));
        made.push_back(Texture::create(PixelFormat::rgba32f, width, height));
        guidedFilterTextures_ = std::move(made);
    } catch (const platform::gpu::GpuError &) {
        // One could not be made: the work textures stay as they were.
    }
}

void SVTextureTile::setInputTexture(TexturePtr texture)
{
    const TexturePtr input = inputTexture();
    // Intermediates are made at the input's size, so another size, or no texture on either side,
    // makes them useless.
    if (!input || !texture || input->width() != texture->width() || input->height() != texture->height()) {
        textures_.clear();
        guidedFilterTextures_.clear();
        if (texture)
            textures_.push_back(std::move(texture));
        return;
    }
    // With the same size just the input is exchanged, and the work textures stay in use.
    textures_.front() = std::move(texture);
}

std::shared_ptr<SVTextureTile> SVTextureTile::sharingInput() const
{
    // The new tile refers to the same input texture but starts without work textures, so filtering
    // one tile does not draw over the other's.
    auto tile = std::make_shared<SVTextureTile>(inputTexture(), bounds_, path_);
    tile->wantsTopMargin_ = wantsTopMargin_;
    tile->wantsLeftMargin_ = wantsLeftMargin_;
    tile->wantsRightMargin_ = wantsRightMargin_;
    tile->wantsBottomMargin_ = wantsBottomMargin_;
    return tile;
}
