/*
 * Builds a collapsible group and brings its header and body in line with the caller's expanded
 * flag in refresh(). The constructor only assembles widgets and keeps the caller's functions; a
 * show event, a click on the disclosure button or the owner then leads to refresh(), which either
 * builds the controls or asks for the summary. The band widget at the end is independent of the
 * group: it pads its content and paints behind it.
 */
#include "SVMacOptionsGroupView.h"

#include "theme/SVMacActionPopup.h"

#include "platform/widgets/HVColorTheme.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVDisclosureView.h"
#include "platform/widgets/HVIndentationView.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// A one-line text that ends in an ellipsis when it does not fit; the whole text stays its tooltip.
class SummaryLabel : public QLabel {
public:
    // The text's length must not widen the header: with its width hint ignored and a minimum width
    // of 0, the label takes what the row leaves over, and paintEvent() shortens the text to that.
    SummaryLabel() { setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred); }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(hvWithOpacity(palette().color(QPalette::WindowText), SVMacOptionsGroupView::summaryOpacity));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

} // namespace

SVMacOptionsGroupView::SVMacOptionsGroupView(platform::Binding<bool> isExpanded, const QString &label, Summary summary,
                                             double padding, std::optional<HVMenuItemSpecs> actionMenuItems,
                                             Content content, QWidget *parent)
    : QWidget(parent), m_label(label), m_summaryText(std::move(summary)), m_padding(padding),
      m_actionMenuItems(std::move(actionMenuItems)), m_makeContent(std::move(content))
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    m_button = new HVDisclosureButton(label, isExpanded);
    m_button->onToggle = [this] { refresh(); };
    row->addWidget(m_button, 0, Qt::AlignVCenter);
    m_summary = new SummaryLabel;
    row->addWidget(m_summary, 1, Qt::AlignVCenter);
    if (m_actionMenuItems) {
        row->addStretch();
        m_popup = new SVMacActionPopup;
        row->addWidget(m_popup, 0, Qt::AlignVCenter);
        // Asked when the menu opens, so that it lists the items of that moment.
        hvpopupmenu::attach(
            m_popup, [this] { return m_actionMenuItems.value_or(HVMenuItemSpecs()); }, std::nullopt, 0);
    } else {
        // Without items m_popup stays null, which refresh() checks before touching it.
        row->addStretch();
    }

    m_body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, bodyPadding, 0, bodyPadding);

    m_disclosure = new HVDisclosureView(std::move(isExpanded), headerSpacing, header, m_body);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, static_cast<int>(padding), 0, 0);
    layout->addWidget(m_disclosure);
    // Hidden until the first refresh: nothing of the caller is asked before then.
    m_summary->hide();
    if (m_popup)
        m_popup->hide();
    m_body->hide();
}

SVMacOptionsGroupView::~SVMacOptionsGroupView() = default;

bool SVMacOptionsGroupView::isExpanded() const
{
    return m_disclosure->isExpanded();
}

QWidget *SVMacOptionsGroupView::body() const
{
    return m_body;
}

void SVMacOptionsGroupView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A summary over a large selection is costly: the owner's refresh just before the group appeared stands.
    if (!m_freshWhileHidden)
        refresh();
    m_freshWhileHidden = false;
}

void SVMacOptionsGroupView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // What was shown before hiding may be out of date by the next show, so only a refresh made
    // while hidden can spare that one.
    m_freshWhileHidden = false;
}

void SVMacOptionsGroupView::refresh()
{
    m_freshWhileHidden = !isVisible();
    const bool expanded = isExpanded();
    // The controls go into the body before the disclosure is synced, so an expanding group has its
    // content ready. A group that stays collapsed does not pay for them.
    if (expanded)
        buildContent();
    m_disclosure->sync();
    if (!expanded) {
        // Asked only while collapsed, since the label is hidden otherwise; an expanded group keeps
        // the old text until it collapses again. Without a summary function the line is empty.
        const QString summary = m_summaryText ? m_summaryText() : QString();
        m_summary->setText(summary);
        m_summary->setToolTip(summary);
    }
    m_summary->setVisible(!expanded);
    if (m_popup)
        m_popup->setVisible(expanded);
}

void SVMacOptionsGroupView::buildContent()
{
    // m_content doubles as the mark that the controls exist, so the caller's function runs at most
    // once and later refreshes keep the same widgets.
    if (m_content)
        return;
    m_content = new HVIndentationView(indentation, 0, QColor::fromRgbF(1, 1, 1, 0.1f), 0);
    auto *stack = new QWidget;
    auto *stackLayout = new QVBoxLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    stackLayout->setSpacing(contentSpacing);
    if (m_makeContent) {
        // Null entries are skipped, so the caller can leave out a control that does not apply.
        for (QWidget *control : m_makeContent()) {
            if (control)
                stackLayout->addWidget(control, 0, Qt::AlignLeft);
        }
    }
    m_content->contentLayout()->addWidget(stack);
    m_body->layout()->addWidget(m_content);
}

SVSubGroupBox::SVSubGroupBox(QWidget *content, double padding, double strength, QWidget *parent)
    : QWidget(parent), m_content(content), m_padding(padding), m_strength(strength)
{
    auto *layout = new QVBoxLayout(this);
    const int pad = static_cast<int>(padding);
    layout->setContentsMargins(0, pad, 0, pad);
    if (content)
        layout->addWidget(content);
}

QColor SVSubGroupBox::bandColor(bool darkScheme, double strength)
{
    // At strength 0.5 the opacity is 0.02 in the dark scheme and 0.035 otherwise.
    return darkScheme ? hvGrey(1.0, 0.04 * strength) : hvGrey(0.0, 0.07 * strength);
}

void SVSubGroupBox::paintEvent(QPaintEvent *)
{
    // The band is far wider than the box; what lies beyond the panel is clipped away.
    QPainter painter(this);
    // Centred on the box: at a width of 300 the band runs from 150 - 750 = -600 to 900. Boxes up
    // to bandWidth wide are covered entirely.
    const QRectF band(width() / 2.0 - bandWidth / 2.0, 0, bandWidth, height());
    painter.fillRect(band, bandColor(HVColorTheme::colorSchemeOf(this) == HVColorScheme::dark, m_strength));
}

SVSubGroupBox *subGroupBox(QWidget *content, double padding)
{
    return new SVSubGroupBox(content, padding, 1.0);
}
