/*
 * Shows one of four colour pickers, chosen by a style setting, and wraps it in a labelled row that
 * folds open. A context menu entry sets the style on the config, the observer made in follow()
 * receives the change, and showStyle() swaps the picker. Colours take another path, through the
 * values binding handed to the picker views together with the began and ended callbacks. The
 * labelled row passes the same binding to its favourites and its picker.
 */
#include "SVMultiValueColorPickerView.h"

#include "HVMultiValueColorChannelsView.h"
#include "HVMultiValueColorFavoritesView.h"
#include "HVMultiValueGridColorPickerView.h"
#include "HVMultiValueSpectrumColorPickerView.h"
#include "SVOptionsContext.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVDisclosureView.h"
#include "platform/widgets/HVPopupMenu.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace {

const QString table = QStringLiteral("SVMultiValueColorPickerView");

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), table);
}

// Answers a key for text(), not a display name. The last return covers a value outside the four
// enumerators.
const char *styleTitle(SVColorPickerConfig::Style style)
{
    switch (style) {
    case SVColorPickerConfig::Style::grid:
        return "Grid";
    case SVColorPickerConfig::Style::spectrum:
        return "Spectrum";
    case SVColorPickerConfig::Style::rgb:
        return "RGB";
    case SVColorPickerConfig::Style::hsl:
        return "HSL";
    }
    return "Grid";
}

} // namespace

SVMultiValueColorPicker::SVMultiValueColorPicker(platform::Binding<Values> values, bool opacity, bool centerGrid,
                                                 std::function<void()> onBegan, std::function<void()> onEnded,
                                                 QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_centerGrid(centerGrid), m_onBegan(std::move(onBegan)),
      m_onEnded(std::move(onEnded))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_styleRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_styleRow);
    row->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_styleRow);
    if (opacity) {
        m_opacityRow = new HVMultiValueAlphaPickerView(m_values, text("Opacity"), m_onBegan, m_onEnded, this);
        layout->addWidget(m_opacityRow);
    }
    // Builds a first picker at once, but following the config waits for showEvent(), because the
    // options context is looked up from this widget, which may not have its final parent yet.
    showStyle(config().style());
}

// The context's config is used when there is a context and it holds one, otherwise the shared one.
// The answer can change when the widget moves to another parent.
SVColorPickerConfig &SVMultiValueColorPicker::config() const
{
    const auto context = SVOptionsContext::of(this);
    return context && context->colorPickerConfig ? *context->colorPickerConfig : SVColorPickerConfig::shared();
}

// Does nothing when the picker is shown again under the same config. For a new one, assigning
// m_styleObserver replaces the earlier subscription, and the direct showStyle() call covers a
// style that already differs from the one shown.
void SVMultiValueColorPicker::follow(SVColorPickerConfig &config)
{
    if (&config == m_followed)
        return;
    m_followed = &config;
    m_styleObserver = config.stylePublisher().sink([this](Style style) { showStyle(style); });
    showStyle(config.style());
}

void SVMultiValueColorPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    follow(config());
}

// Rebuilds the style row unless it already shows this style. The m_stylePicker test lets the
// constructor's first call through even for grid, the initial value of m_shownStyle.
void SVMultiValueColorPicker::showStyle(Style style)
{
    if (m_stylePicker && style == m_shownStyle)
        return;
    m_shownStyle = style;
    auto *row = static_cast<QHBoxLayout *>(m_styleRow->layout());
    // takeAt() hands over the layout item, so it is deleted here; a stretch has no widget and
    // loses just its item. The widget is hidden at once but deleted later, since it may still be
    // handling an event.
    while (QLayoutItem *item = row->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 0, 0);
    // Undoes the spectrum style's fixed height of 80 + 4 = 84, which would otherwise still bind
    // the style shown next.
    m_styleRow->setMinimumHeight(0);
    m_styleRow->setMaximumHeight(QWIDGETSIZE_MAX);
    switch (style) {
    case Style::grid: {
        auto *grid = new HVMultiValueGridColorPickerView(m_values, gridSize, m_onBegan, m_onEnded, m_styleRow);
        // At its own width, centred between the spaces or at the leading edge; narrower in a narrow pane.
        grid->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        row->setSpacing(0);
        if (m_centerGrid)
            row->addStretch(1);
        row->addWidget(grid, 0, m_centerGrid ? Qt::Alignment() : Qt::AlignLeft);
        if (m_centerGrid)
            row->addStretch(1);
        m_stylePicker = grid;
        break;
    }
    case Style::spectrum: {
        auto *strip =
            new HVMultiValueGrayscaleColorPickerView(m_values, spectrumIndicatorSize, m_onBegan, m_onEnded, m_styleRow);
        strip->setFixedWidth(grayscaleWidth);
        auto *field =
            new HVMultiValueSpectrumColorPickerView(m_values, spectrumIndicatorSize, m_onBegan, m_onEnded, m_styleRow);
        row->setContentsMargins(0, 0, 0, spectrumBottomSpace);
        row->addWidget(strip, 0, Qt::AlignVCenter);
        row->addWidget(field, 1);
        m_styleRow->setFixedHeight(spectrumHeight + spectrumBottomSpace);
        // The field alone is recorded; refresh() reaches the strip as a child of m_styleRow.
        m_stylePicker = field;
        break;
    }
    case Style::rgb:
        m_stylePicker = new HVMultiValueRGBColorPickerView(m_values, text("Red"), text("Green"), text("Blue"),
                                                           m_onBegan, m_onEnded, m_styleRow);
        row->addWidget(m_stylePicker);
        break;
    case Style::hsl:
        m_stylePicker = new HVMultiValueHSLColorPickerView(m_values, text("Hue"), text("Saturation"), text("Luminance"),
                                                           m_onBegan, m_onEnded, m_styleRow);
        row->addWidget(m_stylePicker);
        break;
    }
    m_styleRow->updateGeometry();
    updateGeometry();
}

QString SVMultiValueColorPicker::contextMenuItemTitle(Style style) const
{
    const QString title = text(styleTitle(style));
    return (config().style() == style ? QStringLiteral("\u2713 ") : QStringLiteral("    ")) + title;
}

QMenu *SVMultiValueColorPicker::makeContextMenu(QWidget *parent) const
{
    HVMenuItemSpecs items;
    SVColorPickerConfig *shared = &config();
    for (const Style style : {Style::grid, Style::spectrum, Style::rgb, Style::hsl}) {
        HVMenuItemSpec item;
        item.title = contextMenuItemTitle(style);
        item.value = SVColorPickerConfig::toRaw(style);
        // Sets the style on the config and leaves the swap to the observer. The lambda holds a
        // plain pointer, so the config has to outlive the menu.
        item.action = [shared, style] { shared->setStyle(style); };
        items.push_back(std::move(item));
    }
    QMenu *menu = hvpopupmenu::makeMenu(items, std::nullopt, parent);
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(menuFontSize);
    font.setWeight(QFont::Normal);
    menu->setFont(font);
    return menu;
}

void SVMultiValueColorPicker::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // Held by a unique_ptr so that the menu goes when the function returns, instead of staying a
    // child of the picker.
    const std::unique_ptr<QMenu> menu(makeContextMenu(this));
    hvpopupmenu::show(*menu, event->globalPos());
}

void SVMultiValueColorPicker::refresh()
{
    // A picker that is not a channels view fails the cast and gets just the repaint below.
    if (auto *channels = dynamic_cast<HVMultiValueColorChannelsView *>(m_stylePicker))
        channels->refresh();
    if (m_opacityRow)
        m_opacityRow->refresh();
    for (QWidget *child : m_styleRow->findChildren<QWidget *>())
        child->update();
}

SVMultiValueColorPickerView::SVMultiValueColorPickerView(const QString &label, platform::Binding<Values> values,
                                                         bool opacity, std::function<void()> onBegan,
                                                         std::function<void()> onEnded, QWidget *parent)
    : QWidget(parent)
{
    // The button and the disclosure view share this binding, so m_isExpanded is the one place
    // where the state is kept.
    const platform::Binding<bool> expanded([this] { return m_isExpanded; },
                                           [this](bool value) { m_isExpanded = value; });
    auto *header = new QWidget;
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_button = new HVDisclosureButton(label, expanded, header);
    // A button with a size hint of 40 gets a minimum of 60; one with a hint of 85 gets 85, so a
    // long label keeps its room.
    m_button->setMinimumWidth(std::max(labelWidth, m_button->sizeHint().width()));
    headerLayout->addWidget(m_button, 0, Qt::AlignVCenter);
    m_favorites = new HVMultiValueColorFavoritesView(values, favoritesSwatchSize, onBegan, onEnded, header);
    headerLayout->addWidget(m_favorites, 1, Qt::AlignVCenter);

    m_picker = new SVMultiValueColorPicker(values, opacity, true, onBegan, onEnded);
    m_disclosure = new HVDisclosureView(expanded, bodySpacing, header, m_picker, this);
    m_button->onToggle = [this] { m_disclosure->sync(); };
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_disclosure);
}

QString SVMultiValueColorPickerView::label() const
{
    return m_button->title();
}

void SVMultiValueColorPickerView::setExpanded(bool expanded)
{
    // Set before sync(), because the disclosure view's binding answers this field.
    m_isExpanded = expanded;
    m_disclosure->sync();
}

void SVMultiValueColorPickerView::refresh()
{
    m_favorites->update();
    m_picker->refresh();
}

// Disabling an ancestor also leads here, as Qt passes the change on to child widgets. The effect
// is made on the first such change and reused afterwards, at full opacity once the row is enabled
// again.
void SVMultiValueColorPickerView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(isEnabled() ? 1.0 : disabledOpacity);
}
