/*
 * Builds the widgets that make up an object's editor, one row per property. A row pairs a key with
 * a function that makes its widget from a context, so a row table is written without an object and
 * applied to one later. When a row is made it reads the object, chooses the widget and binds it to
 * the property by key; edits then go back through the binding or through sveditor::write. Which
 * buttons are enabled and which child is shown is settled at that moment, so a change of either
 * shows when the row is made again. The button callbacks that write a property lock a weak pointer
 * first and write nothing once the object is gone. Rows for properties that no table names are
 * chosen from the property traits.
 */
#include "SVEditorRows.h"

#include "SVFileRefEditViews.h"
#include "SVMediaFileActions.h"
#include "SVValueEditViews.h"

#include "document/SVDocument.h"
#include "document/SVFileRef.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"
#include "text/SVAttributedString.h"

#include "platform/widgets/HVEditRows.h"
#include "platform/widgets/HVLabelView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

using Context = SVEditorContext;
using EditorOf = const SVClassEditor &(*)();

// Callers pass a null content when the property holds no value or has no row of its own, which
// leaves the label standing alone.
QWidget *labelled(const QString &label, QWidget *content)
{
    return hvEditRow(label, content);
}

// How a field writes the property: in the traits' unit where a style has it, a whole-number property as a
// whole number, and a percent as the fraction it stores.
HVNumberStyle styleOf(const platform::PropertyTraits *traits)
{
    // Without traits this is false and the result falls through to the plain real style. Units are
    // matched per number type: an integer in "px" becomes pixels and a real one realPixels, while
    // "s" and "pt" count for reals only, so an integer in "s" is shown as a plain integer.
    const bool whole = traits && traits->valueType == platform::PropertyValueType::integer;
    if (traits && traits->unit == QLatin1String("px"))
        return whole ? HVNumberStyle::pixels : HVNumberStyle::realPixels;
    if (traits && !whole && traits->unit == QLatin1String("s"))
        return HVNumberStyle::seconds;
    if (traits && !whole && traits->unit == QLatin1String("pt"))
        return HVNumberStyle::points;
    return whole ? HVNumberStyle::integer : HVNumberStyle::real;
}

// The text of a text or attributed-text value; none for an empty value.
std::optional<QString> optionalTextOf(const QVariant &value, bool rich)
{
    // Both an invalid and a null variant mean that the property has no text, which the optional
    // text row has to tell apart from a text that is there.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // Only the characters of an attributed text are returned, since the field edits plain text.
    if (rich)
        return value.value<SVAttributedString>().string();
    return value.toString();
}

// The counterpart of optionalTextOf for writing: the attributed value is built anew from the
// characters alone.
QVariant textValue(const QString &text, bool rich)
{
    return rich ? QVariant::fromValue(SVAttributedString(text)) : QVariant(text);
}

} // namespace

namespace svrows {

// A number field bounded by the property's traits, in their style unless the row names another.
HVNumberField *boundField(const Context &context, const QString &key, std::optional<HVNumberStyle> style)
{
    // The lookup needs the object, so it happens when the row is made and not when the table is
    // written. A property without traits gets an unbounded field in the real style.
    const platform::PropertyTraits *traits = platform::PropertyTable::traits(*context.object, key);
    auto *field = new HVNumberField(sveditor::numberBinding(context.object, key), style.value_or(styleOf(traits)));
    field->setObjectName(key);
    // The bounds come from the traits even when the row names its own style, so a style given here
    // must show the value in the same scale as the limits.
    if (traits)
        field->setBounds(traits->minimum, traits->maximum);
    return field;
}

// A list group whose header holds the disclosure button and the given buttons.
SVEditorRow listGroup(const QString &key, const QString &flag,
                      std::function<std::vector<HVSymbolButton *>(const Context &)> buttons,
                      std::function<void(const Context &, QVBoxLayout *)> body)
{
    // A list group may come without buttons: an empty function gives an empty header list and is
    // not called.
    return {key, [key, flag, buttons, body](const Context &context) -> QWidget * {
                // The body closure belongs to the group and can outlive this call, so it takes its
                // own copy of the context instead of the reference.
                const Context copy = context;
                return new HVDisclosureGroup(
                    key, context.state->expandedBinding(context.object->uuid(), flag),
                    [copy, body](QVBoxLayout *layout) { body(copy, layout); },
                    buttons ? buttons(context) : std::vector<HVSymbolButton *>());
            }};
}

SVEditorRow identity()
{
    // The uuid is shown through identityRow and gets no binding here.
    return {QStringLiteral("uuid"), [](const Context &context) { return sveditor::identityRow(*context.object); }};
}

SVEditorRow toggle(const QString &key)
{
    return {key, [key](const Context &context) -> QWidget * {
                // The toggle's own title stays empty because the row already shows the key as its
                // label.
                auto *toggle = new HVToggle(QString(), sveditor::flagBinding(context.object, key));
                toggle->setObjectName(key);
                return labelled(key, toggle);
            }};
}

SVEditorRow number(const QString &key, std::optional<HVNumberStyle> style)
{
    // An absent style is passed on as it is and makes boundField derive one from the traits, so a
    // row names a style only to override that.
    return {key, [key, style](const Context &context) -> QWidget * {
                return labelled(key, boundField(context, key, style));
            }};
}

SVEditorRow text(const QString &key)
{
    return {key, [key](const Context &context) -> QWidget * {
                auto *field = new HVTextField(sveditor::textBinding(context.object, key));
                field->setObjectName(key);
                return labelled(key, field);
            }};
}

SVEditorRow enumeration(const QString &key, std::optional<std::vector<std::pair<qint64, QString>>> choices)
{
    return {key, [key, choices](const Context &context) -> QWidget * {
                // Choices given by the row win over the options in the traits. With neither, the
                // list stays empty and the view has nothing to offer.
                std::vector<std::pair<qint64, QString>> items;
                if (choices)
                    items = *choices;
                else if (const platform::PropertyTraits *traits = platform::PropertyTable::traits(*context.object, key))
                    items = traits->options;
                auto *view = new HVIntEnumView(sveditor::numberBinding(context.object, key), items);
                view->setObjectName(key);
                return labelled(key, view);
            }};
}

SVEditorRow menuEnumeration(const QString &key, std::function<HVMenuItemSpecs()> items)
{
    return {key, [key, items](const Context &context) -> QWidget * {
                // The items function is called each time the row is made, so the menu can depend
                // on the state at that time. It must be set, as calling an empty std::function
                // throws.
                auto *view = new HVIntEnumView(sveditor::numberBinding(context.object, key), items());
                view->setObjectName(key);
                return labelled(key, view);
            }};
}

SVEditorRow size(const QString &key)
{
    return {key, [key](const Context &context) -> QWidget * {
                auto *field = new HVSizeField(sveditor::sizeBinding(context.object, key), HVNumberStyle::points);
                field->setObjectName(key);
                return labelled(key, field);
            }};
}

// The value row of the child object a property holds, or the bare label while it holds none.
template <class Value, class Row> SVEditorRow valueRow(const QString &key, Row row)
{
    // The child is looked up once, when the row is made, and its view is built on that very child.
    // The row function runs only for a child of class Value; a null child, or one of another
    // class, takes the label branch.
    return {key, [key, row](const Context &context) -> QWidget * {
                const auto value = sveditor::childAs<Value>(*context.object, key);
                return value ? row(value, key) : labelled(key, nullptr);
            }};
}

SVEditorRow color(const QString &key)
{
    return valueRow<SVColor>(key,
                             [](const auto &value, const QString &label) { return new SVColorEditView(value, label); });
}

SVEditorRow point(const QString &key)
{
    return valueRow<SVPoint>(key,
                             [](const auto &value, const QString &label) { return new SVPointEditView(value, label); });
}

SVEditorRow transform(const QString &key)
{
    // This view takes the label before the value, the other way round from the color, point and
    // envelope views.
    return valueRow<SVTransform>(
        key, [](const auto &value, const QString &label) { return new SVTransformEditView(label, value); });
}

SVEditorRow envelope(const QString &key)
{
    return valueRow<SVEnvelope>(
        key, [](const auto &value, const QString &label) { return new SVEnvelopeEditView(value, label); });
}

// The row has three states. With a text: a field, minus enabled. Without one but held open: an
// empty field, minus enabled. Without one and not held open: no field, plus enabled. The held-open
// flag lives in the editor state under the owner's uuid and the key, because the widget itself is
// replaced on a rebuild.
SVEditorRow optionalText(const QString &key, bool rich)
{
    return {key, [key, rich](const Context &context) -> QWidget * {
                // The callbacks live in widgets, so they hold the object weakly and do not keep a
                // removed object alive.
                const std::weak_ptr<SVModelObject> weak = context.object;
                const std::shared_ptr<SVEditorState> state = context.state;
                // A QPointer turns null when the view is destroyed, which the callbacks check
                // before they ask for a rebuild.
                const QPointer<SVObservingView> view = context.view;
                const QString owner = context.object->uuid();
                const std::optional<QString> value = optionalTextOf(sveditor::read(*context.object, key), rich);
                const bool held = !value && state->isHeldOpen(owner, key);
                // The flag only stands in for a missing text. Once there is one it is dropped, so
                // if the text is later removed elsewhere the row closes instead of staying open
                // with an empty field.
                if (value)
                    state->setHeldOpen(owner, key, false);
                const auto buttons = plusMinusButtons(
                    !value && !held,
                    [state, owner, key, view] {
                        // The model keeps an empty text as none: the field stays open, empty, until text is typed.
                        state->setHeldOpen(owner, key, true);
                        if (view)
                            view->requestRebuild();
                    },
                    value || held,
                    [weak, state, owner, key, view] {
                        // The flag goes first, so that a row made again because of the write
                        // already finds it cleared and closes.
                        state->setHeldOpen(owner, key, false);
                        if (const auto live = weak.lock())
                            sveditor::write(*live, key, QVariant());
                        // A row that was only held open has no stored text, so clearing the
                        // property may change nothing in the model; the rebuild is asked for
                        // explicitly to take the empty field away.
                        if (view)
                            view->requestRebuild();
                    });
                QWidget *content = nullptr;
                if (value || held) {
                    // The binding reads the model each time it is asked and keeps no copy of the
                    // text. A missing text and a vanished object both read as an empty string.
                    auto *field = new HVTextField(platform::Binding<QString>(
                        [weak, key, rich] {
                            const auto live = weak.lock();
                            return live ? optionalTextOf(sveditor::read(*live, key), rich).value_or(QString())
                                        : QString();
                        },
                        [weak, key, rich](const QString &text) {
                            if (const auto live = weak.lock())
                                sveditor::write(*live, key, textValue(text, rich));
                        }));
                    field->setObjectName(key);
                    content = field;
                }
                auto *row = hvButtonRow(key, buttons, content);
                // Keeps the row from shrinking below 20 while it shows no field.
                row->setMinimumHeight(20);
                return row;
            }};
}

SVEditorRow optionalColor(const QString &key)
{
    // No held-open state is needed here: plus stores a real color at once, made from 0, 0, 0 and
    // 1, so presence in the model alone decides between plus and minus.
    return {key, [key](const Context &context) -> QWidget * {
                const std::weak_ptr<SVModelObject> weak = context.object;
                const auto value = sveditor::childAs<SVColor>(*context.object, key);
                const auto buttons = plusMinusButtons(
                    !value,
                    [weak, key] {
                        if (const auto live = weak.lock())
                            sveditor::write(*live, key,
                                            sveditor::objectValue(SVModelObject::make<SVColor>(0.0, 0.0, 0.0, 1.0)));
                    },
                    bool(value),
                    [weak, key] {
                        if (const auto live = weak.lock())
                            sveditor::write(*live, key, QVariant());
                    });
                // The view gets no label, because the button row already carries the key.
                return hvButtonRow(key, buttons, value ? new SVColorEditView(value) : nullptr);
            }};
}

namespace {

// A list of texts with plus (an empty entry appended) and minus (the last dropped), as one list write each;
// the entries as fields that write their entry back, or as plain texts of one line.
SVEditorRow textsRow(const QString &key, bool editable)
{
    return {key, [key, editable](const Context &context) -> QWidget * {
                const std::weak_ptr<SVModelObject> weak = context.object;
                const QStringList list = sveditor::read(*context.object, key).toStringList();
                // Each edit reads the list afresh, changes that copy and writes it back whole, so
                // it builds on the current entries and not on those seen when the row was made.
                // From {a, b, c}, plus writes {a, b, c, ""}, minus writes {a, b}, and typing x in
                // the second field writes {a, x, c}.
                const auto change = [weak, key](const std::function<void(QStringList &)> &edit) {
                    if (const auto live = weak.lock()) {
                        QStringList current = sveditor::read(*live, key).toStringList();
                        edit(current);
                        sveditor::write(*live, key, current);
                    }
                };
                // Plus is enabled at any length, while minus depends on the list as it was when
                // the row was made.
                const auto buttons = plusMinusButtons(
                    true, [change] { change([](QStringList &l) { l.append(QString()); }); }, !list.isEmpty(),
                    [change] {
                        change([](QStringList &l) {
                            // The list may have been emptied since the button was enabled, and
                            // removeLast must not be called on an empty list.
                            if (!l.isEmpty())
                                l.removeLast();
                        });
                    });
                std::vector<std::pair<QString, QWidget *>> entries;
                // The fields are tied to positions, not to entries: after a removal in the middle,
                // the field at index 1 shows whatever entry is at 1 by then.
                for (qsizetype index = 0; index < list.size(); ++index) {
                    if (!editable) {
                        auto *text = new QLabel;
                        // Without this QLabel would guess the format, and an entry that looks like
                        // markup would be rendered instead of shown as it is written.
                        text->setTextFormat(Qt::PlainText);
                        // Shortened in the middle to 160 pixels in the label's font, so the start
                        // and the end of a long entry both stay readable.
                        text->setText(text->fontMetrics().elidedText(list[index], Qt::ElideMiddle, 160));
                        entries.emplace_back(QString(), text);
                        continue;
                    }
                    // A field can outlast its entry when the list gets shorter. Reading past the
                    // end then gives an empty string through value(index), and writing leaves the
                    // list as it is because of the size check.
                    auto *field = new HVTextField(platform::Binding<QString>(
                        [weak, key, index] {
                            const auto live = weak.lock();
                            return live ? sveditor::read(*live, key).toStringList().value(index) : QString();
                        },
                        [change, index](const QString &text) {
                            change([index, &text](QStringList &l) {
                                if (index < l.size())
                                    l[index] = text;
                            });
                        }));
                    entries.emplace_back(QString(), field);
                }
                return hvButtonRow(key, buttons, hvInlineFields(entries));
            }};
}

} // namespace

SVEditorRow texts(const QString &key)
{
    return textsRow(key, true);
}

SVEditorRow fileReference(const QString &key, SVFileRefButtons buttons)
{
    return {key, [key, buttons](const Context &context) -> QWidget * {
                const std::weak_ptr<SVModelObject> weak = context.object;
                // One reader serves both the first display and the later export. A getter given by
                // the row replaces the lookup by key, and a child that is not an SVFileRef counts
                // as no reference.
                const auto read = [key, get = buttons.get](const SVModelObject &owner) {
                    return std::dynamic_pointer_cast<SVFileRef>(get ? get(owner)
                                                                    : sveditor::childAs<SVModelObject>(owner, key));
                };
                const std::shared_ptr<SVFileRef> ref = read(*context.object);
                std::vector<HVSymbolButton *> row;
                using Plus = SVFileRefButtons::Plus;
                // With none there is no plus button at all. With whileAbsent it is shown but
                // disabled as long as a reference exists, and in either mode it needs an add
                // function to be enabled.
                if (buttons.plus != Plus::none) {
                    const bool enabled = buttons.plus == Plus::always || (buttons.plus == Plus::whileAbsent && !ref);
                    row.push_back(new HVSymbolButton(QStringLiteral("plus.circle"), enabled && buttons.add,
                                                     [weak, add = buttons.add, view = context.view] {
                                                         if (const auto live = weak.lock(); live && add)
                                                             add(live, view ? view->window() : nullptr);
                                                     }));
                }
                if (buttons.clears) {
                    row.push_back(new HVSymbolButton(QStringLiteral("minus.circle"), bool(ref),
                                                     [weak, key, clear = buttons.clear] {
                                                         const auto live = weak.lock();
                                                         if (!live)
                                                             return;
                                                         // A custom clear can make several changes, so it
                                                         // runs inside asOneStep under this key; the default
                                                         // is a single write that empties the property.
                                                         if (clear)
                                                             sveditor::asOneStep(*live, key, [&] { clear(*live); });
                                                         else
                                                             sveditor::write(*live, key, QVariant());
                                                     }));
                }
                if (!buttons.exportTitle.isEmpty()) {
                    // Export needs a reference with a URL whose file exists, checked when the row
                    // is made.
                    row.push_back(new HVSymbolButton(
                        QStringLiteral("square.and.arrow.up"), ref && ref->url() && ref->exists(),
                        [weak, read, title = buttons.exportTitle, view = context.view] {
                            const auto live = weak.lock();
                            // Read again at the click, so the export takes the reference the
                            // object holds now and not the one the row was made with.
                            const std::shared_ptr<SVFileRef> current = live ? read(*live) : nullptr;
                            if (!current)
                                return;
                            sveditors::exportShowingFailure(*current, title, view ? view->window() : nullptr);
                        }));
                }
                return hvButtonRow(key, row, ref ? svfilerefs::fileRefRow(*ref) : nullptr);
            }};
}

SVEditorRow textList(const QString &key)
{
    return textsRow(key, false);
}

std::vector<HVSymbolButton *> plusMinusButtons(bool plusEnabled, std::function<void()> plus, bool minusEnabled,
                                               std::function<void()> minus)
{
    // The order is fixed, plus before minus, and a button that does not apply is disabled rather
    // than left out. The buttons have no parent yet; the row or group they are handed to has to
    // take them.
    return {new HVSymbolButton(QStringLiteral("plus.circle"), plusEnabled, std::move(plus)),
            new HVSymbolButton(QStringLiteral("minus.circle"), minusEnabled, std::move(minus))};
}

// The buttons of an envelope's points: plus appends (0, 0), minus removes the last point.
std::vector<HVSymbolButton *> pointButtons(const std::shared_ptr<SVEnvelope> &envelope,
                                           const std::shared_ptr<SVDocument> &document, const QString &name)
{
    // Held weakly so that the buttons do not keep the document alive.
    const std::weak_ptr<SVDocument> owner = document;
    return listButtons<SVEnvelope>(envelope, name,
                                   {[](const SVEnvelope &live) { return live.countOfPoints(); },
                                    [owner](SVEnvelope &live, qsizetype at) {
                                        auto point = SVModelObject::make<SVPoint>(0.0, 0.0);
                                        // The point is given its document before it is inserted,
                                        // so that it already belongs to one when it becomes part
                                        // of the envelope.
                                        point->setDocument(owner.lock());
                                        live.insertObjectInPoints(point, at);
                                    },
                                    [](SVEnvelope &live, qsizetype at) { live.removeObjectFromPointsAtIndex(at); }});
}

SVEditorRow envelopeWithPoints(const QString &key)
{
    return {key, [key](const Context &context) -> QWidget * {
                const auto value = sveditor::childAs<SVEnvelope>(*context.object, key);
                return hvButtonRow(key, pointButtons(value, context.object->document(), key),
                                   value ? new SVEnvelopeEditView(value) : nullptr);
            }};
}

SVEditorRow childGroup(const QString &key, const QString &flag, EditorOf editor)
{
    // The editor is kept as a function and called only when the body is built. Class editors can
    // therefore refer to each other, or to themselves, without being called while their static
    // tables are still being set up.
    return {key, [key, flag, editor](const Context &context) -> QWidget * {
                const auto child = sveditor::childAs<SVModelObject>(*context.object, key);
                const std::shared_ptr<SVEditorState> state = context.state;
                // The open state is stored under the owner's uuid and the flag, not under the
                // child's, so it carries over when the child is replaced. Two groups of one owner
                // need different flags to open separately.
                return new HVDisclosureGroup(key, state->expandedBinding(context.object->uuid(), flag),
                                             [child, editor, state](QVBoxLayout *layout) {
                                                 // Without a child the group is still there, with an
                                                 // empty body.
                                                 if (child)
                                                     layout->addWidget(new SVObjectEditView(child, editor(), state));
                                             });
            }};
}

SVEditorRow optionalChildGroup(const QString &key, const QString &flag, EditorOf editor,
                               std::function<std::shared_ptr<SVModelObject>(SVModelObject &owner)> make)
{
    return {key, [key, flag, editor, make](const Context &context) -> QWidget * {
                const std::weak_ptr<SVModelObject> weak = context.object;
                const auto child = sveditor::childAs<SVModelObject>(*context.object, key);
                const std::shared_ptr<SVEditorState> state = context.state;
                // Exactly one of the two buttons is enabled. Plus lets make build the child from
                // the live owner and stores the result under the key; minus empties the property.
                const auto buttons = plusMinusButtons(
                    !child,
                    [weak, key, make] {
                        if (const auto live = weak.lock())
                            sveditor::write(*live, key, sveditor::objectValue(make(*live)));
                    },
                    bool(child),
                    [weak, key] {
                        if (const auto live = weak.lock())
                            sveditor::write(*live, key, QVariant());
                    });
                return new HVDisclosureGroup(
                    key, state->expandedBinding(context.object->uuid(), flag),
                    [child, editor, state](QVBoxLayout *layout) {
                        if (child)
                            layout->addWidget(new SVObjectEditView(child, editor(), state));
                    },
                    buttons);
            }};
}

// Gives no row when the property has no traits, when its type is not handled below, or when it is
// an object property without a child of a known class. Callers decide what to show then.
std::optional<SVEditorRow> rowOfTraits(const SVModelObject &object, const QString &key)
{
    const platform::PropertyTraits *traits = platform::PropertyTable::traits(object, key);
    switch (traits ? traits->valueType : platform::PropertyValueType::none) {
    case platform::PropertyValueType::boolean:
        return toggle(key);
    case platform::PropertyValueType::integer:
        // An integer with named options becomes a choice among them, one without becomes a number
        // field.
        return traits->options.empty() ? number(key) : enumeration(key);
    case platform::PropertyValueType::real:
        return number(key);
    case platform::PropertyValueType::text:
        return text(key);
    case platform::PropertyValueType::texts:
        return texts(key);
    case platform::PropertyValueType::size:
        return size(key);
    // The traits only say that the value is an object, so the kind of row follows from the class
    // of the child held now. An empty color property therefore gets no row here, whereas
    // color(key) would show its label.
    case platform::PropertyValueType::object:
        if (sveditor::childAs<SVColor>(object, key))
            return color(key);
        if (sveditor::childAs<SVEnvelope>(object, key))
            return envelope(key);
        if (sveditor::childAs<SVTransform>(object, key))
            return transform(key);
        if (sveditor::childAs<SVPoint>(object, key))
            return point(key);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

SVEditorRow property(const QString &key)
{
    // The choice waits until the row is made, since the traits and the child can only be read from
    // an object. Where rowOfTraits finds nothing, the label still shows that the property exists.
    return {key, [key](const Context &context) -> QWidget * {
                const std::optional<SVEditorRow> row = rowOfTraits(*context.object, key);
                return row ? row->make(context) : labelled(key, nullptr);
            }};
}

std::vector<SVEditorRow> rowsOf(std::initializer_list<Row> entries)
{
    std::vector<SVEditorRow> rows;
    // The elements of an initializer list are const, so the rows are copied out of their wrappers.
    for (const Row &entry : entries)
        rows.push_back(entry.row);
    return rows;
}

// Keeps the order of the parts and of the rows in them and drops no duplicates: {a, b} and {b, c}
// give a, b, b, c.
std::vector<SVEditorRow> joined(std::initializer_list<std::vector<SVEditorRow>> parts)
{
    std::vector<SVEditorRow> rows;
    for (const auto &part : parts)
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

} // namespace svrows

namespace sveditors {

using namespace svrows;

const SVClassEditor &generic()
{
    // Built on the first call and shared from then on, so the returned reference stays valid. This
    // works for objects of different classes because the last row looks up the properties of its
    // object only when it is made.
    static const SVClassEditor editor{
        QStringLiteral("SVModelObject"),
        {
            identity(),
            toggle(QStringLiteral("locked")),
            {QString(),
             [](const Context &context) -> QWidget * {
                 QWidget *rows = sveditor::column();
                 for (const auto &property : context.object->propertyTable().properties()) {
                     const QString &key = property->key();
                     const platform::PropertyTraits &traits = property->traits();
                     // uuid and locked already have rows above and would appear twice; version is
                     // left out along with the read-only and hidden properties.
                     if (property->isReadOnly() || traits.hidden || key == QLatin1String("uuid") ||
                         key == QLatin1String("locked") || key == QLatin1String("version"))
                         continue;
                     // A property without a fitting row is skipped here without a label, unlike in
                     // property(key).
                     if (const std::optional<SVEditorRow> row = rowOfTraits(*context.object, key))
                         sveditor::columnLayout(rows)->addWidget(row->make(context));
                 }
                 return rows;
             }},
        },
        {},
    };
    return editor;
}

} // namespace sveditors
