#pragma once

#include "SVObjectEditView.h"

#include "platform/widgets/HVMenuItemSpec.h"

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class QVBoxLayout;
class SVDocument;
class SVEnvelope;

// The row makers, each for one property of the edited object; labels are the property names.
namespace svrows {

SVEditorRow identity();
// The row the property's traits make: a toggle of a flag, a number field in the traits' unit (a pop-up of
// their options beside a whole number that has some), a text or a list of texts, a size, or the value rows of
// the colour, envelope, transform or point it holds; the bare label for any other value.
SVEditorRow property(const QString &key);
// That row, or none for a value of no row.
std::optional<SVEditorRow> rowOfTraits(const SVModelObject &object, const QString &key);
SVEditorRow toggle(const QString &key);
// A number field bounded by the traits and written in their unit, or in `style` where a row writes the value
// otherwise than its traits.
SVEditorRow number(const QString &key, std::optional<HVNumberStyle> style = std::nullopt);
SVEditorRow text(const QString &key);
// A pop-up of the property's choices beside its number; `choices` replaces the model's where the editor
// offers other items.
SVEditorRow enumeration(const QString &key, std::optional<std::vector<std::pair<qint64, QString>>> choices = {});
// The same over a menu of grouped entries, made when the row is.
SVEditorRow menuEnumeration(const QString &key, std::function<HVMenuItemSpecs()> items);
SVEditorRow size(const QString &key);
// A point row of a child point.
SVEditorRow point(const QString &key);
// The value rows of a child colour, transform or envelope.
SVEditorRow color(const QString &key);
SVEditorRow transform(const QString &key);
SVEditorRow envelope(const QString &key);
// A text that may be none: "plus.circle" while none, "minus.circle" while present. A field opened by the
// plus button stays open while empty (the model keeps an empty text as none) until text is typed or minus
// is pressed. `rich` stores attributed text.
SVEditorRow optionalText(const QString &key, bool rich = false);
// A colour that may be none: plus gives opaque black, minus removes it.
SVEditorRow optionalColor(const QString &key);
// A list of texts: plus appends an empty entry, minus drops the last; each entry a field.
SVEditorRow texts(const QString &key);
// The buttons of a file reference row.
struct SVFileRefButtons {
    enum class Plus {
        none,        // no plus button
        whileAbsent, // enabled while the row has no reference
        always,      // always enabled
        inert,       // shown, disabled: there is no way to make such a reference
    };
    Plus plus = Plus::none;
    // What the plus button does: choose a file for the reference.
    std::function<void(const std::shared_ptr<SVModelObject> &owner, QWidget *window)> add;
    // A minus button, enabled while there is a reference, clears it.
    bool clears = false;
    // An export button with this panel title, enabled while the referenced file exists; none when empty.
    QString exportTitle;
    // For a reference the class's table does not hold: read and clear it directly.
    std::function<std::shared_ptr<SVModelObject>(const SVModelObject &owner)> get;
    std::function<void(SVModelObject &owner)> clear;
};

// A file reference: its path and whether the file is there, or nothing without one, with its buttons.
SVEditorRow fileReference(const QString &key, SVFileRefButtons buttons = {});
// The texts of a list of strings, each in one line: plus appends an empty entry, minus drops the last.
SVEditorRow textList(const QString &key);
// An envelope with buttons: plus appends the point (0, 0), minus removes the last point.
SVEditorRow envelopeWithPoints(const QString &key);
// A collapsible group of the child object's editor; `flag` names the group's open state.
SVEditorRow childGroup(const QString &key, const QString &flag, const SVClassEditor &(*editor)());
// The same for a child that may be none: plus makes it with `make`, minus removes it.
SVEditorRow optionalChildGroup(const QString &key, const QString &flag, const SVClassEditor &(*editor)(),
                               std::function<std::shared_ptr<SVModelObject>(SVModelObject &owner)> make);

// A number field of the property, bounded by its traits and written in their unit, or in `style`.
HVNumberField *boundField(const SVEditorContext &context, const QString &key,
                          std::optional<HVNumberStyle> style = std::nullopt);
// A list group whose header holds the disclosure button and the given buttons.
SVEditorRow listGroup(const QString &key, const QString &flag,
                      std::function<std::vector<HVSymbolButton *>(const SVEditorContext &)> buttons,
                      std::function<void(const SVEditorContext &, QVBoxLayout *)> body);
// The plus and minus buttons of a row, in that order, each enabled as given and doing its action (none does
// nothing).
std::vector<HVSymbolButton *> plusMinusButtons(bool plusEnabled, std::function<void()> plus, bool minusEnabled,
                                               std::function<void()> minus);

// What the plus and minus buttons of a list of child objects do to the owner's list.
template <class Owner> struct SVListEdits {
    std::function<qsizetype(const Owner &)> count;
    // Puts a new element at the index, the list's end.
    std::function<void(Owner &, qsizetype)> insert;
    std::function<void(Owner &, qsizetype)> remove;
    // The fewest elements the list keeps: minus stops there.
    qsizetype fewest = 0;
};

// The plus and minus buttons of a list of child objects: plus appends a new element, minus removes the last
// while the list holds more than its fewest, each one undo step named `name`. Both act on the live owner (and
// do nothing once it is gone); without an owner they are disabled.
template <class Owner>
std::vector<HVSymbolButton *> listButtons(const std::shared_ptr<Owner> &owner, const QString &name,
                                          SVListEdits<Owner> list)
{
    const std::weak_ptr<Owner> weak = owner;
    const bool removable = owner && list.count(*owner) > list.fewest;
    return plusMinusButtons(
        bool(owner),
        [weak, name, list] {
            if (const auto live = weak.lock())
                sveditor::asOneStep(*live, name, [&] { list.insert(*live, list.count(*live)); });
        },
        removable,
        [weak, name, list] {
            const auto live = weak.lock();
            if (live && list.count(*live) > list.fewest)
                sveditor::asOneStep(*live, name, [&] { list.remove(*live, list.count(*live) - 1); });
        });
}

// A list group of child objects whose header holds the list's plus and minus buttons, their steps named `key`.
template <class Owner>
SVEditorRow listGroup(const QString &key, const QString &flag, SVListEdits<Owner> edits,
                      std::function<void(const SVEditorContext &, QVBoxLayout *)> body)
{
    return listGroup(
        key, flag,
        [key, edits](const SVEditorContext &context) {
            return listButtons<Owner>(std::static_pointer_cast<Owner>(context.object), key, edits);
        },
        body);
}

// The buttons of an envelope's points: plus appends (0, 0), minus removes the last point.
std::vector<HVSymbolButton *> pointButtons(const std::shared_ptr<SVEnvelope> &envelope,
                                           const std::shared_ptr<SVDocument> &document, const QString &name);

// One entry of a class's rows: a key stands for the row its property's traits make, so that a list says only
// the order and the rows it makes otherwise.
struct Row {
    Row(const char *key) : row(property(QString::fromLatin1(key))) {}
    Row(SVEditorRow made) : row(std::move(made)) {}
    SVEditorRow row;
};
std::vector<SVEditorRow> rowsOf(std::initializer_list<Row> entries);
std::vector<SVEditorRow> joined(std::initializer_list<std::vector<SVEditorRow>> parts);

} // namespace svrows

namespace sveditors {

// Every shown property of the object's own table, each by its value type.
const SVClassEditor &generic();

} // namespace sveditors
