/*
 * Builds the Animation Assistant sheet: a speed slider, a zoom target menu and a grid with a row
 * for each kind of layer and columns for layer zoom, zoom animation and pan animation. The
 * controls hold no settings of their own; bindings read the preferences and write choices back to
 * them. Preference changes, whoever makes them, come back through refresh(), which rereads the
 * controls and decides which pan cells show or are enabled. The grid must be built before the tab
 * order and the first refresh, which use its controls.
 */
#include "SVMacAnimationAssistantView.h"

#include "analysis/SVImageAIPrefs.h"
#include "animation/SVAnalysisPreferences.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/HVButtonGroup.h"
#include "platform/widgets/HVPicker.h"
#include "platform/widgets/HVSlider.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <map>

const QString SVMacAnimationAssistantView::stringTable = QStringLiteral("SVMacAnimationAssistantView");

namespace {

using Key = SVPrefs::AnimationKey;
using Kind = SVMacAnimationAssistantView::Kind;
using Column = SVMacAnimationAssistantView::Column;

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), SVMacAnimationAssistantView::stringTable, QString());
}

QString menuText(const QString &key)
{
    return platform::localized(key, SVMacAnimationAssistantView::stringTable, QString(), QStringLiteral("Menu Item"));
}

const platform::PreferenceRow &row(Key key)
{
    return SVAnalysisPreferences::shared().animation(key);
}

// The entries of a row's options in their order, titled from the view's table; `titles` gives other keys to
// some values where the view names them otherwise than the preference does, `leftOut` values it does not offer.
HVMenuItemSpecs optionItems(const platform::PreferenceRow &row, const std::map<qint64, QString> &titles = {},
                            const std::vector<qint64> &leftOut = {})
{
    // An item's value is the preference's raw value, which the bindings compare with what is
    // stored, so titles can change freely but values cannot.
    HVMenuItemSpecs items;
    for (const auto &[value, title] : row.traits.options) {
        if (std::find(leftOut.begin(), leftOut.end(), value) != leftOut.end())
            continue;
        HVMenuItemSpec item;
        const auto other = titles.find(value);
        // The replacement is another key, not finished text, so it is translated like the
        // preference's own title.
        item.title = menuText(other != titles.end() ? other->second : title);
        item.value = int(value);
        items.push_back(item);
    }
    return items;
}

// "Off", a separator, then the direction entries.
HVMenuItemSpecs withOff(HVMenuItemSpecs directions)
{
    // offValue must differ from the raw value of every direction, because directionBinding() tells
    // Off from a direction by that value alone.
    HVMenuItemSpec off;
    off.title = menuText(QStringLiteral("Off"));
    off.value = SVMacAnimationAssistantView::offValue;
    HVMenuItemSpecs items{off, HVMenuItemSpec::separator()};
    items.insert(items.end(), directions.begin(), directions.end());
    return items;
}

// The widget owns its effect and deletes an earlier one when a new one is set. An effect serves
// one widget only, hence a new one on each call.
void setOpacity(QWidget *widget, double opacity)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
}

// A text where a kind has no such choice, shown as it is given.
QLabel *disabledControl(const QString &title)
{
    // Only dimmed, not disabled. Being a label and no HVPicker, it is also passed over when the
    // constructor collects the tab order.
    auto *label = new QLabel(title);
    setOpacity(label, 0.33);
    return label;
}

// Keeps the ratio of 11 to 13 to the widget's present font, so 13 points give 11 and 26 give 22.
QFont smallFont(const QWidget &widget)
{
    QFont font = widget.font();
    font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    return font;
}

// Joins two preferences, a flag and a direction, into one menu value. While the flag is off the
// menu reads offValue, whatever direction is stored. `direction` is held by reference and must
// outlive the binding; `enabled` is copied.
template <class Direction>
platform::Binding<int> directionBinding(platform::Binding<bool> enabled, SVRawUserDefault<Direction> &direction)
{
    return platform::Binding<int>(
        [enabled, &direction] {
            return enabled.value() ? int(direction.value()) : SVMacAnimationAssistantView::offValue;
        },
        [enabled, &direction](const int &value) {
            // Decoded into a copy before anything is written, so what the first write sets off
            // cannot change the direction stored by the second. A value that is no direction,
            // offValue among them, counts as Off.
            const std::optional<Direction> chosen = SVRawUserDefault<Direction>::fromRaw(value);
            if (!chosen) {
                // The stored direction stays as it was; only the flag is cleared.
                enabled.setValue(false);
                return;
            }
            enabled.setValue(true);
            direction.setValue(*chosen);
        });
}

} // namespace

// ---- Menus and bindings ----

HVMenuItemSpecs SVMacAnimationAssistantView::scaleMenuItems()
{
    // The options of horizontal images serve the scale menu of every kind that has one. They have
    // to use the values 0 and 1, the only ones scaleBinding() reports.
    return optionItems(row(Key::imageHorizontalKeepVisible));
}

HVMenuItemSpecs SVMacAnimationAssistantView::zoomMenuItems()
{
    // Taken from the horizontal images too, and shared by videos and text, so the directions
    // offered are the same in every zoom menu.
    return withOff(optionItems(row(Key::imageHorizontalZoomDirection)));
}

HVMenuItemSpecs SVMacAnimationAssistantView::panRightLeftMenuItems()
{
    return withOff(optionItems(row(Key::imagePanoramaPanDirection)));
}

HVMenuItemSpecs SVMacAnimationAssistantView::panUpDownMenuItems()
{
    using Pan = SVPrefs::PanDirection;
    // Only up and down are renamed; any other option of the row would keep the preference's title.
    return withOff(optionItems(row(Key::imageVerticalPanDirection),
                               {{qint64(Pan::up), QStringLiteral("Up")}, {qint64(Pan::down), QStringLiteral("Down")}}));
}

HVMenuItemSpecs SVMacAnimationAssistantView::scrollMenuItems()
{
    HVMenuItemSpecs items = optionItems(row(Key::textScrollEnabled));
    // The separator goes behind the first entry. The size test keeps it from trailing a single
    // entry and keeps begin() + 1 within an empty list.
    if (items.size() > 1)
        items.insert(items.begin() + 1, HVMenuItemSpec::separator());
    return items;
}

HVMenuItemSpecs SVMacAnimationAssistantView::zoomTargetMenuItems()
{
    using Strategy = SVImageAI::Prefs::PanAndZoomStrategy;
    // facesOnly is left out of the menu, though the preference can hold it; refresh() still treats
    // it as a zoom towards interesting parts.
    return optionItems(SVAnalysisPreferences::shared().panAndZoomStrategy,
                       {{qint64(Strategy::attentionBased), QStringLiteral("Point of Interest")}},
                       {qint64(Strategy::facesOnly)});
}

// Turns a flag into the menu values 1 and 0. On writing, only 1 sets the flag; any other value
// clears it.
platform::Binding<int> SVMacAnimationAssistantView::scaleBinding(platform::Binding<bool> flag)
{
    return platform::Binding<int>([flag] { return flag.value() ? 1 : 0; },
                                  [flag](const int &value) { flag.setValue(value == 1); });
}

// The scroll menu stores a plain flag as well, so the same mapping of 1 and 0 applies.
platform::Binding<int> SVMacAnimationAssistantView::scrollBinding(platform::Binding<bool> flag)
{
    return scaleBinding(std::move(flag));
}

platform::Binding<int> SVMacAnimationAssistantView::zoomBinding(platform::Binding<bool> enabled,
                                                                SVRawUserDefault<SVPrefs::ZoomDirection> &direction)
{
    return directionBinding(std::move(enabled), direction);
}

platform::Binding<int> SVMacAnimationAssistantView::panBinding(platform::Binding<bool> enabled,
                                                               SVRawUserDefault<SVPrefs::PanDirection> &direction)
{
    return directionBinding(std::move(enabled), direction);
}

platform::Binding<int> SVMacAnimationAssistantView::imageAIBinding(SVImageAI::Prefs &imageAIPrefs)
{
    using Strategy = SVImageAI::Prefs::PanAndZoomStrategy;
    // A menu value that is no known strategy is stored as attentionBased, so the preference never
    // receives an undefined one from here. The preferences are held by reference and must outlive
    // the binding.
    return platform::Binding<int>([&imageAIPrefs] { return int(imageAIPrefs.panAndZoomStrategy()); },
                                  [&imageAIPrefs](const int &value) {
                                      imageAIPrefs.setPanAndZoomStrategy(
                                          SVImageAI::Prefs::strategyFromRaw(value).value_or(Strategy::attentionBased));
                                  });
}

// The key is copied into both functions while `prefs` is referred to, so a binding may outlive the
// code that made it but not the preferences.
platform::Binding<bool> SVMacAnimationAssistantView::flagBinding(SVPrefs &prefs, SVPrefs::AnimationKey key)
{
    return platform::Binding<bool>([&prefs, key] { return prefs.animationFlag(key); },
                                   [&prefs, key](const bool &value) { prefs.setAnimationFlag(key, value); });
}

// ---- The view ----

SVMacAnimationAssistantView::SVMacAnimationAssistantView(bool apply, std::function<void()> cancelAction,
                                                         std::function<void()> okAction, SVPrefs &prefs,
                                                         SVImageAI::Prefs &imageAIPrefs, QWidget *parent)
    : QWidget(parent), m_prefs(prefs), m_imageAIPrefs(imageAIPrefs), m_apply(apply)
{
    setObjectName(QStringLiteral("SVMacAnimationAssistantView"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(30, 20, 30, 24);
    root->setSpacing(0);
    // The sheet is held at the size its content asks for: the user cannot resize it, and it
    // follows when that size changes.
    root->setSizeConstraint(QLayout::SetFixedSize);

    auto *title = new QLabel(text("Animation Assistant"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(17);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignHCenter);
    root->addWidget(title);
    root->addSpacing(16);

    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(20);
    m_grid->setVerticalSpacing(8);
    // Column 0 holds the row labels and keeps its natural width; columns 1 to 3 hold the controls.
    for (int column = 1; column <= 3; ++column)
        m_grid->setColumnMinimumWidth(column, 120);
    // The grid joins the root layout before it is filled, so each widget becomes a child of this
    // view as soon as it is placed.
    root->addLayout(m_grid);
    buildGrid();

    root->addSpacing(24);
    m_buttons = new SVSheetButtons(
        *this, QStringLiteral("SVMacAnimationAssistantView"),
        platform::localized(QStringLiteral("Cancel"), stringTable, QString(), QStringLiteral("Button")),
        okButtonTitle(), std::move(cancelAction), std::move(okAction));
    m_buttons->keyPressed = [this] { refresh(); };
    m_cancel = m_buttons->cancelButton();
    m_ok = m_buttons->okButton();
    root->addLayout(m_buttons->row());

    // The keyboard goes through the controls in the order they are read.
    std::vector<QWidget *> order{m_speed, m_zoomTarget};
    for (const KindCells &kind : m_kinds) {
        for (QWidget *cell : kind.cells) {
            // The tab order is set once, so it takes page 1, the alternative to the automatic pan,
            // even when page 0 is showing. `cell` is a copy of the pointer, so m_kinds keeps the
            // stack.
            if (auto *stack = qobject_cast<QStackedWidget *>(cell))
                cell = stack->widget(1);
            // Text cells are skipped. Horizontal images give two menus, since their page 1 is only
            // "Not applicable", and vertical images give three; the six kinds together give
            // thirteen.
            if (dynamic_cast<HVPicker *>(cell))
                order.push_back(cell);
        }
    }
    order.push_back(m_cancel);
    order.push_back(m_ok);
    // Each call links a control to the one before it, so the pairs must be set from front to back
    // for the chain to hold.
    for (std::size_t index = 1; index < order.size(); ++index)
        setTabOrder(order[index - 1], order[index]);

    // Every key pressed within the sheet comes to the buttons before the focused control sees it.
    m_buttons->watchKeys();

    // The store announces a change once it is stored; the zoom target is a preference of the analysis.
    m_prefsChanges = m_prefs.objectWillChange().sink([this] { refresh(); });
    m_zoomTargetChanges = platform::prefs().observe(SVAnalysisPreferences::shared().panAndZoomStrategy,
                                                    [this](const QString &, const QVariant &) { refresh(); });
    // Chooses the first page of each pan stack and the enabled state of the pan menus, which
    // building the grid left open.
    refresh();
}

SVMacAnimationAssistantView::~SVMacAnimationAssistantView() = default;

// In this view m_apply decides only the button's word; what the button does lies in the okAction
// given to the constructor.
QString SVMacAnimationAssistantView::okButtonTitle() const
{
    return platform::localized(m_apply ? QStringLiteral("Apply") : QStringLiteral("Save"), stringTable, QString(),
                               QStringLiteral("Button"));
}

// Adds the picker to m_pickers, without which refresh() would leave it showing an old value. It
// has no parent until the grid or a stack takes it in.
QWidget *SVMacAnimationAssistantView::menuCell(platform::Binding<int> binding, const HVMenuItemSpecs &items)
{
    auto *picker = new HVPicker(std::move(binding), items);
    picker->setFixedWidth(columnWidth);
    picker->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_pickers.push_back(picker);
    return picker;
}

// Makes a stack of two pages for the pan column: the dimmed "Automatic" text and `alternative`,
// which is either a menu or a "Not applicable" text. The stack is also recorded in `kind`, where
// refresh() finds it to switch pages. A stack is as large as its largest page, so switching does
// not shift the grid.
QWidget *SVMacAnimationAssistantView::automaticPanCell(KindCells &kind, QWidget *alternative)
{
    auto *automatic = new QWidget;
    automatic->setObjectName(QStringLiteral("SVMacAnimationAssistantView.automatic"));
    auto *layout = new QHBoxLayout(automatic);
    layout->setContentsMargins(0, 0, 0, 1);
    layout->setSpacing(4);
    layout->addWidget(disabledControl(menuText(QStringLiteral("Automatic"))), 0, Qt::AlignVCenter);
    // The mark of the analysis, small and raised beside the text.
    auto *mark = new QLabel(platform::localized(QStringLiteral("AI"), stringTable, QString()));
    QFont markFont = mark->font();
    markFont.setPointSizeF(markFont.pointSizeF() * 9.0 / 13.0);
    mark->setFont(markFont);
    QPalette palette = mark->palette();
    palette.setColor(QPalette::WindowText, QColor(Qt::yellow));
    mark->setPalette(palette);
    // The label is centred in the row, so 4 pixels of margin below the text lift it by 2.
    mark->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    layout->addStretch();

    kind.automaticPan = new QStackedWidget;
    // The order of the pages matters: refresh() shows index 0 for automatic and 1 for the
    // alternative, and the constructor takes widget(1) for the tab order.
    kind.automaticPan->addWidget(automatic);
    kind.automaticPan->addWidget(alternative);
    kind.automaticPan->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return kind.automaticPan;
}

// Fills the grid from top to bottom: row 0 the speed, row 1 the zoom target, row 2 the headings,
// rows 3 to 8 the kinds and row 9 the closing note.
void SVMacAnimationAssistantView::buildGrid()
{
    // rowLabel refers to this counter and writes into the current row, so it must be called before
    // the counter moves on.
    int gridRow = 0;
    // `above`: the padding of a row set apart from the others, the label then standing by the row's first line.
    const auto rowLabel = [this, &gridRow](const QString &title, int above = 0) {
        // For the zoom target, `above` brings the label level with the menu: with a menu 28 high
        // and text 16 high, 20 + (28 - 16) / 2 gives 26.
        auto *label = new QLabel(title);
        label->setContentsMargins(0, above, 12, 0);
        m_grid->addWidget(label, gridRow, 0, Qt::AlignRight | (above ? Qt::AlignTop : Qt::AlignBaseline));
    };

    // The speed: slow at the low end of the row's range, fast at the high end.
    rowLabel(text("Animation Speed:"));
    // The range comes from the preference's own table; a bound missing there counts as 1.0.
    const platform::PropertyTraits &speedTraits = row(Key::animationFactorPerSecond).traits;
    auto *speed = new QWidget;
    auto *speedLayout = new QVBoxLayout(speed);
    speedLayout->setContentsMargins(0, 0, 0, 0);
    speedLayout->setSpacing(0);
    m_speed = new HVSlider(
        platform::Binding<double>([this] { return m_prefs.animationFactorPerSecond(); },
                                  [this](const double &factor) { m_prefs.setAnimationFactorPerSecond(factor); }),
        speedTraits.minimum.value_or(1.0), speedTraits.maximum.value_or(1.0), HVSlider::Response::linear);
    m_speed->setObjectName(QStringLiteral("SVMacAnimationAssistantView.speed"));
    speedLayout->addWidget(m_speed);
    auto *ends = new QHBoxLayout;
    for (const char *end : {"slow", "fast"}) {
        QLabel *label = disabledControl(text(end));
        label->setFont(smallFont(*label));
        ends->addWidget(label);
        // After "slow" the layout holds one item, so the stretch goes in and pushes "fast" to the
        // far end. After "fast" it holds three, and none is added.
        if (ends->count() == 1)
            ends->addStretch();
    }
    speedLayout->addLayout(ends);
    m_grid->addWidget(speed, gridRow++, 1, 1, 3);

    // The zoom target with its note, set apart from the rows around it.
    constexpr int targetPadding = 20;
    auto *target = new QWidget;
    auto *targetLayout = new QVBoxLayout(target);
    targetLayout->setContentsMargins(0, targetPadding, 0, targetPadding);
    targetLayout->setSpacing(1);
    m_zoomTarget = new HVPicker(imageAIBinding(m_imageAIPrefs), zoomTargetMenuItems());
    m_zoomTarget->setObjectName(QStringLiteral("SVMacAnimationAssistantView.zoomTarget"));
    // Made without menuCell(), to keep its natural width instead of the column's, so it has to be
    // registered for refresh() here.
    m_pickers.push_back(m_zoomTarget);
    auto *targetRow = new QHBoxLayout;
    targetRow->addWidget(m_zoomTarget);
    targetRow->addStretch();
    targetLayout->addLayout(targetRow);
    QLabel *targetNote =
        disabledControl(text("This setting only applies to image layers. It determines whether layers are zoomed to "
                             "the image center or to interesting parts of an image. Using AI analysis requires "
                             "additional processing time."));
    targetNote->setWordWrap(true);
    targetNote->setFont(smallFont(*targetNote));
    targetLayout->addWidget(targetNote);
    // The label beside the menu's text.
    rowLabel(text("Zoom Animation Target:"),
             targetPadding + (m_zoomTarget->sizeHint().height() - fontMetrics().height()) / 2);
    m_grid->addWidget(target, gridRow++, 1, 1, 3);

    // The headings.
    const char *headings[] = {"LAYER ZOOM", "ZOOM ANIMATION", "PAN ANIMATION"};
    for (int column = 1; column <= 3; ++column) {
        auto *heading = new QLabel(text(headings[column - 1]));
        setOpacity(heading, 0.5);
        heading->setContentsMargins(0, 0, 0, 4);
        m_grid->addWidget(heading, gridRow, column, Qt::AlignLeft | Qt::AlignBaseline);
    }
    ++gridRow;

    SVPrefs &prefs = m_prefs;
    // The helpers end with this function, but the bindings they make do not: those refer to the
    // preferences object itself, not to the local name.
    const auto flag = [&prefs](Key key) { return flagBinding(prefs, key); };
    const auto scale = [this, &flag](Key key) { return menuCell(scaleBinding(flag(key)), scaleMenuItems()); };
    const auto zoom = [this, &flag](Key key, SVRawUserDefault<SVPrefs::ZoomDirection> &direction) {
        return menuCell(zoomBinding(flag(key), direction), zoomMenuItems());
    };
    const auto notApplicable = [] { return disabledControl(menuText(QStringLiteral("Not applicable"))); };
    // The references point into m_kinds, so filling them fills the array that the loop below,
    // refresh() and shownCell() use.
    KindCells &horizontal = m_kinds[std::size_t(Kind::horizontalImages)];
    KindCells &vertical = m_kinds[std::size_t(Kind::verticalImages)];
    KindCells &square = m_kinds[std::size_t(Kind::squareImages)];
    KindCells &panorama = m_kinds[std::size_t(Kind::panoramaImages)];
    KindCells &videos = m_kinds[std::size_t(Kind::videos)];
    KindCells &texts = m_kinds[std::size_t(Kind::text)];

    // Only horizontal, vertical and square images get a zoomFlag and an automatic pan cell;
    // refresh() passes over the kinds that have neither.
    horizontal.zoomFlag = Key::imageHorizontalZoomEnabled;
    horizontal.cells = {scale(Key::imageHorizontalKeepVisible),
                        zoom(Key::imageHorizontalZoomEnabled, prefs.imageHorizontalZoomDirection), nullptr};
    // Horizontal images have no pan choice of their own, so the page behind "Automatic" is plain
    // text.
    horizontal.cells[2] = automaticPanCell(horizontal, notApplicable());

    vertical.zoomFlag = Key::imageVerticalZoomEnabled;
    vertical.cells = {scale(Key::imageVerticalKeepVisible),
                      zoom(Key::imageVerticalZoomEnabled, prefs.imageVerticalZoomDirection), nullptr};
    // The cast holds because menuCell() always makes an HVPicker. It is kept in a member for
    // refresh() to enable or disable, and as page 1 of the stack it is reread even while hidden.
    m_verticalPan = static_cast<HVPicker *>(menuCell(
        panBinding(flag(Key::imageVerticalPanEnabled), prefs.imageVerticalPanDirection), panUpDownMenuItems()));
    vertical.cells[2] = automaticPanCell(vertical, m_verticalPan);

    square.zoomFlag = Key::imageSquareZoomEnabled;
    square.cells = {scale(Key::imageSquareKeepVisible),
                    zoom(Key::imageSquareZoomEnabled, prefs.imageSquareZoomDirection), nullptr};
    square.cells[2] = automaticPanCell(square, notApplicable());

    // A panorama's pan stays the user's choice whatever the zoom target is, so its menu goes into
    // the grid without a stack.
    m_panoramaPan = static_cast<HVPicker *>(menuCell(
        panBinding(flag(Key::imagePanoramaPanEnabled), prefs.imagePanoramaPanDirection), panRightLeftMenuItems()));
    panorama.cells = {scale(Key::imagePanoramaKeepVisible), notApplicable(), m_panoramaPan};

    videos.cells = {scale(Key::videoKeepVisible), zoom(Key::videoZoomEnabled, prefs.videoZoomDirection),
                    notApplicable()};

    // Text has no scale choice, and its last column switches scrolling on or off where other kinds
    // have a pan.
    texts.cells = {disabledControl(menuText(QStringLiteral("Remains unchanged"))),
                   zoom(Key::textZoomEnabled, prefs.textZoomDirection),
                   menuCell(scrollBinding(flag(Key::textScrollEnabled)), scrollMenuItems())};

    // Must follow the numeric order of Kind, since both this list and m_kinds are read with the
    // same index.
    const char *labels[] = {
        "Horizontal Images:", "Vertical Images:", "Square Images:", "Panorama Images:", "Videos:", "Text:"};
    for (std::size_t kind = 0; kind < m_kinds.size(); ++kind) {
        rowLabel(text(labels[kind]));
        for (int column = 1; column <= 3; ++column)
            m_grid->addWidget(m_kinds[kind].cells[std::size_t(column - 1)], gridRow, column,
                              Qt::AlignLeft | Qt::AlignVCenter);
        ++gridRow;
    }

    QLabel *note = disabledControl(text("These settings will be applied to all selected layers. They will also be "
                                        "automatically applied to all image and video layers that are added to the "
                                        "slideshow in the future."));
    note->setWordWrap(true);
    note->setFont(smallFont(*note));
    note->setContentsMargins(0, 12, 0, 0);
    m_grid->addWidget(note, gridRow, 1, 1, 3);
}

QWidget *SVMacAnimationAssistantView::firstControl() const
{
    return m_speed;
}

// Gives what the user sees in a cell, looking through a stack to its current page. Column counts
// from 1, as in the grid, so the first control column is cells[0].
QWidget *SVMacAnimationAssistantView::shownCell(Kind kind, Column column) const
{
    QWidget *cell = m_kinds[std::size_t(kind)].cells[std::size_t(column) - 1];
    if (auto *stack = qobject_cast<QStackedWidget *>(cell))
        return stack->currentWidget();
    return cell;
}

// Brings the controls in line with the preferences and writes none itself, so it can run at any
// time once the grid and the buttons exist.
void SVMacAnimationAssistantView::refresh()
{
    for (HVPicker *picker : m_pickers)
        picker->refresh();
    m_speed->refresh();
    // The pan follows the zoom towards the point of interest while both are asked for.
    const bool towardsInterest =
        m_imageAIPrefs.panAndZoomStrategy() != SVImageAI::Prefs::PanAndZoomStrategy::imageCenter;
    for (KindCells &kind : m_kinds) {
        // With zoom on and any target but the image centre, page 0 shows "Automatic". With zoom
        // off or the centre chosen, page 1 returns, and a vertical image's stored pan direction
        // shows again unchanged.
        if (kind.automaticPan && kind.zoomFlag)
            kind.automaticPan->setCurrentIndex(m_prefs.animationFlag(*kind.zoomFlag) && towardsInterest ? 0 : 1);
    }
    // While a kind's keep-visible flag is set, its pan menu is greyed out but keeps its stored
    // choice, which can be changed again once the flag is cleared.
    m_verticalPan->setEnabled(!m_prefs.animationFlag(Key::imageVerticalKeepVisible));
    m_panoramaPan->setEnabled(!m_prefs.animationFlag(Key::imagePanoramaKeepVisible));
    m_buttons->showDefault();
}
