#include "SVMacOptionsView.h"

#include "SVMacOptionsDivider.h"

#include "theme/SVColorTheme.h"

#include "platform/widgets/HVColorTheme.h"

#include <QEvent>
#include <QVBoxLayout>

namespace {

// The column of sections takes the viewport's width and no more, whatever its rows ask for: a row too wide
// for the pane must not widen every other row, the section headers with their locks among them, out of
// sight. Its height is what the sections need, for the vertical scroll bar.
class OptionsColumn : public QWidget {
public:
    QSize minimumSizeHint() const override { return {0, QWidget::minimumSizeHint().height()}; }
};

} // namespace

SVMacOptionsView::SVMacOptionsView(const std::shared_ptr<SVMacOptionsContainerViewControllerState> &state,
                                   QWidget *parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);

    m_column = new OptionsColumn;
    m_column->setObjectName(QStringLiteral("SVMacOptionsView.column"));
    m_column->setAutoFillBackground(false);
    m_layout = new QVBoxLayout(m_column);
    m_layout->setContentsMargins(0, 1, 0, 0);
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_layout->setSpacing(0);
    const std::weak_ptr<SVMacOptionsContainerViewControllerState> weak = state;
    for (const Kind kind : SVMacOptionsSectionView::allKinds) {
        if (!m_sections.empty())
            m_layout->addWidget(new SVMacOptionsDivider);
        auto *section = new SVMacOptionsSectionView(kind, binding(weak, expandedFlag(kind)));
        m_sections.push_back(section);
        m_layout->addWidget(section);
    }
    m_layout->addStretch();

    // The column draws in the program's theme, its text in the content colour of the theme this view gets.
    HVColorTheme::install(m_column, SVColorTheme::slidovia());
    applyContentColor();

    setWidget(m_column);
    follow(state);
}

SVMacOptionsView::~SVMacOptionsView() = default;

SVMacOptionsView::Flag SVMacOptionsView::expandedFlag(Kind kind)
{
    switch (kind) {
    case Kind::slide:
        return Flag::isSlideExpanded;
    case Kind::transition:
        return Flag::isTransitionExpanded;
    case Kind::image:
        return Flag::isImageExpanded;
    case Kind::video:
        return Flag::isVideoExpanded;
    case Kind::map:
        return Flag::isMapExpanded;
    case Kind::text:
        return Flag::isTextExpanded;
    case Kind::audio:
        return Flag::isAudioExpanded;
    }
    return Flag::isSlideExpanded;
}

platform::Binding<bool> SVMacOptionsView::binding(const std::weak_ptr<SVMacOptionsContainerViewControllerState> &state,
                                                  Flag flag)
{
    return platform::Binding<bool>(
        [state, flag] {
            const auto held = state.lock();
            return held && held->value(flag);
        },
        [state, flag](const bool &on) {
            if (const auto held = state.lock())
                held->setValue(flag, on);
        });
}

SVMacOptionsSectionView *SVMacOptionsView::section(Kind kind) const
{
    return m_sections[static_cast<std::size_t>(kind)];
}

std::vector<QWidget *> SVMacOptionsView::columnWidgets() const
{
    std::vector<QWidget *> widgets;
    for (int index = 0; index < m_layout->count(); ++index) {
        if (QWidget *widget = m_layout->itemAt(index)->widget())
            widgets.push_back(widget);
    }
    return widgets;
}

void SVMacOptionsView::follow(const std::shared_ptr<SVMacOptionsContainerViewControllerState> &state)
{
    if (!state)
        return;
    for (SVMacOptionsSectionView *section : m_sections) {
        m_observers.push_back(
            state->publisher(expandedFlag(section->kind())).sink([section](bool) { section->sync(); }));
    }
    m_observers.push_back(state->publisher(Flag::isDisabled).sink([this](bool disabled) { applyDisabled(disabled); }));
    applyDisabled(state->isDisabled());
}

void SVMacOptionsView::changeEvent(QEvent *event)
{
    QScrollArea::changeEvent(event);
    // A new appearance reaches this view as a new palette; the column's own palette follows it.
    if (event->type() == QEvent::PaletteChange && m_column)
        applyContentColor();
}

void SVMacOptionsView::applyContentColor()
{
    const QColor content = HVColorTheme::of(this).contentColor(HVColorTheme::colorSchemeOf(this), true, 1.0);
    QPalette palette = m_column->palette();
    palette.setColor(QPalette::WindowText, content);
    palette.setColor(QPalette::Text, content);
    m_column->setPalette(palette);
}

void SVMacOptionsView::applyDisabled(bool disabled)
{
    m_column->setEnabled(!disabled);
}
