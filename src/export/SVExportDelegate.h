#pragma once

#include "SVExportErrorInfo.h"

#include <QByteArray>
#include <cstdint>

// What an export service reports, in this order: willStartExporting, the steps (with progress and
// thumbnails while frames are written), then didFinishExporting or the error. Reports arrive on the thread
// that made them (see SVExportServiceController); a delegate that updates views moves to the main thread.
class SVExportDelegate {
public:
    virtual ~SVExportDelegate() = default;

    virtual void willStartExporting() {}
    // The raw value of the SVExportStep now running.
    virtual void setExportStep(int64_t step) { (void)step; }
    // The share of frames written, 0 up to below 1.
    virtual void setExportProgress(double progress) { (void)progress; }
    // A JPEG of the frame just written at a sixth of its size.
    virtual void setExportThumbnail(const QByteArray &jpeg) { (void)jpeg; }
    virtual void setExportError(const SVExportErrorInfo &error) { (void)error; }
    virtual void didFinishExporting() {}
};
