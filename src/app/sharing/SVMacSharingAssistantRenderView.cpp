/*
 * Shows a running render: the latest frame above a title, a progress bar and a status line,
 * centred between two stretches. refresh() reads all of it from the coordinator and runs often, so
 * the preview is rebuilt only when the frame has changed, while the bar and the line are set each
 * time.
 */
#include "SVMacSharingAssistantRenderView.h"

#include "SVMacSharingAssistantRows.h"

#include "SVSharingFormatters.h"

#include "SVAuthoringDocument.h"

#include "platform/foundation/AbsoluteTime.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

using namespace sharingrows;
using Step = SVMacSharingCoordinator::Step;
using Style = SVMacSharingCoordinator::Style;

// ---- Render ----

QString estimatedRemainingTimeText(double startTime, double fraction)
{
    const QString label = sharingText("Upload.remaining-label", "Time remaining: ");
    // The start time must come from the same clock as absoluteTime(). Without an estimate the
    // label stands alone.
    const auto remaining = sharingformat::remainingSeconds(platform::absoluteTime() - startTime, fraction);
    return remaining ? label + sharingformat::approximateDuration(*remaining) : label;
}

SVMacSharingAssistantRenderView::SVMacSharingAssistantRenderView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                                 QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    m_layout->addStretch(1);
    m_preview = new QLabel(this);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setStyleSheet(QStringLiteral("QLabel { background: black; border: 1px solid rgba(128,128,128,0.2); }"));
    m_layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    auto *block = new QVBoxLayout;
    block->setSpacing(4);
    const ProgressBlock progress = addProgressBlock(*this, *block, sharingText("Render.title", "Rendering Movie"));
    m_bar = progress.bar;
    m_status = progress.status;
    m_layout->addLayout(block);
    m_layout->addStretch(1);
    refresh();
}

void SVMacSharingAssistantRenderView::refresh()
{
    const QImage &thumbnail = m_coordinator->progressThumbnail();
    const qint64 key = thumbnail.cacheKey(); // 0 for a null image
    // m_shownThumbnail starts out empty, which differs even from key 0, so the first refresh sets
    // up the black 320 × 180 placeholder. Later an equal key skips the smooth scaling.
    if (m_shownThumbnail != key) {
        m_shownThumbnail = key;
        if (thumbnail.isNull()) {
            m_preview->setPixmap({});
            m_preview->setFixedSize(320, 180);
        } else {
            // The height is fixed and the width follows the frame's shape: 1920 × 1080 becomes 320
            // × 180, 1024 × 768 becomes 240 × 180.
            const QImage scaled = thumbnail.scaledToHeight(180, Qt::SmoothTransformation);
            m_preview->setFixedSize(scaled.size());
            m_preview->setPixmap(QPixmap::fromImage(scaled));
        }
    }
    showProgress(*m_bar, m_coordinator->progressIndeterminate(), m_coordinator->progressFraction());
    const QString &message = m_coordinator->progressMessage();
    // A message from the coordinator takes precedence over the time estimate.
    m_status->setText(message.isEmpty()
                          ? estimatedRemainingTimeText(m_coordinator->startTime(), m_coordinator->progressFraction())
                          : message);
}
