#pragma once

namespace platform {
class DispatchQueue;
}

namespace platform::mediabrowser {

// The concurrent queue on which sources and containers list folders and objects load their thumbnails
// and metadata: "com.halvorn.HVMediaBrowser.loading", created on first use.
DispatchQueue &loadingQueue();

} // namespace platform::mediabrowser
