#pragma once

#include "SVEditorSupport.h"

#include "platform/widgets/HVMenuItemSpec.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class HVDisclosureGroup;
class SVAudioObject;
class SVSlideObject;
class SVVisualObject;

// What a row is made for: the object it edits and the open editor's view state.
struct SVEditorContext {
    std::shared_ptr<SVModelObject> object;
    std::shared_ptr<SVEditorState> state;
    // The view the row sits in, for a row that changes what it shows without a change of the model.
    QPointer<SVObservingView> view;
};

// One row of a class's editor: the property it shows (empty for a row of none) and how it is made.
struct SVEditorRow {
    QString key;
    std::function<QWidget *(const SVEditorContext &context)> make;
    // Further properties the row shows beside `key`.
    QStringList alsoShows = {};
};

// The editor of one model class: its rows in order, and the properties of the class's table that it leaves
// out on purpose (derived values, caches, what another row shows).
struct SVClassEditor {
    QString className;
    std::vector<SVEditorRow> rows;
    QStringList leftOut;
};

// One object's rows, read from the live object and made anew (once per turn) when the object announces a
// change. Only this object is observed: the groups of its children observe theirs.
class SVObjectEditView : public SVObservingView {
public:
    SVObjectEditView(const std::shared_ptr<SVModelObject> &object, const SVClassEditor &editor,
                     std::shared_ptr<SVEditorState> state);
    const std::shared_ptr<SVModelObject> &object() const { return m_object; }

private:
    std::shared_ptr<SVModelObject> m_object;
};

// The row makers, each for one property of the edited object; labels are the property names.
namespace svrows {

SVEditorRow identity();
SVEditorRow toggle(const QString &key);
SVEditorRow number(const QString &key, HVNumberStyle style = HVNumberStyle::real);
SVEditorRow text(const QString &key);
// A pop-up of the property's choices beside its number; `choices` replaces the model's where the editor
// offers other items.
SVEditorRow enumeration(const QString &key, std::optional<std::vector<std::pair<qint64, QString>>> choices = {});
// The same over a menu of grouped entries, made when the row is.
SVEditorRow menuEnumeration(const QString &key, std::function<HVMenuItemSpecs()> items);
SVEditorRow size(const QString &key, HVNumberStyle style = HVNumberStyle::points);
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

} // namespace svrows

// The editors of the model classes and the groups that hold them.
namespace sveditors {

const SVClassEditor &slide();
const SVClassEditor &transition();
const SVClassEditor &chapter();
const SVClassEditor &audioObject();
const SVClassEditor &audioMarker();
const SVClassEditor &settings();
const SVClassEditor &visualObject();
// Every shown property of the object's own table, each by its value type.
const SVClassEditor &generic();
// The editor of an effect of any kind: the rows of its own kind's editor.
const SVClassEditor &effect();
// The editor of one effect kind, by the effect's class; the generic editor for a kind without one.
const SVClassEditor &effectEditorOf(const SVModelObject &effect);

// The media file actions of a layer or an audio item. A chosen file is imported into the package and becomes
// the working file, its path the identifier, its metadata read by its kind; a file that gives no original
// reference keeps the one there is. The panels offer the owner's kind of media only: movies for a video layer,
// sounds for an audio item, pictures for any other layer. Nothing changes when the panel is cancelled; a file of
// another kind, or one whose import fails, changes nothing either and is logged as an error step of the undo log.
void replaceMediaFile(const std::shared_ptr<SVModelObject> &owner, QWidget *window);
void selectOriginalFileRef(const std::shared_ptr<SVModelObject> &owner, QWidget *window);
// The caption of a keyframe transform of the layer: "start" for the first, "finish" for the last, " " else.
QString transformCaption(const SVVisualObject &layer, const SVModelObject &transform);

// Titles of the groups: "slideObjects[<index>]" (0 without one), the layer's class, the audio item's track.
QString slideTitle(const SVSlideObject &slide);
QString layerTitle(const SVVisualObject &layer);
QString audioTitle(const SVAudioObject &audio);

// A collapsible group titled `title` whose body is the object's editor, open while `flag` of the object is.
HVDisclosureGroup *objectGroup(const QString &title, const std::shared_ptr<SVModelObject> &object,
                               const SVClassEditor &editor, const std::shared_ptr<SVEditorState> &state,
                               const QString &flag = QStringLiteral("isExpanded"));
// The group of an audio item in its slide's editor, titled by its track and following its tag.
QWidget *audioGroup(const std::shared_ptr<SVAudioObject> &audio, const std::shared_ptr<SVEditorState> &state);

} // namespace sveditors
