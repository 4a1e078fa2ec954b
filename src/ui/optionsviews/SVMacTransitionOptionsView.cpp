/*
 * Keeps the body of the transition section in step with the selection. Showing the widget and
 * queued change announcements both end in refresh(), which follows the current selection
 * controller, remakes the option rows if the common type is not the one they were built for, then
 * redraws the type row and the option rows. m_observed and m_builtType record what is on screen,
 * so a refresh without such a change deletes no widget. The controller is looked up through the
 * options context at each use; m_observed is an address for comparison only.
 */
#include "SVMacTransitionOptionsView.h"

#include "SVMacTransitionAngleInspectorViews.h"
#include "SVMacTransitionInspectorViews.h"
#include "SVMacTransitionTypeInspectorView.h"
#include "SVOptionsContext.h"

#include "controllers/SVTransitionObjectsController.h"
#include "model/SVColor.h"

#include <QVBoxLayout>

namespace {

QString text(const char *key)
{
    return SVMacTransitionInspectorView::text(key);
}

} // namespace

SVMacTransitionOptionsView::SVMacTransitionOptionsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SVMacTransitionOptionsView"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    // This stretch stays the last item of the column: add() inserts just before it, and the type
    // row goes to index 0.
    m_column->addStretch();
}

SVMacTransitionOptionsView::~SVMacTransitionOptionsView() = default;

// Null without an options context, or once the context's controller has gone. The returned pointer
// keeps the controller alive while the caller works with it.
std::shared_ptr<SVTransitionObjectsController> SVMacTransitionOptionsView::selection() const
{
    const auto context = SVOptionsContext::of(this);
    return context ? context->transitionObjectsController.lock() : nullptr;
}

std::optional<SVTransitionType> SVMacTransitionOptionsView::uniqueType() const
{
    const auto transitions = selection();
    const std::vector<qint64> types = transitions ? transitions->type() : std::vector<qint64>{};
    // Counts on type() listing each distinct value once: two entries mean a mixed selection, none
    // an empty one or no controller.
    if (types.size() != 1)
        return std::nullopt;
    return SVTransitionType::fromRawValue(types.front());
}

void SVMacTransitionOptionsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    follow();
    refresh();
}

void SVMacTransitionOptionsView::follow()
{
    const auto transitions = selection();
    if (transitions.get() == m_observed)
        return;
    // Set before the rows are touched, so later calls return early until the context offers
    // another controller. No controller is followed too: the old rows go and nothing is observed.
    m_observed = transitions.get();
    m_selectionObserver.reset();
    m_changeObserver = {};
    // Rows of another selection controller are of no use any more.
    delete m_typeRow;
    m_typeRow = nullptr;
    buildRows(std::nullopt);
    // buildRows() has just recorded "built for no type"; clearing that returns to "not built yet",
    // so the next refresh() builds whatever the common type is.
    m_builtType.reset();
    if (!transitions)
        return;
    m_typeRow = new SVMacTransitionTypeInspectorView(transitions->propertyController<qint64>(QStringLiteral("type")),
                                                     transitions);
    m_column->insertWidget(0, m_typeRow);
    m_selectionObserver = platform::NotificationCenter::defaultCenter().addObserver(
        HVSelectionController::selectionDidChangeNotification, transitions.get(),
        [this](const platform::Notification &) { scheduleRefresh(); });
    // The type and the lock announce on the selection's behalf, before the change: read a turn later.
    m_changeObserver = transitions->objectWillChange().sink([this] { scheduleRefresh(); });
}

// Merges announcements: three changes in one turn of the event loop queue one refresh. The call is
// queued on this widget, so Qt drops it if the widget is destroyed first.
void SVMacTransitionOptionsView::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void SVMacTransitionOptionsView::refresh()
{
    // Cleared before the work, so a change announced during the redraw queues another refresh
    // instead of being lost.
    m_refreshScheduled = false;
    follow();
    const std::optional<SVTransitionType> type = uniqueType();
    // The outer optional says whether rows were built at all, the inner one for which type. From a
    // fade to a mixed selection, none differs from fade and the rows go; from one mixed selection
    // to another, none equals none and nothing is rebuilt.
    if (!m_builtType || *m_builtType != type)
        buildRows(type);
    if (m_typeRow)
        m_typeRow->refresh();
    for (SVMacTransitionInspectorView *row : m_rows)
        row->refresh();
}

// The layout makes the row a child of this widget, while m_rows keeps it for redraws and for the
// next buildRows() to delete. With a type row, one option row and the stretch, count() is 3 and
// the new row goes in at index 2.
void SVMacTransitionOptionsView::add(SVMacTransitionInspectorView *row)
{
    // Below the type row and the rows before, above the closing stretch.
    m_column->insertWidget(m_column->count() - 1, row);
    m_rows.push_back(row);
}

void SVMacTransitionOptionsView::buildRows(std::optional<SVTransitionType> type)
{
    // Deleting a row also takes it out of the layout. The list is cleared straight after, so no
    // pointer to a deleted row is left.
    for (SVMacTransitionInspectorView *row : m_rows)
        delete row;
    m_rows.clear();
    // Recorded before the early return, so a selection without a common type also counts as built.
    m_builtType = type;
    const auto transitions = selection();
    if (!transitions || !type)
        return;
    using T = SVTransitionType;
    const T shown = *type;
    const auto doubles = [&](const char *key) { return transitions->propertyController<double>(QLatin1String(key)); };
    const auto integers = [&](const char *key) { return transitions->propertyController<qint64>(QLatin1String(key)); };
    const auto duration = [&] {
        add(new SVMacTransitionSliderInspectorView(svtransitionsliders::duration, doubles("duration"), std::nullopt,
                                                   text("Duration")));
    };
    const auto softness = [&] {
        add(new SVMacTransitionSliderInspectorView(svtransitionsliders::softness, doubles("softness"), shown,
                                                   text("Softness")));
    };
    // The range and formatter override those of the key path, since one stored amount serves
    // several types: 2 to 1000 as a factor for a zoom, 2 to 30 as whole stripes for blinds.
    const auto amount = [&](const char *label, double minimum, double maximum, const SVNumberFormatter &formatter) {
        add(new SVMacTransitionSliderInspectorView(svtransitionsliders::amount, doubles("amount"), shown, text(label),
                                                   {minimum, maximum, formatter}));
    };
    const auto direction = [&](const SVMacTransitionChoiceField &field) {
        add(new SVMacTransitionChoiceInspectorView(field, integers("direction"), shown));
    };
    // The "option" setting is one number whose meaning depends on the type: a switch here, the
    // colour source of a fade, the stripe count of a flip, the style of a barn door. A row over it
    // therefore belongs only under its own type.
    const auto checkbox = [&](const char *name) {
        add(new SVMacTransitionOptionCheckboxInspectorView(integers("option"), shown, text("Options"), text(name)));
    };
    const auto discreteAngle = [&](int height, int offset) {
        add(new SVMacTransitionDiscreteAngleInspectorView(doubles("angle"), shown, height, offset, transitions));
    };
    // The order of the calls in a case is the order of the rows on screen, so a fade shows its
    // colour above its duration.
    switch (shown) {
    case T::fade:
        add(new SVMacTransitionColorInspectorView(
            integers("option"), transitions->propertyController<std::shared_ptr<SVColor>>(QStringLiteral("color")),
            shown, text("Color")));
        duration();
        break;
    case T::dissolve:
    case T::aperture:
    case T::topple:
    case T::flash:
    case T::brokenTube:
        duration();
        break;
    case T::linearWipe:
        duration();
        softness();
        add(new SVMacTransitionContinuousAngleInspectorView(doubles("angle"), shown, 28, -7));
        break;
    case T::slide:
        duration();
        checkbox("Shadow");
        discreteAngle(30, -2);
        break;
    case T::push:
        duration();
        checkbox("3D");
        discreteAngle(30, -2);
        break;
    case T::flip:
        duration();
        add(new SVMacTransitionSliderInspectorView(svtransitionsliders::option, integers("option"), shown,
                                                   text("Stripes"), {1, 10, SVNumberFormatter::integer()}));
        discreteAngle(28, -7);
        break;
    case T::cube:
        duration();
        discreteAngle(28, -8);
        break;
    case T::circularWipe:
        direction(svtransitionchoices::directionInwardOutward);
        duration();
        softness();
        break;
    case T::angularWipe:
    case T::twirl:
        direction(svtransitionchoices::directionClockwise);
        duration();
        break;
    case T::zoom:
        direction(svtransitionchoices::directionOutIn);
        duration();
        amount("Factor", 2, 1000, SVNumberFormatter::factor());
        break;
    case T::shuffle:
        duration();
        checkbox("Shadow");
        discreteAngle(28, 0);
        break;
    case T::thumbThrough:
        direction(svtransitionchoices::directionLeftRight);
        duration();
        checkbox("Shadow");
        break;
    case T::pixelate:
        duration();
        amount("Factor", 10, 1000, SVNumberFormatter::factor());
        break;
    case T::blinds:
        duration();
        amount("Stripes", 2, 30, SVNumberFormatter::integer());
        break;
    case T::barnDoor:
        // Each title is worth its index: "Swinging" writes 0 and "Sliding" 1, so reordering them
        // would change what stored values mean.
        add(new SVMacTransitionChoiceInspectorView(svtransitionchoices::optionStyle, integers("option"), shown,
                                                   {text("Swinging"), text("Sliding")}));
        duration();
        break;
    case T::blur:
        duration();
        amount("Size", 100, 500, SVNumberFormatter::pixels());
        break;
    case T::pageCurl:
        duration();
        add(new SVMacTransitionSliderInspectorView(svtransitionsliders::pageCurlShadow, doubles("pageCurlShadow"),
                                                   shown, text("Shadow")));
        add(new SVMacTransitionPageCurlAngleInspectorView(doubles("pageCurlAngle"), shown, 28, -7));
        break;
    // These build no option rows, which leaves the type row alone.
    case T::cut:
    case T::count:
    case T::random:
    case T::multiple:
        break;
    }
}
