/*
 * Draws the sidebar: a close button, the logo and version, and a list of bullets that marks the
 * current page. The constructor builds the fixed parts once and ends in refresh(), which reads the
 * pages and the current index from the controller and makes the bullets anew. A bullet is not
 * updated in place: it gets its title, fill and opacity on creation and paints them itself.
 */
#include "SVMacOnboardingSidebarView.h"

#include "SVMacOnboardingWindowController.h"

#include "chooser/SVMacBrandingView.h"
#include "theme/SVColorTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int circleSize = 12;
constexpr int bulletSpacing = 12;

QFont bulletFont(QFont font)
{
    font.setPixelSize(17);
    font.setWeight(QFont::Normal);
    return font;
}

} // namespace

SVMacOnboardingBullet::SVMacOnboardingBullet(const QString &title, bool isCurrent, double opacity, QWidget *parent)
    : QWidget(parent), m_title(title), m_filled(isCurrent), m_opacity(opacity)
{
    setObjectName(QStringLiteral("SVMacOnboardingBullet"));
    setFont(bulletFont(font()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SVMacOnboardingBullet::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The title starts 20 from the left edge, the circle's 12 and a gap of 8; paintEvent() uses
    // the same offset.
    return {circleSize + 8 + metrics.horizontalAdvance(m_title), std::max(circleSize, metrics.height())};
}

void SVMacOnboardingBullet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    // The one-pixel pen is centred on the path, so the ellipse runs from 0.5 to 11.5 across and
    // its outline covers 0 to 12 exactly.
    const QRectF circle(0.5, (height() - circleSize) / 2.0 + 0.5, circleSize - 1, circleSize - 1);
    if (m_filled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
    } else {
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawEllipse(circle);
    painter.setPen(Qt::white);
    const QRect text = rect().adjusted(circleSize + 8, 0, 0, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(m_title, Qt::ElideRight, text.width()));
}

SVMacOnboardingSidebarView::SVMacOnboardingSidebarView(SVMacOnboardingWindowController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SVMacOnboardingSidebarView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *closeBar = new QHBoxLayout;
    closeBar->setContentsMargins(8, 8, 8, 8);
    m_close = new QToolButton;
    m_close->setObjectName(QStringLiteral("SVMacDocumentChooser-close"));
    m_close->setText(QStringLiteral("\u2715"));
    m_close->setAutoRaise(true);
    QPalette white = m_close->palette();
    white.setColor(QPalette::ButtonText, Qt::white);
    white.setColor(QPalette::WindowText, Qt::white);
    m_close->setPalette(white);
    // Closes without asking the page: there is nothing to finish on such a page.
    connect(m_close, &QToolButton::clicked, this, [this] { m_controller.close(); });
    closeBar->addWidget(m_close);
    closeBar->addStretch(1);
    layout->addLayout(closeBar);

    // With its counterpart at the end, this stretch centres the logo, version and bullets in the
    // space below the close button.
    layout->addStretch(1);
    auto *logo = new SVMacBrandingLogoView;
    logo->setFixedSize(logoSize, logoSize * 2 / 5);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    m_version = new QLabel(SVMacBrandingView::versionString());
    m_version->setObjectName(QStringLiteral("SVMacOnboardingSidebarView.version"));
    m_version->setAlignment(Qt::AlignCenter);
    QPalette faint = m_version->palette();
    faint.setColor(QPalette::WindowText, QColor(255, 255, 255, 128));
    m_version->setPalette(faint);
    layout->addWidget(m_version);

    m_bullets = new QWidget;
    m_bullets->setObjectName(QStringLiteral("SVMacOnboardingSidebarView.bullets"));
    m_bulletsLayout = new QVBoxLayout(m_bullets);
    m_bulletsLayout->setContentsMargins(20, 20, 20, 20);
    m_bulletsLayout->setSpacing(bulletSpacing);
    layout->addWidget(m_bullets);
    layout->addStretch(1);
    refresh();
}

// Pages still to come are faint: with page 1 current, pages 0 and 1 get 1.0 and page 2 gets 0.3.
double SVMacOnboardingSidebarView::opacity(int index, int currentPageIndex)
{
    return currentPageIndex < index ? 0.3 : 1.0;
}

QList<QWidget *> SVMacOnboardingSidebarView::bullets() const
{
    QList<QWidget *> rows;
    for (int index = 0; index < m_bulletsLayout->count(); ++index)
        if (QWidget *row = m_bulletsLayout->itemAt(index)->widget())
            rows.append(row);
    return rows;
}

void SVMacOnboardingSidebarView::refresh()
{
    const auto &pages = m_controller.pageControllers();
    const int current = m_controller.currentPageIndex();
    // The close button stands in where a lone page offers no forward button.
    m_close->setVisible(pages.size() == 1 && !m_controller.hasGoForwardButton());
    // takeAt() hands over the layout item but does not delete its widget, so both are dealt with
    // here. The layout is empty at once, while the old rows go later, so bullets() returns just
    // the new ones.
    while (QLayoutItem *item = m_bulletsLayout->takeAt(0)) {
        if (QWidget *row = item->widget())
            row->deleteLater();
        delete item;
    }
    // A single page still gets its bullet, but the list stays hidden.
    m_bullets->setVisible(pages.size() >= 2);
    for (std::size_t index = 0; index < pages.size(); ++index) {
        const int position = static_cast<int>(index);
        m_bulletsLayout->addWidget(
            new SVMacOnboardingBullet(pages[index]->title(), position == current, opacity(position, current)));
    }
}

void SVMacOnboardingSidebarView::paintEvent(QPaintEvent *)
{
    // The sidebar's text, circles and cross are white and depend on this fill to be seen.
    QPainter(this).fillRect(rect(), Color::svblue());
}
