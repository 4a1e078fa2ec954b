/*
 * Joins two number fields into one point: a change in either reads both and reports the whole
 * point, as a scrub step while a press lasts and as a finished edit otherwise. Both fields share
 * the one scrub state of the base class. Values shown from outside go in through setStoredValue()
 * and showEmpty(), which block the signal that would report them back as edits.
 */
#include "SVPointEditor.h"

#include "SVNumberField.h"

#include <QPointF>

namespace {

// The coordinates carry the point's traits as numbers.
platform::PropertyTraits coordinateTraits(platform::PropertyTraits traits)
{
    traits.valueType = platform::PropertyValueType::real;
    return traits;
}

} // namespace

SVPointEditor::SVPointEditor(platform::PropertyTraits traits, QWidget *parent)
    : SVPropertyEditor(std::move(traits), parent), m_x(new SVNumberField(coordinateTraits(this->traits()), this)),
      m_y(new SVNumberField(coordinateTraits(this->traits()), this))
{
    addControl(m_x);
    addControl(m_y);
    connectField(m_x);
    connectField(m_y);
}

void SVPointEditor::connectField(SVNumberField *field)
{
    scrubOnPress(field);
    connect(field, &QDoubleSpinBox::valueChanged, this, [this] {
        // Of several points, a point is written once both coordinates are given: one alone would move
        // every point to a coordinate nobody chose.
        if (m_x->isEmptyShown() || m_y->isEmptyShown())
            return;
        // The field calls its pressed handler before the spin box handles the mouse, so the first
        // step of a held arrow already finds the scrub open.
        if (isScrubbing())
            reportScrub(point());
        else
            reportEdit(point());
    });
}

QVariant SVPointEditor::point() const
{
    return QPointF(m_x->storedValue(), m_y->storedValue());
}

QVariant SVPointEditor::value() const
{
    // One empty field makes the whole value empty, since the other coordinate alone is no point.
    return m_x->isEmptyShown() || m_y->isEmptyShown() ? QVariant() : point();
}

void SVPointEditor::setControlName(const QString &name)
{
    m_x->setObjectName(name + QStringLiteral(".x"));
    m_y->setObjectName(name + QStringLiteral(".y"));
}

void SVPointEditor::display(const QVariant &value)
{
    if (value.isValid() && value.canConvert<QPointF>()) {
        const QPointF point = value.toPointF();
        m_x->setStoredValue(point.x());
        m_y->setStoredValue(point.y());
        return;
    }
    const QString placeholder = showsMultipleValues() ? multipleValuesPlaceholder() : QString();
    m_x->showEmpty(placeholder);
    m_y->showEmpty(placeholder);
}
