/*
 * Fits bold text to the logo widget at every paint, and lays out the panel that holds it. The
 * panel stacks a close button row, the logo box and the version label in one column; resizing the
 * panel resizes the logo, whose next paint measures the name again, so no font size is kept
 * between paints.
 */
#include "SVMacBrandingView.h"

#include "SVBuildInfo.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

SVMacBrandingLogoView::SVMacBrandingLogoView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SVMacDocumentChooser-logo"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(40, 16);
}

void SVMacBrandingLogoView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QString name = QStringLiteral("Slidovia");
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSizeF(100);
    // The name is measured at 100 points and the tighter of the two ratios wins. If it measures
    // 500 by 120 and the widget is 250 by 90, the ratios are 0.5 and 0.75, so it is drawn at 50
    // points. The floor of 1 keeps the size positive, as Qt requires, in a tiny widget.
    const QSizeF natural = QFontMetricsF(font).size(Qt::TextSingleLine, name);
    const double scale = std::min(width() / natural.width(), height() / natural.height());
    font.setPointSizeF(std::max(1.0, 100 * scale));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, name);
}

QString SVMacBrandingView::versionString()
{
    return QCoreApplication::translate("SVMacBrandingView", "Version %1").arg(SVBuildInfo::version());
}

SVMacBrandingView::SVMacBrandingView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SVMacBrandingView"));
    // Without this a child widget would not paint its Window colour, and the blue would be
    // missing.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, brandingBlue());
    colours.setColor(QPalette::WindowText, Qt::white);
    colours.setColor(QPalette::ButtonText, Qt::white);
    setPalette(colours);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(8, 8, 8, 8);
    m_closeButton = new QToolButton;
    m_closeButton->setObjectName(QStringLiteral("SVMacDocumentChooser-close"));
    m_closeButton->setText(QStringLiteral("✕"));
    m_closeButton->setAutoRaise(true);
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        // When the panel is itself the top-level window, window() returns the panel and the click
        // does nothing.
        if (QWidget *holder = window(); holder && holder != this)
            holder->close();
    });
    top->addWidget(m_closeButton);
    top->addStretch();
    layout->addLayout(top);

    layout->addStretch();
    m_logo = new SVMacBrandingLogoView;
    auto *logoBox = new QHBoxLayout;
    logoBox->setContentsMargins(30, 30, 30, 30);
    logoBox->addWidget(m_logo);
    layout->addLayout(logoBox, 1);

    m_version = new QLabel(versionString());
    m_version->setObjectName(QStringLiteral("SVMacBrandingView.version"));
    m_version->setAlignment(Qt::AlignCenter);
    QPalette faint = m_version->palette();
    // An alpha of 102 out of 255 is 40 percent white.
    faint.setColor(QPalette::WindowText, QColor(255, 255, 255, 102));
    m_version->setPalette(faint);
    // Drawn 40 points higher than its place, closer to the logo.
    m_version->setContentsMargins(0, 0, 0, 40);
    layout->addWidget(m_version);
    layout->addStretch();
    layout->addSpacing(30);
}
