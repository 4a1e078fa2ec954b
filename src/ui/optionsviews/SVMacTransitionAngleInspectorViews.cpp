/*
 * Lays a label line and a centred control over each other in one row and ties both to the angle of
 * the selected transitions. The base row does the geometry; the rows built on it make the two
 * widgets, hand them over through setLines and then observe the property controller, whose changes
 * lead to a refresh. The continuous row edits through bindings made from that controller, while
 * the discrete row reads and writes the transition selection directly. In both, the end of an edit
 * stores the common angle as a default.
 */
#include "SVMacTransitionAngleInspectorViews.h"

#include "HVMultiValueCircularSlider.h"
#include "HVMultiValueTextField.h"
#include "SVMacConstrainedAngleView.h"
#include "SVOptionsContext.h"

#include "controllers/SVTransitionObjectsController.h"
#include "slideshow/SVTransitionObject.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace {

constexpr double dialRadius = 20;
constexpr int fieldWidth = 60;

const QString angleKeyPath = QStringLiteral("angle");

} // namespace

SVMacTransitionAngleRowView::SVMacTransitionAngleRowView(SVTransitionType type, const QString &name,
                                                         const QString &undoName, int height, int offset,
                                                         QWidget *parent)
    : SVMacTransitionInspectorView(type, name, undoName, parent), m_height(height), m_offset(offset)
{
    setFixedHeight(height);
}

void SVMacTransitionAngleRowView::setLines(QWidget *labelLine, QWidget *control)
{
    m_labelLine = labelLine;
    m_control = control;
    // The control line is in front of the label line.
    m_labelLine->setParent(this);
    // Setting the parent also hands over ownership: the lines arrive without a parent and are
    // deleted with the row.
    m_control->setParent(this);
    // The label line spans the full width and so covers the control's area too; the widget in
    // front gets the mouse there.
    m_control->raise();
    // A control taller than the row is shown whole: the row grows to it, the lines staying centred.
    setFixedHeight(std::max(m_height, m_control->sizeHint().height()));
    // Setting a height the row already has brings no resize event, so the lines are placed here as
    // well.
    place();
}

void SVMacTransitionAngleRowView::resizeEvent(QResizeEvent *event)
{
    SVMacTransitionInspectorView::resizeEvent(event);
    place();
}

void SVMacTransitionAngleRowView::place()
{
    // A resize can arrive before setLines has supplied the widgets.
    if (!m_labelLine || !m_control)
        return;
    const int lineHeight = m_labelLine->sizeHint().height();
    m_labelLine->setGeometry(0, (height() - lineHeight) / 2 + m_offset, width(), lineHeight);
    const QSize dial = m_control->sizeHint();
    // The control keeps its own size whatever the row's width. In a row narrower than the control
    // x turns negative, so it is cut on both sides rather than squeezed.
    m_control->setGeometry((width() - dial.width()) / 2, (height() - dial.height()) / 2, dial.width(), dial.height());
}

SVMacTransitionContinuousAngleInspectorView::SVMacTransitionContinuousAngleInspectorView(
    std::shared_ptr<SVPropertyController<double>> propertyController, SVTransitionType type, int height, int offset,
    QWidget *parent)
    : SVMacTransitionContinuousAngleInspectorView(std::move(propertyController), type, height, offset,
                                                  QStringLiteral("angle"), &SVTransitionObject::setDefaultAngle, parent)
{
}

SVMacTransitionContinuousAngleInspectorView::SVMacTransitionContinuousAngleInspectorView(
    std::shared_ptr<SVPropertyController<double>> propertyController, SVTransitionType type, int height, int offset,
    const QString &name, std::function<void(double, SVTransitionType)> storeDefault, QWidget *parent)
    : SVMacTransitionAngleRowView(type, name, text("Transition Angle"), height, offset, parent)
{
    // Shared by the field and the dial, so an edit ended in either stores the default the same
    // way. It holds its own reference to the controller, because it runs long after the
    // constructor has returned.
    const auto ended = [propertyController, type, storeDefault] {
        storeCommonValueLater<double>(propertyController,
                                      [type, storeDefault](const double &angle) { storeDefault(angle, type); });
    };
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(text("Angle")));
    row->addStretch();
    m_field = new HVMultiValueTextField(liveBinding(propertyController), SVNumberFormatter::degrees(), {}, ended);
    m_field->setAlignment(Qt::AlignRight);
    m_field->setFixedWidth(fieldWidth);
    row->addWidget(m_field);
    m_dial = new HVMultiValueCircularSlider(liveBinding(propertyController), 0.0, 360.0, dialRadius, {}, ended);
    setLines(line, m_dial);
    // Without a controller the row is still built, but no change triggers a refresh.
    if (propertyController)
        observe(*propertyController);
}

void SVMacTransitionContinuousAngleInspectorView::refresh()
{
    m_field->refresh();
    m_dial->refresh();
}

// The small function drops the type to fit the one-argument setter into the signature the base row
// expects.
SVMacTransitionPageCurlAngleInspectorView::SVMacTransitionPageCurlAngleInspectorView(
    std::shared_ptr<SVPropertyController<double>> propertyController, SVTransitionType type, int height, int offset,
    QWidget *parent)
    : SVMacTransitionContinuousAngleInspectorView(
          std::move(propertyController), type, height, offset, QStringLiteral("pageCurlAngle"),
          [](double angle, SVTransitionType) { SVTransitionObject::setDefaultPageCurlAngle(angle); }, parent)
{
}

SVMacTransitionDiscreteAngleInspectorView::SVMacTransitionDiscreteAngleInspectorView(
    std::shared_ptr<SVPropertyController<double>> propertyController, SVTransitionType type, int height, int offset,
    std::weak_ptr<SVTransitionObjectsController> transitionObjectsController, QWidget *parent)
    : SVMacTransitionAngleRowView(type, QStringLiteral("discreteAngle"), text("Transition Direction"), height, offset,
                                  parent),
      m_selection(std::move(transitionObjectsController))
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(text("Direction")));
    row->addStretch();
    m_angle = new QLabel;
    row->addWidget(m_angle);
    // The angle goes through the selection itself; the property controller gives the common value to store.
    m_dial = new SVMacConstrainedAngleView(
        platform::Binding<double>([this] { return angle(); },
                                  [this](const double &value) {
                                      // Without a selection the write is dropped, and the refresh
                                      // that follows returns the text to what angle() reports.
                                      if (const auto transitions = selection())
                                          transitions->setValues<double>({value}, angleKeyPath);
                                      // The label holds a plain copy of the text, so it has to be
                                      // set again after each write.
                                      refresh();
                                  }),
        dialRadius, {}, [propertyController, type] {
            storeCommonValueLater<double>(
                propertyController, [type](const double &angle) { SVTransitionObject::setDefaultAngle(angle, type); });
        });
    setLines(line, m_dial);
    if (propertyController)
        observe(*propertyController);
    // Gives the label its first text. It comes last because refresh uses both m_angle and m_dial
    // without a check.
    refresh();
}

// Prefers the controller given at construction and falls back to the one of the options context,
// looked up anew on each call. Both are held weakly, so the result can be null and callers have to
// test it.
std::shared_ptr<SVTransitionObjectsController> SVMacTransitionDiscreteAngleInspectorView::selection() const
{
    if (auto held = m_selection.lock())
        return held;
    const auto context = SVOptionsContext::of(this);
    return context ? context->transitionObjectsController.lock() : nullptr;
}

double SVMacTransitionDiscreteAngleInspectorView::angle() const
{
    const auto transitions = selection();
    const std::vector<double> angles = transitions ? transitions->values<double>(angleKeyPath) : std::vector<double>{};
    // The 0.0 covers a missing controller as well as an empty list of values.
    return angles.empty() ? 0.0 : angles.front();
}

QString SVMacTransitionDiscreteAngleInspectorView::angleText(double angle)
{
    // Beyond ±2^63 (or not a number at all) there is no whole number to show.
    if (!std::isfinite(angle) || std::abs(angle) >= 9.2e18)
        return {};
    // The limit of 9.2e18 lies just under 2^63, about 9.223e18, so the cast cannot overflow. 89.9
    // gives 89, -45.7 gives -45, and -0.5 gives 0 without a minus sign.
    return QStringLiteral("%1\u00B0").arg(static_cast<qlonglong>(std::trunc(angle)));
}

void SVMacTransitionDiscreteAngleInspectorView::refresh()
{
    m_angle->setText(angleText(angle()));
    m_dial->update();
}
