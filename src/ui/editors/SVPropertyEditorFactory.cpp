/*
 * Chooses a kind of editor from a property's traits, then makes the widget for that kind. The
 * choice stands apart from the making so that a caller can ask whether a property has an editor
 * without creating one, as SVFormBuilder does before it builds a form.
 */
#include "SVPropertyEditorFactory.h"

#include "SVCheckBoxEditor.h"
#include "SVColorWellEditor.h"
#include "SVNumberEditor.h"
#include "SVOptionMenuEditor.h"
#include "SVPointEditor.h"

namespace {

using Kind = SVPropertyEditorFactory::Kind;
using platform::PropertyValueType;

const QString degrees = QStringLiteral("°");
const QString seconds = QStringLiteral("s");

} // namespace

std::optional<Kind> SVPropertyEditorFactory::kindFor(const platform::PropertyTraits &traits)
{
    if (traits.hidden)
        return std::nullopt;
    switch (traits.valueType) {
    case PropertyValueType::boolean:
        return Kind::checkBox;
    // Options win over the percent flag and the unit; an integer without options is treated like a
    // real number.
    case PropertyValueType::integer:
        if (!traits.options.empty())
            return Kind::optionMenu;
        [[fallthrough]];
    case PropertyValueType::real:
        if (traits.percent)
            return Kind::percent;
        // Units are compared as exact text, so any other unit ends as a plain number with that
        // unit.
        if (traits.unit == degrees)
            return Kind::angle;
        if (traits.unit == seconds)
            return Kind::time;
        return Kind::number;
    case PropertyValueType::color:
        return Kind::colorWell;
    case PropertyValueType::point:
        return Kind::point;
    default:
        return std::nullopt;
    }
}

SVPropertyEditor *SVPropertyEditorFactory::makeEditor(const platform::PropertyTraits &traits, QWidget *parent)
{
    const std::optional<Kind> kind = kindFor(traits);
    if (!kind)
        return nullptr;
    switch (*kind) {
    // The four numeric kinds share one editor class, which gets its differences from the traits.
    case Kind::number:
    case Kind::percent:
    case Kind::angle:
    case Kind::time:
        return new SVNumberEditor(traits, parent);
    case Kind::checkBox:
        return new SVCheckBoxEditor(traits, parent);
    case Kind::optionMenu:
        return new SVOptionMenuEditor(traits, parent);
    case Kind::colorWell:
        return new SVColorWellEditor(traits, parent);
    case Kind::point:
        return new SVPointEditor(traits, parent);
    }
    return nullptr;
}
