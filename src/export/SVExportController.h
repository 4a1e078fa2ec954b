#pragma once

#include "SVExportDelegate.h"
#include "SVExportProtocol.h"
#include "SVExportSettings.h"
#include "platform/foundation/HVInstanceInfoMixin.h"

#include <memory>
#include <mutex>

class SVDocument;
class SVExportServiceController;

// The one entry into the movie export: made with the settings, given the document and a delegate, then
// told to export. It owns the export service and speaks to it only through SVExportProtocol, relaying the
// service's reports to its own delegate, and switches the document's mode to export while the export runs.
// Make it with create(): the service refers back to it weakly.
class SVExportController : public SVExportProtocol,
                           public SVExportDelegate,
                           public HVInstanceInfoMixin,
                           public std::enable_shared_from_this<SVExportController> {
public:
    static std::shared_ptr<SVExportController> create(const SVExportSettings &settings);
    explicit SVExportController(const SVExportSettings &settings);
    ~SVExportController() override;

    const SVExportSettings &settings() const { return m_settings; }
    std::shared_ptr<SVExportDelegate> delegate() const;
    void setDelegate(const std::weak_ptr<SVExportDelegate> &delegate);
    std::shared_ptr<SVDocument> document() const;
    void setDocument(const std::shared_ptr<SVDocument> &document);
    const std::shared_ptr<SVExportServiceController> &serviceController() const { return m_serviceController; }

    void exportMovie() override;
    void cancel() override;

    void willStartExporting() override;
    void setExportStep(int64_t step) override;
    void setExportProgress(double progress) override;
    void setExportThumbnail(const QByteArray &jpeg) override;
    void setExportError(const SVExportErrorInfo &error) override;
    void didFinishExporting() override;

private:
    void backToAuthoring();

    SVExportSettings m_settings;
    mutable std::mutex m_mutex;
    std::weak_ptr<SVExportDelegate> m_delegate;
    std::shared_ptr<SVExportProtocol> m_serviceProxy;
    std::shared_ptr<SVExportServiceController> m_serviceController;
    std::weak_ptr<SVDocument> m_exportedDocument;
};
