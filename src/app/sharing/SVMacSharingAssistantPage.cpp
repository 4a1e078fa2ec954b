/*
 * Supplies what the assistant's pages share: a column layout without margins, a heading and boxed
 * messages in three colours. A page calls the add functions while it is being built; each appends
 * to the end of the layout, so the order of calls is the order on screen. make() leaves the choice
 * of page to the step's own entry.
 */
#include "SVMacSharingAssistantPage.h"

#include "SVMacSharingAssistantRows.h"

#include "SVMacSharingSteps.h"

#include "SVAuthoringDocument.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

using namespace sharingrows;
using Step = SVMacSharingCoordinator::Step;
using Style = SVMacSharingCoordinator::Style;

// ---- The page base ----

void applyAssistantHeaderStyle(QLabel &label)
{
    // Starting from the label's own font keeps its family; only weight and size change.
    QFont font = label.font();
    font.setBold(true);
    font.setPixelSize(20);
    label.setFont(font);
}

SVMacSharingAssistantPage::SVMacSharingAssistantPage(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                     QWidget *parent)
    : QWidget(parent), m_coordinator(std::move(coordinator)), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(20);
}

QLabel *SVMacSharingAssistantPage::addHeader(const QString &text)
{
    auto *header = new QLabel(text, this);
    header->setTextFormat(Qt::PlainText);
    applyAssistantHeaderStyle(*header);
    m_layout->addWidget(header);
    return header;
}

QLabel *SVMacSharingAssistantPage::addMessageBox(BoxStyle style)
{
    auto *box = new QLabel(this);
    // Texts from outside (file names, upload errors) are never read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setWordWrap(true);
    // Keeps a box with a short or empty text from collapsing to a thin strip.
    box->setMinimumHeight(28);
    box->setMargin(6);
    const char *colour = style == BoxStyle::information ? "rgba(40,140,240,0.12)"
                         : style == BoxStyle::warning   ? "rgba(240,170,0,0.20)"
                                                        : "rgba(220,40,40,0.18)";
    // The style names QLabel, and the colours are mostly transparent, so the page's own background
    // shines through.
    box->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 4px; }").arg(QLatin1String(colour)));
    m_layout->addWidget(box);
    return box;
}

void SVMacSharingAssistantPage::setBoxText(QLabel &box, const QString &text)
{
    box.setText(text);
}

// ---- The page of each step ----

SVMacSharingAssistantPage *SVMacSharingAssistantPage::make(const std::shared_ptr<SVMacSharingCoordinator> &coordinator,
                                                           Step step)
{
    return SVMacSharingStep::of(step).page(coordinator);
}
