#pragma once

#include "SVMacSharingAssistantPage.h"

#include <optional>

// While the movie renders: the latest frame, the progress and the time left or the service's message.
class SVMacSharingAssistantRenderView : public SVMacSharingAssistantPage {
public:
    explicit SVMacSharingAssistantRenderView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                             QWidget *parent = nullptr);
    void refresh() override;
    QLabel *preview() const { return m_preview; }
    QProgressBar *progressBar() const { return m_bar; }
    QLabel *statusLine() const { return m_status; }

private:
    QLabel *m_preview;
    QProgressBar *m_bar;
    QLabel *m_status;
    // The thumbnail the preview shows (its cache key, 0 for none): a new one comes about once a second of the
    // movie, the progress many times as often.
    std::optional<qint64> m_shownThumbnail;
};

// The remaining-time line: its label, and once a tenth is done the approximate time left.
QString estimatedRemainingTimeText(double startTime, double fraction);
