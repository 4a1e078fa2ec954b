/*
 * Describes the editors of the model classes as tables of rows and carries out what their buttons
 * do. A row function returns a recipe; the widget is made when an SVObjectEditView runs its table
 * for a live object, and child objects get disclosure groups with editors of their own. Fields and
 * buttons hold the object weakly and write through sveditor::write, or through the object's list
 * methods inside asOneStep, after which the observing view builds the rows again. Open groups and
 * held-open fields live in the shared SVEditorState under the object's uuid, so they survive such
 * a rebuild. Media files take a longer path: panel, kind check, import into the document, then the
 * writes.
 */
#include "SVObjectEditViews.h"

#include "SVUndoManager.h"

#include "SVFileRefEditViews.h"
#include "SVMacDocumentEditView.h"
#include "SVValueEditViews.h"

#include "document/SVAbsoluteFileRef.h"
#include "document/SVCacheFileRef.h"
#include "document/SVDocument.h"
#include "document/SVFileRef.h"
#include "document/SVMediaFileRef.h"
#include "document/SVTypeIdentifier.h"
#include "import/SVDraggedFile.h"
#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "layers/SVVideoObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVAudioMarker.h"
#include "model/SVColor.h"
#include "model/SVCustomGuide.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "model/SVTransform.h"
#include "optionsviews/SVMacTransitionTypeInspectorView.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "slideshow/SVTransitionType.h"
#include "text/SVAttributedString.h"

#include "platform/foundation/Localization.h"
#include "platform/media/AudioMetadataReader.h"
#include "platform/media/ImageMetadataReader.h"
#include "platform/widgets/HVEditRows.h"
#include "platform/widgets/HVLabelView.h"
#include "platform/widgets/HVOpenPanel.h"

#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using Context = SVEditorContext;
using EditorOf = const SVClassEditor &(*)();

// The content may be null: valueRow passes null for a property that holds no child, and the row is
// then a label alone.
QWidget *labelled(const QString &label, QWidget *content)
{
    return hvEditRow(label, content);
}

// A number field bounded by the property's traits.
HVNumberField *boundField(const Context &context, const QString &key, HVNumberStyle style)
{
    // The key serves twice, as the property the binding reads and writes and as the widget's
    // object name, by which the field can be found among its siblings.
    auto *field = new HVNumberField(sveditor::numberBinding(context.object, key), style);
    field->setObjectName(key);
    // A key without an entry in the object's property table leaves the field with the bounds it
    // was made with.
    if (const platform::PropertyTraits *traits = platform::PropertyTable::traits(*context.object, key))
        field->setBounds(traits->minimum, traits->maximum);
    return field;
}

HVNumberStyle styleOf(const Context &context, const QString &key, HVNumberStyle style)
{
    // A whole-number property is written as one whatever the row's style.
    const platform::PropertyTraits *traits = platform::PropertyTable::traits(*context.object, key);
    // Changes the plain real style only. A property of integer type asked for as real comes out as
    // integer, while one asked for as pixels or seconds keeps that style, and so does any key
    // without traits.
    if (traits && traits->valueType == platform::PropertyValueType::integer && style == HVNumberStyle::real)
        return HVNumberStyle::integer;
    return style;
}

// The text of a text or attributed-text value; none for an empty value.
std::optional<QString> optionalTextOf(const QVariant &value, bool rich)
{
    // An invalid or null variant is answered as no text at all, which is what lets optionalText
    // choose between showing a field and offering the plus button.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (rich)
        return value.value<SVAttributedString>().string();
    return value.toString();
}

// The way back from optionalTextOf. A rich value is built from the characters alone, so typing in
// such a field stores a new attributed string and does not carry over the attributes of the former
// one.
QVariant textValue(const QString &text, bool rich)
{
    return rich ? QVariant::fromValue(SVAttributedString(text)) : QVariant(text);
}

// Saves a copy of the referenced file where the user chooses; a copy that fails says why in a message.
void exportShowingFailure(const SVFileRef &ref, const QString &title, QWidget *window)
{
    const QString failure = svfilerefs::exportFile(ref, title, QStringLiteral("Export"), window);
    // An empty message covers both a finished copy and a cancelled panel, so neither of them
    // brings up a box.
    if (failure.isEmpty())
        return;
    auto *box = new QMessageBox(QMessageBox::Warning, title, failure, QMessageBox::Ok, window);
    // open() returns at once and leaves the box on screen, so it cannot be a local object; this
    // attribute deletes it when the user closes it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// An element group of a list: one group per element, keyed by the element's identity.
void addElementGroups(QVBoxLayout *layout, const std::vector<std::shared_ptr<SVModelObject>> &elements,
                      const std::function<QString(const SVModelObject &)> &title, EditorOf editor,
                      const std::shared_ptr<SVEditorState> &state)
{
    // Null elements are skipped, since the title function is handed a reference. The editor comes
    // as a function and not as a table, so a class's table is built when an element first needs it
    // and not when the table that mentions it is set up.
    for (const auto &element : elements) {
        if (element)
            layout->addWidget(sveditors::objectGroup(title(*element), element, editor(), state));
    }
}

// Copies a list of derived pointers into one of base pointers, because vectors of the two do not
// convert into each other. The copies share ownership with the model's list, so the elements stay
// alive while the result is in use.
template <class T>
std::vector<std::shared_ptr<SVModelObject>> asModelObjects(const std::vector<std::shared_ptr<T>> &list)
{
    return {list.begin(), list.end()};
}

// A list group whose header holds the disclosure button and the given buttons.
SVEditorRow listGroup(const QString &key, const QString &flag,
                      std::function<std::vector<HVSymbolButton *>(const Context &)> buttons,
                      std::function<void(const Context &, QVBoxLayout *)> body)
{
    return {key, [key, flag, buttons, body](const Context &context) -> QWidget * {
                // The context arrives by reference and need not outlast this call, while the body
                // maker can run later, so it gets a copy that holds the object and the state.
                const Context copy = context;
                // The key is also the group's title. Without a button function the header gets an
                // empty list, as calling an empty std::function would throw. The buttons are made
                // anew with the row, so their enabled state is that of the moment the row was
                // built.
                return new HVDisclosureGroup(
                    key, context.state->expandedBinding(context.object->uuid(), flag),
                    [copy, body](QVBoxLayout *layout) { body(copy, layout); },
                    buttons ? buttons(context) : std::vector<HVSymbolButton *>());
            }};
}

// The position of a guide of the list: a field made for a guide that has left the list since (removed before
// the editor made itself anew) takes no input, so that undoing the removal brings the guide back as it was.
platform::Binding<double> guideBinding(const std::weak_ptr<SVSettings> &settings,
                                       const std::shared_ptr<SVCustomGuide> &guide, bool horizontal)
{
    // The guide's ordinary value binding does the reading and the writing; the binding returned
    // below puts a membership test in front of each write.
    const platform::Binding<double> value = sveditor::numberBinding(guide, QStringLiteral("value"));
    const std::weak_ptr<SVCustomGuide> weakGuide = guide;
    return platform::Binding<double>([value] { return value.value(); },
                                     [settings, weakGuide, horizontal, value](const double &position) {
                                         // Suppose a guide at 40 is removed while its field still
                                         // holds a typed 55. When the field hands in the 55, the
                                         // guide is no longer in the list and the value is
                                         // dropped, so undoing the removal shows 40 again. A
                                         // settings object or a guide that is gone altogether ends
                                         // the write as well.
                                         const auto live = settings.lock();
                                         const auto kept = weakGuide.lock();
                                         if (!live || !kept)
                                             return;
                                         const auto &list =
                                             horizontal ? live->customHorizontalGuides() : live->customVerticalGuides();
                                         // Found by pointer identity and not by position, because
                                         // removing a guide shifts the places of those after it.
                                         if (std::find(list.begin(), list.end(), kept) != list.end())
                                             value.setValue(position);
                                     });
}

// The custom guides of one direction: plus appends a guide at 0, minus removes the last, one field each.
SVEditorRow guidesRow(const QString &key, bool horizontal)
{
    return {key, [key, horizontal](const Context &context) -> QWidget * {
                // The cast rests on this row standing in the settings' table only; another object
                // must not be given it.
                const auto settings = std::static_pointer_cast<SVSettings>(context.object);
                const std::weak_ptr<SVSettings> weak = settings;
                // One counter for both directions. It is called again inside the button actions,
                // because the number can have changed since the row was made.
                const auto count = [horizontal](const SVSettings &s) {
                    return horizontal ? s.countOfCustomHorizontalGuides() : s.countOfCustomVerticalGuides();
                };
                const qsizetype n = count(*settings);
                auto *plus = new HVSymbolButton(QStringLiteral("plus.circle"), true, [weak, count, horizontal] {
                    const auto live = weak.lock();
                    if (!live)
                        return;
                    sveditor::asOneStep(*live, [&] {
                        // The new guide goes in at index count, which is the end of the list: with
                        // two guides present it becomes index 2.
                        auto guide = SVModelObject::make<SVCustomGuide>(0.0);
                        if (horizontal)
                            live->insertObjectInCustomHorizontalGuides(guide, count(*live));
                        else
                            live->insertObjectInCustomVerticalGuides(guide, count(*live));
                    });
                });
                auto *minus = new HVSymbolButton(QStringLiteral("minus.circle"), n > 0, [weak, count, horizontal] {
                    const auto live = weak.lock();
                    // The button's enabled state dates from when the row was built and the rows
                    // are renewed once per turn, so the count is asked for again: after a click
                    // that removed the last guide, another click before the rebuild finds 0 and
                    // does nothing.
                    if (!live || count(*live) == 0)
                        return;
                    sveditor::asOneStep(*live, [&] {
                        if (horizontal)
                            live->removeObjectFromCustomHorizontalGuidesAtIndex(count(*live) - 1);
                        else
                            live->removeObjectFromCustomVerticalGuidesAtIndex(count(*live) - 1);
                    });
                });
                const auto &guides = horizontal ? settings->customHorizontalGuides() : settings->customVerticalGuides();
                std::vector<std::pair<QString, QWidget *>> fields;
                for (const auto &guide : guides) {
                    // The guide itself is held weakly by the write side, so a field that outlives
                    // its guide does not bring it back.
                    auto *field = new HVNumberField(guideBinding(weak, guide, horizontal));
                    field->setObjectName(QStringLiteral("value"));
                    fields.emplace_back(QString(), field);
                }
                return hvButtonRow(key, {plus, minus}, hvInlineFields(fields));
            }};
}

} // namespace

// ---- SVObjectEditView ----

SVObjectEditView::SVObjectEditView(const std::shared_ptr<SVModelObject> &object, const SVClassEditor &editor,
                                   std::shared_ptr<SVEditorState> state)
    : SVObservingView({object},
                      [this, object, rows = editor.rows, state](QVBoxLayout *layout) {
                          // This runs for the base class, which is constructed before m_object, so
                          // the maker works from its own captured object and must not read the
                          // member. The rows are a copy as well, so the view does not depend on
                          // how long the table passed in lives.
                          const SVEditorContext context{object, state, this};
                          for (const SVEditorRow &row : rows) {
                              // A null answer is allowed and means the row does not apply: that is
                              // how a section for maps stays away from a video layer.
                              if (QWidget *widget = row.make(context))
                                  layout->addWidget(widget);
                          }
                      }),
      m_object(object)
{
    // The class name from the table, so that the editor of a given class can be found in the
    // widget tree.
    setObjectName(editor.className);
}

// ---- Rows ----

namespace svrows {

SVEditorRow identity()
{
    return {QStringLiteral("uuid"), [](const Context &context) { return sveditor::identityRow(*context.object); }};
}

SVEditorRow toggle(const QString &key)
{
    return {key, [key](const Context &context) -> QWidget * {
                // The toggle has no caption of its own because the row's label already shows the
                // key.
                auto *toggle = new HVToggle(QString(), sveditor::flagBinding(context.object, key));
                toggle->setObjectName(key);
                return labelled(key, toggle);
            }};
}

SVEditorRow number(const QString &key, HVNumberStyle style)
{
    return {key, [key, style](const Context &context) -> QWidget * {
                // Two steps in this order: styleOf settles on a style that suits the property's
                // type, then boundField makes the field with that style and applies the limits of
                // the traits.
                return labelled(key, boundField(context, key, styleOf(context, key, style)));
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
                // A list handed in wins over the options of the property's traits. With neither,
                // the view is made with no items. The chosen item goes through the same number
                // binding that the number fields use.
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
                // The menu is asked for again at each build, so a function that answers something
                // else later is followed, unlike the fixed list a static table holds.
                auto *view = new HVIntEnumView(sveditor::numberBinding(context.object, key), items());
                view->setObjectName(key);
                return labelled(key, view);
            }};
}

SVEditorRow size(const QString &key, HVNumberStyle style)
{
    return {key, [key, style](const Context &context) -> QWidget * {
                auto *field = new HVSizeField(sveditor::sizeBinding(context.object, key), style);
                field->setObjectName(key);
                return labelled(key, field);
            }};
}

// The value row of the child object a property holds, or the bare label while it holds none.
template <class Value, class Row> SVEditorRow valueRow(const QString &key, Row row)
{
    // childAs gives null for a missing child and for one of another class, and both end in the
    // bare label. The row function gets a shared pointer to the child as it is now; a replaced
    // child is picked up when the owner's rows are built again.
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
    // The transform view takes the label first and the value second, the reverse of the colour,
    // point and envelope views.
    return valueRow<SVTransform>(
        key, [](const auto &value, const QString &label) { return new SVTransformEditView(label, value); });
}

SVEditorRow envelope(const QString &key)
{
    return valueRow<SVEnvelope>(
        key, [](const auto &value, const QString &label) { return new SVEnvelopeEditView(value, label); });
}

SVEditorRow optionalText(const QString &key, bool rich)
{
    // The row has three states: a text is there and its field shows; no text, but the field is
    // held open for typing; neither, and just the buttons show. The held-open mark lives in the
    // editor state and not in the model, so it lasts through the rebuild that the plus button asks
    // for.
    return {
        key, [key, rich](const Context &context) -> QWidget * {
            const std::weak_ptr<SVModelObject> weak = context.object;
            const std::shared_ptr<SVEditorState> state = context.state;
            const QPointer<SVObservingView> view = context.view;
            const QString owner = context.object->uuid();
            const std::optional<QString> value = optionalTextOf(sveditor::read(*context.object, key), rich);
            // Held open counts only while there is no text, so plus and minus are never both
            // enabled: plus belongs to the empty closed row, minus to the other two states.
            const bool held = !value && state->isHeldOpen(owner, key);
            // The mark is dropped as soon as a text exists. Take a user who presses plus and types
            // "a": the next build finds the text and clears the mark. If the text is deleted
            // later, the row closes again instead of standing open on an old mark.
            if (value)
                state->setHeldOpen(owner, key, false);
            auto *plus = new HVSymbolButton(QStringLiteral("plus.circle"), !value && !held, [state, owner, key, view] {
                // The model keeps an empty text as none: the field stays open, empty, until text is typed.
                state->setHeldOpen(owner, key, true);
                // Nothing in the model has changed, so no announcement would bring the field up;
                // the view is asked directly. It may be gone by then, which the guarded pointer
                // shows as null.
                if (view)
                    view->requestRebuild();
            });
            auto *minus =
                new HVSymbolButton(QStringLiteral("minus.circle"), value || held, [weak, state, owner, key, view] {
                    // Cleared before the write, so that a build set off by the write already finds
                    // the row closed.
                    state->setHeldOpen(owner, key, false);
                    if (const auto live = weak.lock())
                        sveditor::write(*live, key, QVariant());
                    // Asked for besides the write, since for a field that was merely held open the
                    // property had no value to take away and the mark is what changed.
                    if (view)
                        view->requestRebuild();
                });
            QWidget *content = nullptr;
            if (value || held) {
                auto *field = new HVTextField(platform::Binding<QString>(
                    [weak, key, rich] {
                        const auto live = weak.lock();
                        // Reads the live property each time and shows a missing text as an empty
                        // one, which is the normal case for a field that is held open.
                        return live ? optionalTextOf(sveditor::read(*live, key), rich).value_or(QString()) : QString();
                    },
                    [weak, key, rich](const QString &text) {
                        if (const auto live = weak.lock())
                            sveditor::write(*live, key, textValue(text, rich));
                    }));
                field->setObjectName(key);
                content = field;
            }
            auto *row = hvButtonRow(key, {plus, minus}, content);
            row->setMinimumHeight(20);
            return row;
        }};
}

SVEditorRow optionalColor(const QString &key)
{
    return {key, [key](const Context &context) -> QWidget * {
                const std::weak_ptr<SVModelObject> weak = context.object;
                // Read once for this build: it decides which of the two buttons is enabled and
                // whether a colour view is shown. Both actions end in a write to the owner, and
                // neither asks for a rebuild itself.
                const auto value = sveditor::childAs<SVColor>(*context.object, key);
                auto *plus = new HVSymbolButton(QStringLiteral("plus.circle"), !value, [weak, key] {
                    if (const auto live = weak.lock())
                        sveditor::write(*live, key,
                                        sveditor::objectValue(SVModelObject::make<SVColor>(0.0, 0.0, 0.0, 1.0)));
                });
                auto *minus = new HVSymbolButton(QStringLiteral("minus.circle"), bool(value), [weak, key] {
                    if (const auto live = weak.lock())
                        sveditor::write(*live, key, QVariant());
                });
                // The colour view is made without a label, because the button row already carries
                // the key.
                return hvButtonRow(key, {plus, minus}, value ? new SVColorEditView(value) : nullptr);
            }};
}

namespace {

// A list of texts with plus (an empty entry appended) and minus (the last dropped), as one list write each;
// the entries as fields that write their entry back, or as plain texts of one line.
SVEditorRow textsRow(const QString &key, bool editable)
{
    return {key, [key, editable](const Context &context) -> QWidget * {
                const std::weak_ptr<SVModelObject> weak = context.object;
                // The list as it is now sets the number of fields and whether minus is enabled.
                // Changes do not start from this copy but read the property again.
                const QStringList list = sveditor::read(*context.object, key).toStringList();
                // One read, one edit and one write of the whole list. Reading afresh matters
                // because several fields share the list: a field that wrote back the list it was
                // made with would undo what its neighbour had stored since.
                const auto change = [weak, key](const std::function<void(QStringList &)> &edit) {
                    if (const auto live = weak.lock()) {
                        QStringList current = sveditor::read(*live, key).toStringList();
                        edit(current);
                        sveditor::write(*live, key, current);
                    }
                };
                auto *plus = new HVSymbolButton(QStringLiteral("plus.circle"), true,
                                                [change] { change([](QStringList &l) { l.append(QString()); }); });
                auto *minus = new HVSymbolButton(QStringLiteral("minus.circle"), !list.isEmpty(), [change] {
                    change([](QStringList &l) {
                        // An empty list is written back as it was; removeLast needs at least one
                        // entry.
                        if (!l.isEmpty())
                            l.removeLast();
                    });
                });
                std::vector<std::pair<QString, QWidget *>> entries;
                for (qsizetype index = 0; index < list.size(); ++index) {
                    if (!editable) {
                        auto *text = new QLabel;
                        // Set before the text, so that an entry that looks like markup is shown
                        // letter for letter instead of being taken for rich text.
                        text->setTextFormat(Qt::PlainText);
                        // Shortened in the middle to at most 160 pixels of the label's font, which
                        // keeps the beginning and the end of a long entry readable.
                        text->setText(text->fontMetrics().elidedText(list[index], Qt::ElideMiddle, 160));
                        entries.emplace_back(QString(), text);
                        continue;
                    }
                    auto *field = new HVTextField(platform::Binding<QString>(
                        [weak, key, index] {
                            // The field knows its entry by position. value(index) answers an empty
                            // text past the end, so a field left over from a longer list reads as
                            // empty.
                            const auto live = weak.lock();
                            return live ? sveditor::read(*live, key).toStringList().value(index) : QString();
                        },
                        [change, index](const QString &text) {
                            change([index, &text](QStringList &l) {
                                // The matching check on the write side: if the list has shrunk
                                // from three entries to two, the field of index 2 changes none of
                                // them.
                                if (index < l.size())
                                    l[index] = text;
                            });
                        }));
                    entries.emplace_back(QString(), field);
                }
                return hvButtonRow(key, {plus, minus}, hvInlineFields(entries));
            }};
}

} // namespace

SVEditorRow texts(const QString &key)
{
    return textsRow(key, true);
}

SVEditorRow fileReference(const QString &key, SVFileRefButtons buttons)
{
    // One recipe for the kinds of file row, steered by the buttons structure: which plus there is,
    // whether there is a minus, whether there is an export, and how the reference is read and
    // cleared when the property table does not do it.
    return {key, [key, buttons](const Context &context) -> QWidget * {
                const std::weak_ptr<SVModelObject> weak = context.object;
                // With a get function the reference comes from there, which serves a value outside
                // the property table; otherwise it is the child under the key. A child that is no
                // file reference gives null and the row shows as empty.
                const auto read = [key, get = buttons.get](const SVModelObject &owner) {
                    return std::dynamic_pointer_cast<SVFileRef>(get ? get(owner)
                                                                    : sveditor::childAs<SVModelObject>(owner, key));
                };
                const std::shared_ptr<SVFileRef> ref = read(*context.object);
                std::vector<HVSymbolButton *> row;
                using Plus = SVFileRefButtons::Plus;
                // "none" leaves the button out; any other value shows it, so the inert kind keeps
                // its place in the row without being usable.
                if (buttons.plus != Plus::none) {
                    // "always" stays enabled beside an existing file and so works as a
                    // replacement; "whileAbsent" is enabled only as long as the row is empty. The
                    // button is also disabled when there is no add function to call.
                    const bool enabled = buttons.plus == Plus::always || (buttons.plus == Plus::whileAbsent && !ref);
                    row.push_back(new HVSymbolButton(QStringLiteral("plus.circle"), enabled && buttons.add,
                                                     [weak, add = buttons.add, view = context.view] {
                                                         // The view's window becomes the parent of the panel.
                                                         // If the view has gone in the meantime the action
                                                         // still runs, with a null parent.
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
                                                         // A custom clear bypasses sveditor::write, so it is
                                                         // wrapped in asOneStep here; the plain way is a
                                                         // single write of an empty value under the key.
                                                         if (clear)
                                                             sveditor::asOneStep(*live, [&] { clear(*live); });
                                                         else
                                                             sveditor::write(*live, key, QVariant());
                                                     }));
                }
                // An empty title means no export button, as for the original file, whose row
                // passes an empty string.
                if (!buttons.exportTitle.isEmpty()) {
                    // Enabled when the reference had a URL and its file was there at the time the
                    // row was built; a file that appears later enables it at the next build.
                    row.push_back(
                        new HVSymbolButton(QStringLiteral("square.and.arrow.up"), ref && ref->url() && ref->exists(),
                                           [weak, read, title = buttons.exportTitle, view = context.view] {
                                               const auto live = weak.lock();
                                               // Read again at the click, so the copy is made of
                                               // the reference the object holds now and not of the
                                               // one the row was built with.
                                               const std::shared_ptr<SVFileRef> current = live ? read(*live) : nullptr;
                                               if (!current)
                                                   return;
                                               exportShowingFailure(*current, title, view ? view->window() : nullptr);
                                           }));
                }
                return hvButtonRow(key, row, ref ? svfilerefs::fileRefRow(*ref) : nullptr);
            }};
}

SVEditorRow textList(const QString &key)
{
    // The entries are plain labels here, yet plus and minus still append and drop list entries.
    return textsRow(key, false);
}

// The buttons of an envelope's points: plus appends (0, 0), minus removes the last point.
std::vector<HVSymbolButton *> pointButtons(const std::shared_ptr<SVEnvelope> &envelope,
                                           const std::shared_ptr<SVDocument> &document)
{
    // The envelope may be null, as it is for a row whose property holds none: both buttons are
    // then disabled and their actions would lock nothing.
    const std::weak_ptr<SVEnvelope> weak = envelope;
    const std::weak_ptr<SVDocument> owner = document;
    return {new HVSymbolButton(QStringLiteral("plus.circle"), bool(envelope),
                               [weak, owner] {
                                   const auto live = weak.lock();
                                   if (!live)
                                       return;
                                   sveditor::asOneStep(*live, [&] {
                                       auto point = SVModelObject::make<SVPoint>(0.0, 0.0);
                                       // The point gets its document before it goes into the
                                       // envelope. The document is held weakly, so a null one is
                                       // passed if it is gone.
                                       point->setDocument(owner.lock());
                                       live->insertObjectInPoints(point, live->countOfPoints());
                                   });
                               }),
            new HVSymbolButton(QStringLiteral("minus.circle"), envelope && envelope->countOfPoints() > 0, [weak] {
                const auto live = weak.lock();
                // Counted again at the click, because the enabled state is that of the last build;
                // for an empty envelope the index would be -1.
                if (live && live->countOfPoints() > 0)
                    sveditor::asOneStep(*live, [&] { live->removeObjectFromPointsAtIndex(live->countOfPoints() - 1); });
            })};
}

SVEditorRow envelopeWithPoints(const QString &key)
{
    return {key, [key](const Context &context) -> QWidget * {
                // The buttons change the envelope itself and group the step on it, not on the
                // object that owns it. Attaching or removing the whole envelope is not offered by
                // this row.
                const auto value = sveditor::childAs<SVEnvelope>(*context.object, key);
                return hvButtonRow(key, pointButtons(value, context.object->document()),
                                   value ? new SVEnvelopeEditView(value) : nullptr);
            }};
}

SVEditorRow childGroup(const QString &key, const QString &flag, EditorOf editor)
{
    return {key, [key, flag, editor](const Context &context) -> QWidget * {
                // The child is fetched when the row is made and kept for the body, so a group
                // opened later shows that child; after the owner's next build it is whichever
                // child the property holds then.
                const auto child = sveditor::childAs<SVModelObject>(*context.object, key);
                const std::shared_ptr<SVEditorState> state = context.state;
                return new HVDisclosureGroup(key, state->expandedBinding(context.object->uuid(), flag),
                                             [child, editor, state](QVBoxLayout *layout) {
                                                 // The editor function is called here and not when
                                                 // the row is described, which lets one table refer
                                                 // to another without building it. Without a child
                                                 // the group opens on an empty body.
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
                // make receives the owner, so that the new child can be given its document and
                // parent before it is written to the property. The two buttons are enabled in
                // turn, according to whether a child is there.
                auto *plus = new HVSymbolButton(QStringLiteral("plus.circle"), !child, [weak, key, make] {
                    if (const auto live = weak.lock())
                        sveditor::write(*live, key, sveditor::objectValue(make(*live)));
                });
                auto *minus = new HVSymbolButton(QStringLiteral("minus.circle"), bool(child), [weak, key] {
                    if (const auto live = weak.lock())
                        sveditor::write(*live, key, QVariant());
                });
                return new HVDisclosureGroup(key, state->expandedBinding(context.object->uuid(), flag),
                                             [child, editor, state](QVBoxLayout *layout) {
                                                 if (child)
                                                     layout->addWidget(new SVObjectEditView(child, editor(), state));
                                             },
                                             {plus, minus});
            }};
}

} // namespace svrows

// ---- The class editors ----

namespace sveditors {

using namespace svrows;

QString slideTitle(const SVSlideObject &slide)
{
    // A slide that has no index is titled slideObjects[0], the same as the first one.
    return QStringLiteral("slideObjects[%1]").arg(slide.index().value_or(0));
}

QString layerTitle(const SVVisualObject &layer)
{
    // Map and text layers are image layers too: they are tested first.
    if (dynamic_cast<const SVMapObject *>(&layer))
        return QStringLiteral("SVMapObject");
    if (dynamic_cast<const SVTextObject *>(&layer))
        return QStringLiteral("SVTextObject");
    if (dynamic_cast<const SVImageObject *>(&layer))
        return QStringLiteral("SVImageObject");
    if (dynamic_cast<const SVVideoObject *>(&layer))
        return QStringLiteral("SVVideoObject");
    return QStringLiteral("SVVisualObject");
}

QString audioTitle(const SVAudioObject &audio)
{
    // The tag tells the track: 10, 20 and 30 have names of their own, and an item with any other
    // tag shows the class name.
    switch (audio.tag()) {
    case 10:
        return QStringLiteral("Music");
    case 20:
        return QStringLiteral("Effects");
    case 30:
        return QStringLiteral("Narration");
    default:
        return QStringLiteral("SVAudioObject");
    }
}

QWidget *audioGroup(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVEditorState> &state)
{
    // The title names the track the item lies on: the group is made again when the tag moves it to another.
    auto *view = new SVObservingView(
        {},
        [audio, state](QVBoxLayout *layout) {
            layout->addWidget(objectGroup(audioTitle(*audio), audio, audioObject(), state));
        },
        nullptr, 0);
    // The tag is the one thing this outer view watches, its object list being empty. A change of
    // the volume, say, is left to the item's own editor inside the group and does not make the
    // title and header anew.
    view->observeKey(audio, QStringLiteral("tag"));
    return view;
}

HVDisclosureGroup *objectGroup(const QString &title, const std::shared_ptr<SVModelObject> &object,
                               const SVClassEditor &editor, const std::shared_ptr<SVEditorState> &state,
                               const QString &flag)
{
    // The body keeps its own copy of the table and a strong pointer to the object, so the group
    // can be opened at any later time while it exists. The open state is kept under the object's
    // uuid: a group made again for the same object comes back as open or closed as it was.
    return new HVDisclosureGroup(title, state->expandedBinding(object->uuid(), flag),
                                 [object, editor, state](QVBoxLayout *layout) {
                                     layout->addWidget(new SVObjectEditView(object, editor, state));
                                 });
}

// Built at the first call and shared by all slides afterwards. The localized names in it are
// looked up once, at that moment, and stay as they are until the program ends.
const SVClassEditor &slide()
{
    // The slide's own effects, its authoring state and its preview image have no rows here.
    static const SVClassEditor editor{
        QStringLiteral("SVSlideObject"),
        {
            identity(),
            toggle(QStringLiteral("locked")),
            toggle(QStringLiteral("animated")),
            toggle(QStringLiteral("transient")),
            toggle(QStringLiteral("suppressWarnings")),
            toggle(QStringLiteral("showForegroundLayer")),
            toggle(QStringLiteral("showCameraLayer")),
            // The raw editor offers every case, the network-synchronized one too, which the slide options leave
            // out of their menu.
            enumeration(
                QStringLiteral("continueType"),
                std::vector<std::pair<qint64, QString>>{
                    {0, platform::localized(QStringLiteral("After Duration"), QStringLiteral("SVMacSlideOptionsView"))},
                    {1, platform::localized(QStringLiteral("Interactive"), QStringLiteral("SVMacSlideOptionsView"))},
                    {2, platform::localized(QStringLiteral("At Audiomarker"), QStringLiteral("SVMacSlideOptionsView"))},
                    {3, platform::localized(QStringLiteral("Network Synchronized"),
                                            QStringLiteral("SVMacSlideOptionsView"))}}),
            number(QStringLiteral("duration")),
            fileReference(QStringLiteral("previewFileRef"),
                          {SVFileRefButtons::Plus::none, {}, false, QStringLiteral("Export Media File"), {}, {}}),
            optionalText(QStringLiteral("name")),
            optionalText(QStringLiteral("notes"), true),
            childGroup(QStringLiteral("transitionObject"), QStringLiteral("isTransitionObjectExpanded"), &transition),
            optionalChildGroup(QStringLiteral("chapterObject"), QStringLiteral("isChapterObjectExpanded"), &chapter,
                               [](SVModelObject &owner) -> std::shared_ptr<SVModelObject> {
                                   // The chapter takes the slide as its owner through
                                   // shared_from_this, which requires the slide to be held by a
                                   // shared pointer; objects that reach this through a row's
                                   // context are.
                                   return SVModelObject::make<SVChapterObject>(owner.document(),
                                                                               owner.shared_from_this());
                               }),
            listGroup(QStringLiteral("visualObjects"), QStringLiteral("isVisualObjectsExpanded"), {},
                      [](const Context &context, QVBoxLayout *layout) {
                          // The table is meant for slides alone, so the casts here and in the
                          // title function are not checked.
                          const auto &slide = static_cast<const SVSlideObject &>(*context.object);
                          addElementGroups(
                              layout, asModelObjects(slide.visualObjects()),
                              [](const SVModelObject &layer) {
                                  return layerTitle(static_cast<const SVVisualObject &>(layer));
                              },
                              &visualObject, context.state);
                      }),
            listGroup(QStringLiteral("audioObjects"), QStringLiteral("isAudioObjectsExpanded"), {},
                      [](const Context &context, QVBoxLayout *layout) {
                          const auto &slide = static_cast<const SVSlideObject &>(*context.object);
                          // Audio items go through audioGroup instead of addElementGroups, because
                          // their titles depend on a value that can change while the list stays
                          // the same.
                          for (const auto &audio : slide.audioObjects()) {
                              if (audio)
                                  layout->addWidget(audioGroup(audio, context.state));
                          }
                      }),
        },
        {QStringLiteral("state"),
         QStringLiteral("authoringState"),
         QStringLiteral("previewImage"),
         QStringLiteral("effectColorCorrection"),
         QStringLiteral("effectGrayscale"),
         QStringLiteral("effectSepia"),
         QStringLiteral("effectMask"),
         QStringLiteral("effectBackground"),
         QStringLiteral("effectStroke"),
         QStringLiteral("effectShadow"),
         QStringLiteral("effectBlur"),
         QStringLiteral("effectComic"),
         QStringLiteral("effectWatercolor"),
         QStringLiteral("effectEtching"),
         QStringLiteral("effectWoodcut"),
         QStringLiteral("effectFilm"),
         QStringLiteral("effectVideo"),
         QStringLiteral("effectVignette"),
         QStringLiteral("effectLensDistortion"),
         QStringLiteral("effectChromaKey"),
         QStringLiteral("effectBlendMode"),
         QStringLiteral("effectBackgroundRemoval")},
    };
    return editor;
}

// The type row takes its items from the grouped menu, and the colour may be absent, so it gets the
// row with plus and minus instead of the plain colour row.
const SVClassEditor &transition()
{
    // The page-curl settings have no rows here.
    static const SVClassEditor editor{
        QStringLiteral("SVTransitionObject"),
        {
            identity(),
            toggle(QStringLiteral("locked")),
            // The grouped types of the transition options; the random entry changes nothing here.
            menuEnumeration(QStringLiteral("type"), [] { return svtransitiontypemenu::menuItemSpecs([] {}); }),
            number(QStringLiteral("duration")),
            number(QStringLiteral("angle")),
            number(QStringLiteral("amount")),
            number(QStringLiteral("softness")),
            number(QStringLiteral("direction"), HVNumberStyle::integer),
            number(QStringLiteral("option"), HVNumberStyle::integer),
            optionalColor(QStringLiteral("color")),
        },
        // The type's name and icons follow from the type.
        {QStringLiteral("pageCurlAngle"), QStringLiteral("pageCurlShadow"), QStringLiteral("pageCurlBacksideColor"),
         QStringLiteral("displayName"), QStringLiteral("deselectedIcon"), QStringLiteral("selectedIcon")},
    };
    return editor;
}

// The name has a plain text row and is there at all times; the notes are rich and can be absent,
// so they open and close with their buttons.
const SVClassEditor &chapter()
{
    static const SVClassEditor editor{
        QStringLiteral("SVChapterObject"),
        {
            identity(),
            toggle(QStringLiteral("locked")),
            toggle(QStringLiteral("expanded")),
            text(QStringLiteral("name")),
            optionalText(QStringLiteral("notes"), true),
            optionalColor(QStringLiteral("color")),
        },
        {QStringLiteral("loops")},
    };
    return editor;
}

const SVClassEditor &audioMarker()
{
    // One row captioned with the class: the active flag and the time. The name is not shown.
    static const SVClassEditor editor{
        QStringLiteral("SVAudioMarker"),
        {
            {QStringLiteral("active"),
             [](const Context &context) -> QWidget * {
                 // This row is built by hand because it shows two properties side by side. Its key
                 // names the first, and the second is listed in alsoShows, so the table still
                 // tells which properties have a row.
                 auto *active =
                     new HVToggle(QString(), sveditor::flagBinding(context.object, QStringLiteral("active")));
                 active->setObjectName(QStringLiteral("active"));
                 return hvEditRow(QStringLiteral("SVAudioMarker"),
                                  hvInlineFields({{QString(), active},
                                                  {QString(), boundField(context, QStringLiteral("time"),
                                                                         HVNumberStyle::seconds)}}));
             },
             {QStringLiteral("time")}},
        },
        {QStringLiteral("uuid"), QStringLiteral("locked"), QStringLiteral("name")},
    };
    return editor;
}

namespace {
// Declared here because the audio and settings tables come before the definitions. Unnamed
// namespaces of one source file are one and the same, so these match the functions defined further
// down.
std::vector<SVEditorRow> mediaRows(SVFileRefButtons::Plus workingPlus);
SVEditorRow settingsFile(const QString &key);
} // namespace

const SVClassEditor &audioObject()
{
    // Appends the tail to a copy of the head and answers the whole. Nested as below it keeps the
    // order: identity and lock, then the media rows, then the rows of the audio item itself.
    const auto rows = [](std::vector<SVEditorRow> head, std::vector<SVEditorRow> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    static const SVClassEditor editor{
        QStringLiteral("SVAudioObject"),
        rows(rows({identity(), toggle(QStringLiteral("locked"))}, mediaRows(SVFileRefButtons::Plus::whileAbsent)),
             std::vector<SVEditorRow>{
                 number(QStringLiteral("volume")),
                 envelope(QStringLiteral("volumeEnvelope")),
                 toggle(QStringLiteral("duckingEnabled")),
                 number(QStringLiteral("duckingFactor")),
                 toggle(QStringLiteral("fadeinAutomatic")),
                 number(QStringLiteral("fadeinOffset"), HVNumberStyle::seconds),
                 number(QStringLiteral("fadeinDuration"), HVNumberStyle::seconds),
                 toggle(QStringLiteral("fadeoutAutomatic")),
                 number(QStringLiteral("fadeoutOffset"), HVNumberStyle::seconds),
                 number(QStringLiteral("fadeoutDuration"), HVNumberStyle::seconds),
                 number(QStringLiteral("inPoint"), HVNumberStyle::seconds),
                 number(QStringLiteral("outPoint"), HVNumberStyle::seconds),
                 number(QStringLiteral("playbackSpeed")),
                 toggle(QStringLiteral("loops")),
                 toggle(QStringLiteral("linkedToSlides")),
                 toggle(QStringLiteral("lockedTiming")),
                 listGroup(
                     QStringLiteral("audioMarkers"), QStringLiteral("isAudiomarkersExpanded"),
                     [](const Context &context) {
                         const std::weak_ptr<SVAudioObject> weak =
                             std::static_pointer_cast<SVAudioObject>(context.object);
                         // Taken when the header is built and used for the enabled state only; the
                         // actions count again.
                         const qsizetype n = static_cast<const SVAudioObject &>(*context.object).countOfAudioMarkers();
                         return std::vector<HVSymbolButton *>{
                             new HVSymbolButton(QStringLiteral("plus.circle"), true,
                                                [weak] {
                                                    const auto live = weak.lock();
                                                    if (!live)
                                                        return;
                                                    sveditor::asOneStep(*live, [&] {
                                                        // A new marker is appended at time 0 and active,
                                                        // whatever times the markers before it have.
                                                        live->insertObjectInAudioMarkersAtIndex(
                                                            SVModelObject::make<SVAudioMarker>(0.0, true),
                                                            live->countOfAudioMarkers());
                                                    });
                                                }),
                             new HVSymbolButton(QStringLiteral("minus.circle"), n > 0, [weak] {
                                 const auto live = weak.lock();
                                 // Guards the index below, which would be -1 on an empty list.
                                 if (!live || live->countOfAudioMarkers() == 0)
                                     return;
                                 sveditor::asOneStep(*live, [&] {
                                     live->removeObjectFromAudioMarkersAtIndex(live->countOfAudioMarkers() - 1);
                                 });
                             })};
                     },
                     [](const Context &context, QVBoxLayout *layout) {
                         for (const auto &marker : static_cast<const SVAudioObject &>(*context.object).audioMarkers()) {
                             // A marker has a single row, so its editor is added directly and not
                             // inside a disclosure group of its own.
                             if (marker)
                                 layout->addWidget(new SVObjectEditView(marker, audioMarker(), context.state));
                         }
                     }),
                 [] {
                     // The group for four separate properties of the item. The lambda around it is
                     // called on the spot, because the row has to be altered after listGroup has
                     // made it.
                     SVEditorRow metadata = listGroup(
                         QStringLiteral("metadata"), QStringLiteral("isMetadataExpanded"), {},
                         [](const Context &context, QVBoxLayout *layout) {
                             // These rows are temporary and used at once. Their widgets carry
                             // their own copies of the key and weak pointers, so nothing refers
                             // back to the rows once the loop is done.
                             for (const auto &row : {text(QStringLiteral("name")), texts(QStringLiteral("artists")),
                                                     text(QStringLiteral("album")), texts(QStringLiteral("urls"))})
                                 layout->addWidget(row.make(context));
                         });
                     // "metadata" is just the caption here and no property of the audio item, so
                     // the row must not claim it as its key. The title stays, since the make
                     // function captured it earlier; the properties really shown go into
                     // alsoShows.
                     metadata.key.clear();
                     metadata.alsoShows = {QStringLiteral("name"), QStringLiteral("artists"), QStringLiteral("album"),
                                           QStringLiteral("urls")};
                     return metadata;
                 }(),
             }),
        // Derived from the rows' values: the timing the fades and the file give, the editing state.
        {QStringLiteral("authoringState"), QStringLiteral("duration"), QStringLiteral("effectiveFadeinOffset"),
         QStringLiteral("effectiveFadeinDuration"), QStringLiteral("effectiveFadeoutOffset"),
         QStringLiteral("effectiveFadeoutDuration")},
    };
    return editor;
}

const SVClassEditor &settings()
{
    // The three camera effects use one and the same table function: it finds the rows by the class
    // of the child when the group is filled, so the stroke, shadow and background removal groups
    // differ without three entries.
    static const SVClassEditor editor{
        QStringLiteral("SVSettings"),
        {
            text(QStringLiteral("identifier")),
            number(QStringLiteral("width"), HVNumberStyle::pixels),
            number(QStringLiteral("height"), HVNumberStyle::pixels),
            toggle(QStringLiteral("loops")),
            number(QStringLiteral("resizeBehavior"), HVNumberStyle::integer),
            color(QStringLiteral("backgroundColor")),
            settingsFile(QStringLiteral("backgroundFile")),
            transform(QStringLiteral("backgroundTransform")),
            number(QStringLiteral("backgroundOpacity")),
            toggle(QStringLiteral("backgroundLocked")),
            toggle(QStringLiteral("backgroundHidden")),
            settingsFile(QStringLiteral("foregroundFile")),
            transform(QStringLiteral("foregroundTransform")),
            number(QStringLiteral("foregroundOpacity")),
            toggle(QStringLiteral("foregroundLocked")),
            toggle(QStringLiteral("foregroundHidden")),
            toggle(QStringLiteral("cameraLayerVisible")),
            size(QStringLiteral("cameraLayerSize")),
            transform(QStringLiteral("cameraLayerTransform")),
            childGroup(QStringLiteral("cameraLayerStrokeEffect"), QStringLiteral("isEffectStrokeExpanded"), &effect),
            childGroup(QStringLiteral("cameraLayerShadowEffect"), QStringLiteral("isEffectShadowExpanded"), &effect),
            childGroup(QStringLiteral("cameraLayerBackgroundRemovalEffect"),
                       QStringLiteral("isEffectBackgroundRemovalExpanded"), &effect),
            text(QStringLiteral("title")),
            text(QStringLiteral("subtitle")),
            text(QStringLiteral("notes")),
            text(QStringLiteral("author")),
            text(QStringLiteral("organization")),
            text(QStringLiteral("copyright")),
            text(QStringLiteral("url")),
            text(QStringLiteral("email")),
            guidesRow(QStringLiteral("customHorizontalGuides"), true),
            guidesRow(QStringLiteral("customVerticalGuides"), false),
        },
        // The settings have no identity rows; the player, export and snippet values are edited elsewhere.
        {QStringLiteral("uuid"), QStringLiteral("locked"), QStringLiteral("initialized"),
         QStringLiteral("playbackVariant"), QStringLiteral("expirationType"),
         QStringLiteral("expirationAllowedPlayCount"), QStringLiteral("expirationRemainingPlayCount"),
         QStringLiteral("expirationDate"), QStringLiteral("displayInfo"), QStringLiteral("mutedAudioTracks"),
         QStringLiteral("watermarkString"), QStringLiteral("snippetInfo"), QStringLiteral("allVariants")},
    };
    return editor;
}

namespace {

// The layer's transforms, each captioned by its place among the keyframes.
void addTransformRows(QVBoxLayout *layout, const SVVisualObject &layer,
                      const std::vector<std::shared_ptr<SVTransform>> &transforms)
{
    // The caption is worked out from the transform's place in the layer's own keyframe list, even
    // when another list is passed in. A transform that is neither first nor last there gets a
    // blank caption.
    for (const auto &transform : transforms) {
        if (transform)
            layout->addWidget(new SVTransformEditView(transformCaption(layer, *transform), transform));
    }
}

// The placeholder values a layer saves when asked first: a layer kind without a size of its own has none.
QSizeF placeholderSizeOf(SVVisualObject &layer)
{
    // A std::logic_error is taken as "this kind has no such value" and answered with a default
    // QSizeF, whose width and height are -1. Other exceptions pass through to the caller.
    try {
        return layer.initialPlaceholderSize();
    } catch (const std::logic_error &) {
        return {};
    }
}

std::vector<std::shared_ptr<SVTransform>> placeholderTransformsOf(SVVisualObject &layer)
{
    // The same convention for the list: such a layer answers no transforms, which leaves the list
    // empty and its minus button disabled.
    try {
        return layer.initialPlaceholderTransforms();
    } catch (const std::logic_error &) {
        return {};
    }
}

std::shared_ptr<SVTransform> newTransform(const SVModelObject &owner)
{
    auto transform = SVModelObject::make<SVTransform>(0.0, 0.0, 1.0, 0.0);
    // The document is set before the transform goes into a list. The parent is not set here; the
    // caller that stores placeholder transforms does that itself.
    transform->setDocument(owner.document());
    return transform;
}

// The text and field readers, renderers and menus read the first and last keyframe and the first animation
// envelope: the editor never takes a layer below those.
constexpr qsizetype fewestTransforms = 2;
constexpr qsizetype fewestAnimations = 1;

// Puts several rows into one unlabelled column and treats them as one row. The optional test
// decides at build time whether the section applies to the object, which lets a single static
// table serve layers of different kinds.
SVEditorRow section(const QString &name, std::vector<SVEditorRow> rows,
                    std::function<bool(const SVModelObject &)> shows = {})
{
    QStringList keys;
    for (const SVEditorRow &row : rows)
        keys << row.key << row.alsoShows;
    // Rows without a property have an empty key, which would otherwise stand in the list as if it
    // named one. The list covers the section's rows even for an object the section is not shown
    // for.
    keys.removeAll(QString());
    return SVEditorRow{QString(),
                       [name, rows, shows](const Context &context) -> QWidget * {
                           // Null tells the object editor to leave the row out, so no empty column
                           // takes up space in the layout.
                           if (shows && !shows(*context.object))
                               return nullptr;
                           QWidget *column = sveditor::column();
                           column->setObjectName(name);
                           for (const SVEditorRow &row : rows) {
                               // The rows inside a section may answer null as well and are then
                               // passed over, so sections can be nested.
                               if (QWidget *widget = row.make(context))
                                   sveditor::columnLayout(column)->addWidget(widget);
                           }
                           return column;
                       },
                       keys};
}

// The one kind of media file the owner takes: movies for a video layer, sounds for an audio item, pictures for
// every other layer and for the settings' background and foreground.
const QString &mediaTypeOf(const SVModelObject &owner)
{
    // Answers a reference to one of the shared type constants, so the result may be kept as a
    // reference. The test is by class, and whatever is neither a video layer nor an audio item
    // takes pictures.
    if (dynamic_cast<const SVVideoObject *>(&owner))
        return SVTypeIdentifier::movie;
    if (dynamic_cast<const SVAudioObject *>(&owner))
        return SVTypeIdentifier::audio;
    return SVTypeIdentifier::image;
}

// "a movie" or "movies", and so on.
QString kindName(const QString &type, bool plural)
{
    // Anything that is neither the movie nor the audio type reads as a picture, so a type added to
    // mediaTypeOf needs a case here too.
    if (type == SVTypeIdentifier::movie)
        return plural ? QStringLiteral("movies") : QStringLiteral("a movie");
    if (type == SVTypeIdentifier::audio)
        return plural ? QStringLiteral("sounds") : QStringLiteral("a sound");
    return plural ? QStringLiteral("pictures") : QStringLiteral("a picture");
}

// Why the file cannot be the owner's media: a file of another kind than the owner's, or of no media kind at
// all. Empty when it is of the owner's kind, and for a location that is no local file, which the import
// itself refuses.
QString wrongKind(const SVModelObject &owner, const QUrl &file)
{
    if (!file.isLocalFile())
        return {};
    const QString &wanted = mediaTypeOf(owner);
    const std::optional<QString> type = SVTypeIdentifier::forFile(file.toLocalFile());
    // Conformance and not equality: a file's type is usually a particular format that belongs to
    // the wanted kind.
    if (type && SVTypeIdentifier::conforms(*type, wanted))
        return {};
    QString is = QStringLiteral("the file is of no media kind");
    // Finds out what the file is for the message only; the refusal is already certain. There is no
    // early exit, so if a type conformed to more than one kind the last one would be named.
    for (const QString *kind : {&SVTypeIdentifier::image, &SVTypeIdentifier::movie, &SVTypeIdentifier::audio}) {
        if (type && SVTypeIdentifier::conforms(*type, *kind))
            is = QStringLiteral("the file is %1").arg(kindName(*kind, false));
    }
    const QString owned = dynamic_cast<const SVVisualObject *>(&owner)  ? QStringLiteral("this layer")
                          : dynamic_cast<const SVAudioObject *>(&owner) ? QStringLiteral("an audio item")
                                                                        : QStringLiteral("the settings");
    // A sound chosen for a video layer gives "the file is a sound, and this layer takes only
    // movies"; a file of none of the three kinds for an audio item gives "the file is of no media
    // kind, and an audio item takes only sounds".
    return QStringLiteral("%1, and %2 takes only %3").arg(is, owned, kindName(wanted, true));
}

// The file the user picks for the owner, offering the owner's kind of media only.
std::optional<QUrl> chooseFile(const SVModelObject &owner, QWidget *window, const QString &title,
                               const QString &buttonLabel)
{
    std::optional<QUrl> chosen;
    platform::HVOpenPanel::Options options;
    options.title = title;
    options.buttonLabel = buttonLabel;
    // The filter narrows what the panel offers by name pattern. The file that comes back is still
    // judged by wrongKind before an import.
    options.allowedNameFilters = SVTypeIdentifier::namePatterns(mediaTypeOf(owner));
    // The callback fills a local variable by reference, so this depends on presentModal calling it
    // before it returns. A cancelled panel leaves the variable empty, and of several files the
    // first is taken.
    platform::HVOpenPanel::presentModal(window, options, [&](const QList<QUrl> &urls) {
        if (!urls.isEmpty())
            chosen = urls.front();
    });
    return chosen;
}

// The chosen file imported into the owner's document as its new media; none when the file is of another kind
// than the owner takes or the import fails, which changes nothing and which the undo log tells of.
std::shared_ptr<SVMediaFileRef> importChosen(const SVModelObject &owner, SVDocument &document, const QUrl &chosen)
{
    // Puts one line into the undo log as an error. A document whose undo manager is not an
    // SVUndoManager gets no line, and the refusal itself works the same.
    const auto refused = [&](const QString &reason) {
        if (auto *undo = dynamic_cast<SVUndoManager *>(document.undoManager()))
            undo->logStep(QStringLiteral("Replace Media File refused %1: %2")
                              .arg(chosen.isLocalFile() ? chosen.toLocalFile() : chosen.toString(), reason),
                          SVUndoManager::Kind::error);
    };
    // Checked ahead of the import, so that a file of the wrong kind never gets into the package.
    if (const QString reason = wrongKind(owner, chosen); !reason.isEmpty()) {
        refused(reason);
        return nullptr;
    }
    std::shared_ptr<SVMediaFileRef> imported;
    // The import reports failure in two ways, by an exception or by a null result. Both are logged
    // and both reach the caller as null, so it has one thing to test.
    try {
        imported = document.importMediaFile(chosen);
    } catch (const std::exception &error) {
        refused(QString::fromUtf8(error.what()));
        return nullptr;
    }
    if (!imported)
        refused(QStringLiteral("the file could not be imported"));
    return imported;
}

// A new media file for the owner, chosen in the "Replace Media File" panel and imported into its document; none
// when the panel is cancelled, the owner has no document or the file is refused.
struct ReplacementFile {
    // The place the user picked is kept beside the imported file, because replaceMediaFile records
    // it as the original file and as the identifier.
    QUrl chosen;
    std::shared_ptr<SVMediaFileRef> imported;
};
std::optional<ReplacementFile> chooseReplacement(const SVModelObject &owner, QWidget *window)
{
    const std::optional<QUrl> chosen =
        chooseFile(owner, window, QStringLiteral("Replace Media File"), QStringLiteral("Replace"));
    // The strong pointer keeps the document alive during the import. The panel has been shown by
    // this point, so an owner without a document drops the choice.
    const std::shared_ptr<SVDocument> document = owner.document();
    if (!chosen || !document)
        return std::nullopt;
    // No reason is passed on from here, as importChosen has already logged it.
    std::shared_ptr<SVMediaFileRef> imported = importChosen(owner, *document, *chosen);
    if (!imported)
        return std::nullopt;
    return ReplacementFile{*chosen, std::move(imported)};
}

// The plus of the settings' background and foreground rows: a picture imported into the package becomes the
// property's file.
std::function<void(const std::shared_ptr<SVModelObject> &, QWidget *)> replaceSettingsFile(const QString &key)
{
    // The owner is the settings object the row was made for. A single property is written, so no
    // grouping is needed, and a cancelled or refused choice leaves the former picture in place.
    return [key](const std::shared_ptr<SVModelObject> &owner, QWidget *window) {
        if (const std::optional<ReplacementFile> file = chooseReplacement(*owner, window))
            sveditor::write(*owner, key, sveditor::objectValue(file->imported));
    };
}

SVEditorRow settingsFile(const QString &key)
{
    // The plus is enabled whether or not there is a picture, so one can be replaced without
    // clearing it first.
    return fileReference(
        key,
        {SVFileRefButtons::Plus::always, replaceSettingsFile(key), true, QStringLiteral("Export Media File"), {}, {}});
}

// The media section's rows, the same for layers and audio items.
std::vector<SVEditorRow> mediaRows(SVFileRefButtons::Plus workingPlus)
{
    // The caller decides how plus behaves on the working file: layers pass "always" and can swap
    // their file at any time, audio items pass "whileAbsent" and have to be cleared first. The
    // original file is a reference without an export button.
    return {
        fileReference(QStringLiteral("workingFileRef"),
                      {workingPlus, &replaceMediaFile, true, QStringLiteral("Export Media File"), {}, {}}),
        fileReference(QStringLiteral("originalFileRef"),
                      {SVFileRefButtons::Plus::whileAbsent, &selectOriginalFileRef, true, QString(), {}, {}}),
        optionalText(QStringLiteral("mediaFileIdentifier")),
        number(QStringLiteral("lifetime"), HVNumberStyle::integer),
        toggle(QStringLiteral("isDiscardable")),
        number(QStringLiteral("tag"), HVNumberStyle::integer),
    };
}

// A row that says what it stands for instead of a value.
SVEditorRow placeholderText(const QString &label, const char *text)
{
    // The key is empty, so the row claims no property. The text is captured as a bare pointer,
    // which calls for a string literal or another string that lives as long as the table; it is
    // looked up for translation at each build, the label is not.
    return {QString(), [label, text](const Context &) -> QWidget * {
                return hvEditRow(label, sveditor::plainText(platform::localized(
                                            QString::fromLatin1(text), QStringLiteral("Localizable"), QString())));
            }};
}

// These rows become a section that is shown for map layers. The in and out points use the default
// number style here, where the video rows ask for seconds.
std::vector<SVEditorRow> mapRows()
{
    // The editor's own titles: the map types' case names and the line styles' plain names (the map options
    // show other texts), and no item for a custom map type.
    return {
        enumeration(QStringLiteral("mapType"),
                    std::vector<std::pair<qint64, QString>>{{0, QStringLiteral("standardLight")},
                                                            {1, QStringLiteral("standardDark")},
                                                            {2, QStringLiteral("satellite")},
                                                            {3, QStringLiteral("hybrid")}}),
        toggle(QStringLiteral("showPOI")),
        number(QStringLiteral("minX")),
        number(QStringLiteral("maxX")),
        number(QStringLiteral("minY")),
        number(QStringLiteral("maxY")),
        placeholderText(QStringLiteral("points"), "TODO: implement"),
        number(QStringLiteral("inPoint")),
        number(QStringLiteral("outPoint")),
        toggle(QStringLiteral("renderBeforeInPoint")),
        number(QStringLiteral("opacityBeforeInPoint")),
        enumeration(QStringLiteral("lineStyle"),
                    std::vector<std::pair<qint64, QString>>{
                        {0, QStringLiteral("solid")}, {1, QStringLiteral("dotted")}, {2, QStringLiteral("dashed")}}),
        color(QStringLiteral("lineColor")),
        number(QStringLiteral("lineWidth"), HVNumberStyle::pixels),
        number(QStringLiteral("waypointWidth"), HVNumberStyle::pixels),
        envelopeWithPoints(QStringLiteral("animationSpeed")),
    };
}

std::vector<SVEditorRow> textRows()
{
    // The key is left empty, so this row does not count as showing a property of the table. It
    // displays the bitmap the layer has stored and offers to render it or to export the working
    // file.
    SVEditorRow bitmap{
        QString(), [](const Context &context) -> QWidget * {
            const std::weak_ptr<SVTextObject> weak = std::static_pointer_cast<SVTextObject>(context.object);
            auto &text = static_cast<SVTextObject &>(*context.object);
            const auto ref = text.workingFileRef();
            auto *render = new HVSymbolButton(QStringLiteral("arrow.clockwise"), true, [weak, view = context.view] {
                // Called for its effect and the image it returns is ignored; the rebuild asked for
                // next reads the stored image again and shows it.
                if (const auto live = weak.lock())
                    (void)live->bitmapImage();
                if (view)
                    view->requestRebuild();
            });
            auto *exportButton = new HVSymbolButton(
                QStringLiteral("square.and.arrow.up"), ref && ref->url() && ref->exists(), [weak, view = context.view] {
                    const auto live = weak.lock();
                    // The working file is taken afresh at the click, and nothing happens when the
                    // layer or its file has gone since the button was made.
                    if (const auto current = live ? live->workingFileRef() : nullptr)
                        exportShowingFailure(*current, QStringLiteral("Export Media File"),
                                             view ? view->window() : nullptr);
                });
            // The cached bitmap only: reading it here never renders.
            const std::optional<QImage> cached = text.storedBitmapImage();
            return new HVDisclosureGroup(
                QStringLiteral("bitmapImage"),
                context.state->expandedBinding(context.object->uuid(), QStringLiteral("isBitmapImageExpanded")),
                [cached](QVBoxLayout *layout) {
                    // The body shows the image captured when the row was built, so opening the
                    // group later starts no rendering. Without a stored bitmap it stays empty.
                    if (!cached)
                        return;
                    auto *picture = new QLabel;
                    // Shrinks a picture to fit 800 by 200 and never enlarges it, because the box
                    // is first limited to the picture's own size: 1600 by 800 becomes 400 by 200,
                    // while 300 by 100 stays as it is.
                    picture->setPixmap(QPixmap::fromImage(cached->scaled(
                        QSize(800, 200).boundedTo(cached->size()), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
                    picture->setStyleSheet(QStringLiteral("border: 1px solid rgba(255, 255, 255, 26)"));
                    layout->addWidget(picture);
                },
                {render, exportButton}, false);
        }};
    SVEditorRow scale{QString(), [](const Context &context) -> QWidget * {
                          // Read only: what is typed is dropped and the field shows the layer's value again.
                          const std::weak_ptr<SVTextObject> weak =
                              std::static_pointer_cast<SVTextObject>(context.object);
                          auto *field = new HVNumberField(platform::Binding<double>(
                              [weak] {
                                  const auto live = weak.lock();
                                  return live ? live->bitmapScale() : 0.0;
                              },
                              [](const double &) {}));
                          field->setObjectName(QStringLiteral("bitmapScale"));
                          return hvEditRow(QStringLiteral("bitmapScale"), field);
                      }};
    return {placeholderText(QStringLiteral("text"), "NSAttributedStringEditor"),
            number(QStringLiteral("width"), HVNumberStyle::pixels), bitmap, scale};
}

std::vector<SVEditorRow> videoRows()
{
    // Without a volume envelope the row offers to attach a new one, through the layer's setter.
    SVEditorRow volumeEnvelope{QStringLiteral("volumeEnvelope"), [](const Context &context) -> QWidget * {
                                   // Decided anew at each build: with an envelope in place the row
                                   // is the ordinary one that edits points, without one it is the
                                   // pair of buttons below.
                                   if (sveditor::childAs<SVEnvelope>(*context.object, QStringLiteral("volumeEnvelope")))
                                       return envelopeWithPoints(QStringLiteral("volumeEnvelope")).make(context);
                                   const std::weak_ptr<SVModelObject> weak = context.object;
                                   auto *plus = new HVSymbolButton(QStringLiteral("plus.circle"), true, [weak] {
                                       if (const auto live = weak.lock())
                                           sveditor::write(*live, QStringLiteral("volumeEnvelope"),
                                                           sveditor::objectValue(SVModelObject::make<SVEnvelope>()));
                                   });
                                   // Disabled and without an action; it keeps the two buttons in
                                   // the same places as in the row with an envelope.
                                   auto *minus = new HVSymbolButton(QStringLiteral("minus.circle"), false, {});
                                   return hvButtonRow(QStringLiteral("volumeEnvelope"), {plus, minus}, nullptr);
                               }};
    return {
        number(QStringLiteral("volume")),
        volumeEnvelope,
        toggle(QStringLiteral("loops")),
        toggle(QStringLiteral("duckingEnabled")),
        number(QStringLiteral("duckingFactor")),
        number(QStringLiteral("inPoint"), HVNumberStyle::seconds),
        number(QStringLiteral("outPoint"), HVNumberStyle::seconds),
        number(QStringLiteral("fadeinOffset")),
        number(QStringLiteral("playbackSpeed")),
    };
}

} // namespace

QString transformCaption(const SVVisualObject &layer, const SVModelObject &transform)
{
    // Compared by address, so two transforms with equal values are told apart. Three keyframes
    // read "start", blank and "finish"; a single one reads "start", because the front is tested
    // first.
    const auto &transforms = layer.transforms();
    if (!transforms.empty() && transforms.front().get() == &transform)
        return QStringLiteral("start");
    if (!transforms.empty() && transforms.back().get() == &transform)
        return QStringLiteral("finish");
    return QStringLiteral(" ");
}

namespace {

// An audio item's title, artists and album from the file's tags, and where the file came from: each only
// where the file says it, the rest left as it was.
void applyAudioFacts(SVModelObject &audio, const QString &path)
{
    // The tag names differ from the property names they fill: "title" goes to name, "artist" to
    // artists.
    const platform::media::AudioFileMetadata facts = platform::media::AudioMetadataReader::metadata(path);
    if (const QString title = facts.tags.value(QStringLiteral("title")); !title.isEmpty())
        sveditor::write(audio, QStringLiteral("name"), title);
    // The artist tag is taken whole as one entry, so a text that names several people still makes
    // a list of one.
    if (const QString artist = facts.tags.value(QStringLiteral("artist")); !artist.isEmpty())
        sveditor::write(audio, QStringLiteral("artists"), QStringList{artist});
    if (const QString album = facts.tags.value(QStringLiteral("album")); !album.isEmpty())
        sveditor::write(audio, QStringLiteral("album"), album);
    // The origins do not come from the tags: they are asked for separately by path, and an empty
    // list leaves the stored addresses alone.
    if (const QStringList origins = platform::media::ImageMetadataReader::whereFroms(path); !origins.isEmpty())
        sveditor::write(audio, QStringLiteral("urls"), origins);
}

} // namespace

void replaceMediaFile(const std::shared_ptr<SVModelObject> &owner, QWidget *window)
{
    // The panel, the check and the import come before the step is opened, so a cancelled or
    // refused choice leaves no step behind.
    const std::optional<ReplacementFile> file = chooseReplacement(*owner, window);
    if (!file)
        return;
    const QUrl &chosen = file->chosen;
    const std::shared_ptr<SVMediaFileRef> &imported = file->imported;
    // The writes belong together and are grouped as one step, so the working file, the original,
    // the identifier and the metadata are taken back together and not one by one.
    sveditor::asOneStep(*owner, [&] {
        sveditor::write(*owner, QStringLiteral("workingFileRef"), sveditor::objectValue(imported));
        // A location that yields no absolute reference leaves the original file as it was, while
        // the other writes go ahead.
        if (const auto original = SVAbsoluteFileRef::make(chosen))
            sveditor::write(*owner, QStringLiteral("originalFileRef"), sveditor::objectValue(original));
        // The path of the file the user picked, not of the copy in the package. toLocalFile()
        // gives an empty text for a URL that is not a local file.
        sveditor::write(*owner, QStringLiteral("mediaFileIdentifier"), chosen.toLocalFile());
        // The metadata of the file's own kind: an image's are not a movie's.
        if (auto *layer = dynamic_cast<SVVisualObject *>(owner.get()))
            layer->setMetadata(SVDraggedFile::mediaMetadata(chosen));
        // Audio items are no SVVisualObject, so they get their facts here property by property
        // instead of through setMetadata.
        if (dynamic_cast<SVAudioObject *>(owner.get()))
            applyAudioFacts(*owner, chosen.toLocalFile());
    });
}

// Records a location and nothing more: no file is imported, and the working file, the identifier
// and the metadata stay as they are.
void selectOriginalFileRef(const std::shared_ptr<SVModelObject> &owner, QWidget *window)
{
    const std::optional<QUrl> chosen =
        chooseFile(*owner, window, QStringLiteral("Select Media File"), QStringLiteral("Select"));
    if (!chosen)
        return;
    // A location that gives no reference leaves the one there is.
    const auto original = SVAbsoluteFileRef::make(*chosen);
    if (!original)
        return;
    // The reference has just been made from a URL, so it is given the owner's document before it
    // is written to the property.
    original->setDocument(owner->document());
    sveditor::write(*owner, QStringLiteral("originalFileRef"), sveditor::objectValue(original));
}

const SVClassEditor &visualObject()
{
    const auto isMap = [](const SVModelObject &layer) { return dynamic_cast<const SVMapObject *>(&layer) != nullptr; };
    // Maps are ruled out first, so a layer that can be cast to both kinds shows the map section
    // and not the text section as well.
    const auto isText = [](const SVModelObject &layer) {
        return !dynamic_cast<const SVMapObject *>(&layer) && dynamic_cast<const SVTextObject *>(&layer);
    };
    const auto isVideo = [](const SVModelObject &layer) {
        return dynamic_cast<const SVVideoObject *>(&layer) != nullptr;
    };
    // Unchecked, because this table is used for layers only. It gives a plain reference for use
    // during a build; the button actions use the weak pointer from the next lambda, since they run
    // later.
    const auto layerOf = [](const Context &context) -> SVVisualObject & {
        return static_cast<SVVisualObject &>(*context.object);
    };
    const auto weakLayer = [](const Context &context) {
        return std::weak_ptr<SVVisualObject>(std::static_pointer_cast<SVVisualObject>(context.object));
    };

    // Shown as one line of text in the notation the document panel uses for its optional data,
    // with no field to change it. The blank label keeps the text in line with the labelled rows.
    SVEditorRow metadata =
        listGroup(QStringLiteral("metadata"), QStringLiteral("isMetadataExpanded"), {},
                  [layerOf](const Context &context, QVBoxLayout *layout) {
                      layout->addWidget(
                          hvEditRow(QStringLiteral(" "),
                                    sveditor::plainText(SVMacDocumentEditView::describe(layerOf(context).metadata()))));
                  });

    SVEditorRow transforms = listGroup(
        QStringLiteral("transforms"), QStringLiteral("isTransformsExpanded"),
        [weakLayer, layerOf](const Context &context) {
            const auto weak = weakLayer(context);
            const qsizetype n = layerOf(context).countOfTransforms();
            return std::vector<HVSymbolButton *>{
                new HVSymbolButton(QStringLiteral("plus.circle"), true,
                                   [weak] {
                                       if (const auto live = weak.lock())
                                           sveditor::asOneStep(*live, [&] {
                                               // Appended at the end, so the new keyframe becomes
                                               // the one captioned "finish" and the former last one
                                               // loses that caption at the next build.
                                               live->insertObjectInTransforms(newTransform(*live),
                                                                              live->countOfTransforms());
                                           });
                                   }),
                new HVSymbolButton(QStringLiteral("minus.circle"), n > fewestTransforms, [weak] {
                    const auto live = weak.lock();
                    // The limit is tested again at the click. With three keyframes the first click
                    // leaves two; a second click before the rebuild, with the button still
                    // enabled, finds two and does nothing.
                    if (live && live->countOfTransforms() > fewestTransforms)
                        sveditor::asOneStep(
                            *live, [&] { live->removeObjectFromTransformsAtIndex(live->countOfTransforms() - 1); });
                })};
        },
        [layerOf](const Context &context, QVBoxLayout *layout) {
            addTransformRows(layout, layerOf(context), layerOf(context).transforms());
        });

    SVEditorRow animations = listGroup(
        QStringLiteral("animations"), QStringLiteral("isAnimationsExpanded"),
        [weakLayer, layerOf](const Context &context) {
            const auto weak = weakLayer(context);
            const qsizetype n = layerOf(context).countOfAnimations();
            return std::vector<HVSymbolButton *>{
                new HVSymbolButton(QStringLiteral("plus.circle"), true,
                                   [weak] {
                                       const auto live = weak.lock();
                                       if (!live)
                                           return;
                                       sveditor::asOneStep(*live, [&] {
                                           // A new envelope is given the layer's document and goes
                                           // to the end of the list, so the first envelope, which
                                           // others read, keeps its place.
                                           auto envelope = SVModelObject::make<SVEnvelope>();
                                           envelope->setDocument(live->document());
                                           live->insertObjectInAnimations(envelope, live->countOfAnimations());
                                       });
                                   }),
                new HVSymbolButton(QStringLiteral("minus.circle"), n > fewestAnimations, [weak] {
                    const auto live = weak.lock();
                    // The last envelope left cannot be removed: the button is disabled at one, and
                    // the action checks again in case the list has shrunk since the build.
                    if (live && live->countOfAnimations() > fewestAnimations)
                        sveditor::asOneStep(
                            *live, [&] { live->removeObjectFromAnimationsAtIndex(live->countOfAnimations() - 1); });
                })};
        },
        [layerOf](const Context &context, QVBoxLayout *layout) {
            // Each envelope gets its own point buttons. They act on that envelope, so its points
            // change without the layer's list of animations being touched.
            for (const auto &envelope : layerOf(context).animations()) {
                if (envelope)
                    layout->addWidget(hvButtonRow(QStringLiteral("points"),
                                                  pointButtons(envelope, envelope->document()),
                                                  new SVEnvelopeEditView(envelope)));
            }
        });

    SVEditorRow thumbnailImage = {
        QStringLiteral("thumbnailImage"), [weakLayer, layerOf](const Context &context) -> QWidget * {
            const auto weak = weakLayer(context);
            const Context copy = context;
            // Throws the kept thumbnail away and asks for a rebuild. The image is requested again
            // when the group's body is next made.
            auto *refresh = new HVSymbolButton(QStringLiteral("arrow.clockwise"), true, [weak, view = context.view] {
                if (const auto live = weak.lock())
                    live->discardThumbnailImage();
                if (view)
                    view->requestRebuild();
            });
            return new HVDisclosureGroup(
                QStringLiteral("thumbnailImage"),
                context.state->expandedBinding(context.object->uuid(), QStringLiteral("isThumbnailImageExpanded")),
                [copy, layerOf](QVBoxLayout *layout) {
                    // Asked for inside the body maker, so building the row alone does not call for
                    // a thumbnail. The bitmap row differs in this: it takes its stored image while
                    // the row is being made.
                    if (const std::optional<QImage> image = layerOf(copy).thumbnailImage()) {
                        auto *picture = new QLabel;
                        picture->setPixmap(QPixmap::fromImage(*image));
                        picture->setStyleSheet(QStringLiteral("border: 1px solid rgba(255, 255, 255, 26)"));
                        layout->addWidget(picture);
                    }
                },
                {refresh}, false);
        }};

    // Not in the layer's table: read and cleared directly.
    SVEditorRow thumbnailFileRef = fileReference(
        QStringLiteral("thumbnailFileRef"), {SVFileRefButtons::Plus::inert,
                                             {},
                                             true,
                                             QStringLiteral("Export Thumbnail File"),
                                             [](const SVModelObject &owner) -> std::shared_ptr<SVModelObject> {
                                                 // Supplies the reference for both the row and the
                                                 // export button, since looking the key up in the
                                                 // property table would not find it.
                                                 return static_cast<const SVVisualObject &>(owner).thumbnailFileRef();
                                             },
                                             [](SVModelObject &owner) {
                                                 // The direct setter stands in for sveditor::write
                                                 // here, so the change is announced by hand, and
                                                 // before the value is replaced.
                                                 owner.publishObjectWillChange();
                                                 static_cast<SVVisualObject &>(owner).setThumbnailFileRef(nullptr);
                                             }});

    SVEditorRow placeholderSize = {QStringLiteral("initialPlaceholderSize"),
                                   [weakLayer](const Context &context) -> QWidget * {
                                       const auto weak = weakLayer(context);
                                       // Not in the layer's table: a plain store of the layer's, announced to the
                                       // editor.
                                       auto *field = new HVSizeField(platform::Binding<QSizeF>(
                                           [weak] {
                                               const auto live = weak.lock();
                                               return live ? placeholderSizeOf(*live) : QSizeF();
                                           },
                                           [weak](const QSizeF &size) {
                                               // This binding does not go through sveditor::write,
                                               // so it checks the lock itself: a locked layer keeps
                                               // its size whatever is typed.
                                               if (const auto live = weak.lock(); live && !live->locked()) {
                                                   // Announced first and stored second, the same order
                                                   // as in the other direct stores of this table.
                                                   live->publishObjectWillChange();
                                                   live->setInitialPlaceholderSize(size);
                                               }
                                           }));
                                       field->setObjectName(QStringLiteral("initialPlaceholderSize"));
                                       return hvEditRow(QStringLiteral("initialPlaceholderSize"), field);
                                   }};

    SVEditorRow placeholderTransforms = listGroup(
        QStringLiteral("initialPlaceholderTransforms"), QStringLiteral("isInitialPlaceholderTransformsExpanded"),
        [weakLayer, layerOf](const Context &context) {
            const auto weak = weakLayer(context);
            // Decides the minus button only. Going through the helper means that a layer kind
            // without placeholder transforms counts as having none instead of ending the build
            // with an exception.
            const bool any = !placeholderTransformsOf(layerOf(context)).empty();
            // Takes the list, lets the caller edit the copy and stores it back whole, so plus and
            // minus share the lock check and the announcement. A kind without a list starts from
            // an empty one.
            const auto change = [weak](const std::function<void(std::vector<std::shared_ptr<SVTransform>> &)> &edit) {
                const auto live = weak.lock();
                if (!live || live->locked())
                    return;
                auto list = placeholderTransformsOf(*live);
                edit(list);
                live->publishObjectWillChange();
                live->setInitialPlaceholderTransforms(std::move(list));
            };
            return std::vector<HVSymbolButton *>{new HVSymbolButton(QStringLiteral("plus.circle"), true,
                                                                    [change, weak] {
                                                                        change([&weak](auto &list) {
                                                                            if (const auto live = weak.lock()) {
                                                                                auto transform = newTransform(*live);
                                                                                // The whole list is replaced by one setter call
                                                                                // instead of an insertion into the layer, so the new
                                                                                // transform is told its parent here.
                                                                                transform->setParent(live);
                                                                                list.push_back(transform);
                                                                            }
                                                                        });
                                                                    }),
                                                 new HVSymbolButton(QStringLiteral("minus.circle"), any, [change] {
                                                     change([](auto &list) {
                                                         // The button can be older than the list, and
                                                         // pop_back on an empty vector is undefined.
                                                         if (!list.empty())
                                                             list.pop_back();
                                                     });
                                                 })};
        },
        [layerOf](const Context &context, QVBoxLayout *layout) {
            // These transforms are captioned against the layer's real keyframes, so one that is
            // not among them shows a blank caption.
            addTransformRows(layout, layerOf(context), placeholderTransformsOf(layerOf(context)));
        });

    std::vector<SVEditorRow> effects;
    // The order of this list is the order of the groups. Each name yields both the property key
    // and the flag for the open state, so it has to match the property's spelling.
    for (const char *kind : {"Mask", "Background", "Stroke", "Shadow", "ColorCorrection", "Grayscale", "Sepia", "Blur",
                             "Comic", "Watercolor", "Etching", "Woodcut", "Vignette", "Film", "Video", "LensDistortion",
                             "ChromaKey", "BlendMode"}) {
        const QString name = QString::fromLatin1(kind);
        // "Mask" gives the key effectMask and the flag isEffectMaskExpanded. The rows inside
        // follow from the class of the effect found under that key.
        effects.push_back(
            childGroup(QStringLiteral("effect") + name, QStringLiteral("isEffect%1Expanded").arg(name), &effect));
    }

    // One table for the kinds of layer: the map, text and video sections carry a test and drop out
    // at build time where it fails. The rows prepared above are copied in when the table is first
    // set up.
    static const SVClassEditor editor{
        QStringLiteral("SVVisualObject"),
        {
            identity(),
            toggle(QStringLiteral("locked")),
            section(QStringLiteral("mediaObjectEditors"), mediaRows(SVFileRefButtons::Plus::always)),
            section(QStringLiteral("mapObjectEditors"), mapRows(), isMap),
            section(QStringLiteral("textObjectEditors"), textRows(), isText),
            section(QStringLiteral("videoObjectEditors"), videoRows(), isVideo),
            section(QStringLiteral("visualObjectEditors"),
                    {envelopeWithPoints(QStringLiteral("opacityEnvelope")), toggle(QStringLiteral("hidden")),
                     toggle(QStringLiteral("mirrored")), toggle(QStringLiteral("pseudo3DLayer")),
                     number(QStringLiteral("pseudo3DFactor")), metadata}),
            section(QStringLiteral("animationEditors"), {transforms, animations}),
            section(QStringLiteral("thumbnailEditors"), {thumbnailImage, thumbnailFileRef}),
            section(QStringLiteral("smartGroupEditors"), {textList(QStringLiteral("smartGroupUUIDs"))}),
            section(QStringLiteral("placeholderEditors"),
                    {toggle(QStringLiteral("isPlaceholder")), toggle(QStringLiteral("applyPlaceholderStyle")),
                     enumeration(QStringLiteral("fileReplaceBehavior")),
                     number(QStringLiteral("placeholderReplaceCount"), HVNumberStyle::integer), placeholderSize,
                     placeholderTransforms}),
            section(QStringLiteral("effectsEditors"), effects),
        },
        // What other rows show or follow from them, the background removal (which has no group here), and the
        // values of the kind-specific sections, which come with those sections.
        {QStringLiteral("authoringState"), QStringLiteral("duration"), QStringLiteral("syncTransforms"),
         QStringLiteral("animationEnvelope"), QStringLiteral("isInSmartGroup"),
         QStringLiteral("effectBackgroundRemoval")},
    };
    return editor;
}

} // namespace sveditors

namespace sveditors {

const SVClassEditor &generic()
{
    // The fallback for a class without a table of its own. Its third row stands for as many rows
    // as the object's property table gives, and they are worked out for the object at hand at each
    // build.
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
                     // Passes over what cannot be written or is marked hidden, and the uuid and
                     // lock, which have rows above; the version gets no row either.
                     if (property->isReadOnly() || traits.hidden || key == QLatin1String("uuid") ||
                         key == QLatin1String("locked") || key == QLatin1String("version"))
                         continue;
                     // Stays empty for a type that has no row here, and the property is then left
                     // out without a trace.
                     std::optional<SVEditorRow> row;
                     switch (traits.valueType) {
                     case platform::PropertyValueType::boolean:
                         row = toggle(key);
                         break;
                     case platform::PropertyValueType::integer:
                         // An integer with named options becomes a choice among them, and one
                         // without becomes a number field.
                         row = traits.options.empty() ? number(key, HVNumberStyle::integer) : enumeration(key);
                         break;
                     case platform::PropertyValueType::real:
                         row = number(key);
                         break;
                     case platform::PropertyValueType::text:
                         row = text(key);
                         break;
                     case platform::PropertyValueType::size:
                         row = size(key);
                         break;
                     case platform::PropertyValueType::object:
                         // The row follows from the class of the child that is there now. A
                         // property that holds no child, or one of another class, gets no row
                         // until a later build finds a fitting child.
                         if (sveditor::childAs<SVColor>(*context.object, key))
                             row = color(key);
                         else if (sveditor::childAs<SVEnvelope>(*context.object, key))
                             row = envelope(key);
                         else if (sveditor::childAs<SVTransform>(*context.object, key))
                             row = transform(key);
                         break;
                     default:
                         break;
                     }
                     if (row)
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

namespace sveditors {

namespace {

SVClassEditor effectEditor(const QString &className, std::vector<SVEditorRow> own, QStringList leftOut = {})
{
    // The rows effects have in common come first, then those of the class: the sepia editor shows
    // locked, enabled, amount and tone, in that order. There is no identity row, unlike in the
    // generic editor.
    std::vector<SVEditorRow> rows{toggle(QStringLiteral("locked")), toggle(QStringLiteral("enabled")),
                                  envelope(QStringLiteral("amount"))};
    rows.insert(rows.end(), own.begin(), own.end());
    return {className, rows, leftOut};
}

// Shorthand for a run of number rows in one style. A class that mixes styles calls it once per
// style and joins the results.
std::vector<SVEditorRow> numbers(std::initializer_list<const char *> keys, HVNumberStyle style = HVNumberStyle::real)
{
    std::vector<SVEditorRow> rows;
    for (const char *key : keys)
        rows.push_back(number(QString::fromLatin1(key), style));
    return rows;
}

// Strings lists of rows together in the order given, so that single rows and runs from numbers()
// can stand in one table.
std::vector<SVEditorRow> joined(std::initializer_list<std::vector<SVEditorRow>> parts)
{
    std::vector<SVEditorRow> rows;
    for (const auto &part : parts)
        rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

} // namespace

const SVClassEditor &effectEditorOf(const SVModelObject &effect)
{
    using Style = HVNumberStyle;
    // The background shapes and stroke placements by the names the raw editor gives them.
    static const std::vector<std::pair<qint64, QString>> shapes{
        {0, platform::localized(QStringLiteral("box"), QStringLiteral("SVBackgroundEffectObject"))},
        {1, platform::localized(QStringLiteral("speechBubble"), QStringLiteral("SVBackgroundEffectObject"))},
        {2, platform::localized(QStringLiteral("thoughtBubble"), QStringLiteral("SVBackgroundEffectObject"))},
        {3, platform::localized(QStringLiteral("actionBubble"), QStringLiteral("SVBackgroundEffectObject"))}};
    // A fixed list wins over the options in the property's traits; the mask's type row passes no
    // list and so shows the options of its traits.
    static const std::vector<std::pair<qint64, QString>> placements{
        {0, QStringLiteral("inside")}, {1, QStringLiteral("centered")}, {2, QStringLiteral("outside")}};
    // Filled once, at the first call, and not changed afterwards. That is what makes it right to
    // return references to its entries: inserting later could move them.
    static const QHash<QString, SVClassEditor> editors = [] {
        QHash<QString, SVClassEditor> all;
        // The class name is the lookup key, so it must be spelled exactly as instanceClassName()
        // reports it. A second table of the same name would replace the first.
        const auto add = [&all](const SVClassEditor &editor) { all.insert(editor.className, editor); };
        add(effectEditor(QStringLiteral("SVBackgroundEffectObject"),
                         joined({{enumeration(QStringLiteral("shape"), shapes), color(QStringLiteral("color"))},
                                 numbers({"paddingX", "paddingY", "cornerRadius"}, Style::pixels),
                                 {point(QStringLiteral("arrowVector"))},
                                 numbers({"arrowWidth", "arrowBend", "spikeLength", "spikeJitter"})}),
                         // Follows from the arrow's vector.
                         {QStringLiteral("arrowLength")}));
        add(effectEditor(QStringLiteral("SVBackgroundRemovalEffectObject"),
                         {number(QStringLiteral("quality"), Style::integer)}, {QStringLiteral("fileRef")}));
        add(effectEditor(QStringLiteral("SVBlendModeEffectObject"), {number(QStringLiteral("mode"), Style::integer)}));
        add(effectEditor(QStringLiteral("SVBlurEffectObject"), numbers({"radius"})));
        add(effectEditor(QStringLiteral("SVChromaKeyEffectObject"),
                         {envelope(QStringLiteral("maskHue")), envelope(QStringLiteral("maskSat")),
                          envelope(QStringLiteral("maskLuma")), color(QStringLiteral("despillColor")),
                          number(QStringLiteral("despillFactor")), number(QStringLiteral("debug"), Style::integer)}));
        add(effectEditor(QStringLiteral("SVColorCorrectionEffectObject"),
                         joined({{color(QStringLiteral("tint"))}, numbers({"saturation", "contrast", "gamma"})})));
        add(effectEditor(QStringLiteral("SVFilmEffectObject"),
                         numbers({"grain", "scratches", "blotches", "jitter", "flicker"})));
        add(effectEditor(QStringLiteral("SVGrayscaleEffectObject"), numbers({"red", "green", "blue"})));
        add(effectEditor(QStringLiteral("SVLensDistortionEffectObject"),
                         {point(QStringLiteral("center")), number(QStringLiteral("factor")),
                          number(QStringLiteral("radius"), Style::pixels)}));
        add(effectEditor(QStringLiteral("SVMaskEffectObject"),
                         joined({{enumeration(QStringLiteral("maskType"))},
                                 numbers({"width", "height"}, Style::pixels),
                                 numbers({"feather", "opacity"})}),
                         {QStringLiteral("fileRef"), QStringLiteral("transforms"), QStringLiteral("size"),
                          QStringLiteral("filename")}));
        add(effectEditor(QStringLiteral("SVSepiaEffectObject"), numbers({"tone"})));
        add(effectEditor(QStringLiteral("SVShadowEffectObject"),
                         {color(QStringLiteral("color")), number(QStringLiteral("blurRadius"), Style::pixels),
                          point(QStringLiteral("offset"))}));
        add(effectEditor(QStringLiteral("SVStrokeEffectObject"),
                         {color(QStringLiteral("color")), number(QStringLiteral("width"), Style::pixels),
                          enumeration(QStringLiteral("placement"), placements)}));
        // Four drawing effects have the same properties and share these rows; the loop below
        // enters them under four class names.
        const std::vector<SVEditorRow> stylize =
            joined({numbers({"smoothing", "detail", "inkStroke", "inkFill", "colorSteps", "colorFill"}),
                    {number(QStringLiteral("algorithm"), Style::integer)}});
        for (const char *kind :
             {"SVComicEffectObject", "SVWatercolorEffectObject", "SVEtchingEffectObject", "SVWoodcutEffectObject"})
            add(effectEditor(QString::fromLatin1(kind), stylize));
        add(effectEditor(QStringLiteral("SVVideoEffectObject"),
                         joined({numbers({"lineWidth"}, Style::pixels), numbers({"lineContrast", "flicker"})})));
        add(effectEditor(QStringLiteral("SVVignetteEffectObject"),
                         {number(QStringLiteral("factor")), number(QStringLiteral("radius"), Style::pixels),
                          number(QStringLiteral("feather"))}));
        return all;
    }();
    // Looked up by the name the object reports for itself. An effect without an entry falls back
    // to the generic editor, which reads its rows from the property table, so it can still be
    // edited.
    const auto found = editors.constFind(effect.instanceClassName());
    return found == editors.constEnd() ? generic() : *found;
}

const SVClassEditor &effect()
{
    // A table function takes no object, so it cannot know which effect it is for. This table
    // therefore has a single row, which looks up the effect's own table when it is built and puts
    // the rows it finds into one column.
    static const SVClassEditor editor{QStringLiteral("SVEffectObject"),
                                      {{QString(),
                                        [](const Context &context) -> QWidget * {
                                            const SVClassEditor &own = effectEditorOf(*context.object);
                                            QWidget *rows = sveditor::column();
                                            // Named after the table that was found, so the column
                                            // shows which class's rows it holds, while the editor
                                            // around it keeps the common name.
                                            rows->setObjectName(own.className);
                                            for (const SVEditorRow &row : own.rows) {
                                                // Runs the found rows with the same context, so
                                                // their fields, buttons and rebuild requests belong
                                                // to the surrounding editor. A null widget is passed
                                                // over here as well.
                                                if (QWidget *widget = row.make(context))
                                                    sveditor::columnLayout(rows)->addWidget(widget);
                                            }
                                            return rows;
                                        }}},
                                      {}};
    return editor;
}

} // namespace sveditors
