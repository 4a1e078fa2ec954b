/*
 * Builds the labelled rows that edit envelope, point, colour and transform values. Each
 * constructor hands its base class the object to observe and a lambda that fills a layout, and its
 * own body only names the widget. The lambdas capture the value as a shared pointer, so it stays
 * alive for as long as the builder is held. Point rows are nested inside the envelope row and
 * observe their own points.
 */
#include "SVValueEditViews.h"

#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"
#include "optionsviews/SVColorPatchView.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/HVLabelView.h"

#include <QFrame>
#include <QVBoxLayout>

namespace {

QString caption(const char *key)
{
    // The application's default string table.
    return platform::localized(QString::fromLatin1(key), QStringLiteral("Localizable"), QString());
}

// The key serves twice: it selects the property to bind and becomes the field's object name. Names
// repeat between rows, for example "x" in a point row and in the transform row, so a lookup by
// name has to start from one row.
HVNumberField *numberField(const std::shared_ptr<SVModelObject> &object, const char *key)
{
    auto *field = new HVNumberField(sveditor::numberBinding(object, QString::fromLatin1(key)));
    field->setObjectName(QString::fromLatin1(key));
    return field;
}

// Wraps the single object in the list the base constructor takes; the typed pointer converts to
// the base class pointer here.
std::vector<std::shared_ptr<platform::Object>> observing(const std::shared_ptr<platform::Object> &object)
{
    return {object};
}

} // namespace

SVEnvelopeEditView::SVEnvelopeEditView(const std::shared_ptr<SVEnvelope> &value, const QString &label)
    : SVObservingView(observing(value), [value, label](QVBoxLayout *layout) {
          // Point rows go into a column of their own so that the one label stands beside all of
          // them. An envelope without points still gets its label, with an empty column.
          QWidget *points = sveditor::column();
          for (const std::shared_ptr<SVPoint> &point : value->points())
              sveditor::columnLayout(points)->addWidget(new SVPointEditView(point));
          layout->addWidget(new HVLabelView(label, points, Qt::AlignLeading));
      })
{
    setObjectName(QStringLiteral("SVEnvelopeEditView"));
}

SVPointEditView::SVPointEditView(const std::shared_ptr<SVPoint> &value, const QString &label)
    : SVObservingView(observing(value), [value, label](QVBoxLayout *layout) {
          layout->addWidget(new HVLabelView(
              label, hvInlineFields({{caption("x"), numberField(value, "x")}, {caption("y"), numberField(value, "y")}}),
              Qt::AlignLeading));
      })
{
    // Sibling point rows are told apart by the uuid of their point; the other rows here use a
    // fixed name.
    setObjectName(value->uuid());
}

SVColorEditView::SVColorEditView(const std::shared_ptr<SVColor> &value, const QString &label)
    : SVObservingView(observing(value), [value, label](QVBoxLayout *layout) {
          auto *frame = new QFrame;
          frame->setObjectName(QStringLiteral("patch"));
          frame->setFixedSize(19, 19);
          // The selector matches the frame by name, so the border is not inherited by the widgets
          // inside it.
          frame->setStyleSheet(QStringLiteral("QFrame#patch { border: 1px solid gray; }"));
          auto *frameLayout = new QVBoxLayout(frame);
          // One pixel on each side keeps the colour view from covering the border.
          frameLayout->setContentsMargins(1, 1, 1, 1);
          frameLayout->addWidget(new SVColorPatchView(value));
          layout->addWidget(new HVLabelView(label,
                                            hvInlineFields({{QString(), frame},
                                                            {caption("r"), numberField(value, "r")},
                                                            {caption("g"), numberField(value, "g")},
                                                            {caption("b"), numberField(value, "b")},
                                                            {caption("a"), numberField(value, "a")}}),
                                            Qt::AlignLeading));
      })
{
    setObjectName(QStringLiteral("SVColorEditView"));
}

SVTransformEditView::SVTransformEditView(const QString &label, const std::shared_ptr<SVTransform> &value)
    : SVObservingView(observing(value), [value, label](QVBoxLayout *layout) {
          auto *locked = new HVToggle(caption("locked"), sveditor::flagBinding(value, QStringLiteral("locked")));
          locked->setObjectName(QStringLiteral("locked"));
          layout->addWidget(new HVLabelView(label,
                                            hvInlineFields({{QString(), locked},
                                                            {caption("x"), numberField(value, "x")},
                                                            {caption("y"), numberField(value, "y")},
                                                            {caption("zoom"), numberField(value, "zoom")},
                                                            {caption("rotation"), numberField(value, "rotation")}}),
                                            Qt::AlignLeading));
      })
{
    setObjectName(QStringLiteral("SVTransformEditView"));
}
