#pragma once

// The offline stand-in of the tests of online map tiles: a magenta tile, answered later on the main thread,
// its requests counted.

#include "platform/foundation/DispatchQueue.h"
#include "platform/maptiles/MapTileRequest.h"
#include "platform/maptiles/MapTileSource.h"

#include <QColor>
#include <QImage>
#include <memory>

namespace testsupport {

class FallbackTileSource : public platform::MapTileSource {
public:
    QString identifier() const override { return QStringLiteral("fallback"); }
    platform::Cancellable request(const platform::MapTileKey &, platform::MapStyle, Completion completion) override
    {
        ++requests;
        auto request = std::make_shared<platform::MapTileRequest<QImage>>(std::move(completion));
        platform::DispatchQueue::main().async([request] {
            QImage image(256, 256, QImage::Format_RGB32);
            image.fill(Qt::magenta);
            request->complete(image);
        });
        return platform::MapTileRequest<QImage>::token(request);
    }
    QString status(platform::MapStyle) const override { return {}; }
    int requests = 0;
};

} // namespace testsupport
