#pragma once

#include "HVMultiValueDoubleInspectorView.h"
#include "SVEffectSmartGroupMixin.h"
#include "SVOptionsSelectionFollower.h"

#include "controls/SVNumberFormatter.h"
#include "copypaste/SVCopyPasteProtocol.h"
#include "platform/foundation/Binding.h"
#include "platform/widgets/HVSlider.h"

#include <QColor>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class HVDisclosureButton;
class HVDisclosureView;
class HVMultiValueBoolInspectorView;
class HVSelectionController;
class SVEnvelope;
class SVMacActionPopup;
class SVMultiValueEnvelopeView;
class SVMacEffectInspector;
class SVOptionsInspectorFrame;

// One entry of a menu of values: the key of its title, the English title where no table has the key, and
// the value it writes.
struct SVEffectInspectorItem {
    const char *key;
    const char *text;
    int value;
};

// What sets one kind of effect inspector apart: its slot in the edited objects ("effectBlur"), its title and
// string table, whether it has an amount envelope (with the presets and cross-pasting of that envelope), the
// exclusive effects it switches off, its value rows and the values Reset writes.
struct SVEffectInspectorKind {
    // A row of the kind's own making: its widget with how it shows the values of the moment.
    struct CustomRow {
        QWidget *widget;
        std::function<void()> refresh;
    };
    // A value row; its label and tool tip are the kind's table's texts for "Label." and "Tooltip." followed by
    // the key path, the English texts given here where the table has none. A number row by default; a choice
    // of whole numbers from a pop-up, or a colour, as made below.
    struct Row {
        enum class Control { number, choice, colour, angle, envelope, custom };
        // A number row over values derived from the field rather than the field itself (a distance and an angle
        // of a point): what the selection shows, and how one value is written to every selected object.
        using Read = std::function<std::vector<double>(const HVSelectionController &)>;
        using Write = std::function<void(HVSelectionController &, double)>;

        // A number row over the field, its range and formatter from the field's traits.
        Row(const char *field, const char *label, const char *tooltip, const char *labelField = nullptr)
            : field(field), label(label), tooltip(tooltip), labelField(labelField)
        {
        }
        // A row of its own range and formatter: a number derived from the field (with `read` and `write`), or
        // a control that shows no range.
        Row(const char *field, double minimum, double maximum, const SVNumberFormatter &formatter, const char *label,
            const char *tooltip, const char *labelField = nullptr)
            : field(field), minimum(minimum), maximum(maximum), formatter(&formatter), label(label), tooltip(tooltip),
              labelField(labelField)
        {
        }
        // A pop-up of the options the traits of the field offer, in their order, each titled with the kind's
        // table's text for the option's title.
        static Row choice(const char *field, const char *label, const char *tooltip);
        static Row colour(const char *field, const char *label, const char *tooltip, bool opacity = false);
        // An angle of 0 to 360 degrees with a dial and a field; it switches nothing on and brings no smart
        // group along, and is usable only while every selected object gives a value that `usable` accepts.
        static Row angle(const char *labelField, const char *label, const char *tooltip, Read read, Write write,
                         std::function<bool(const HVSelectionController &)> usable);
        // A curve whose points only slide along its axis, over the colours `background` gives for the
        // selection of the moment; with the layers' common duration as its time scale where `timed`.
        static Row envelope(const char *field, const char *label, const char *tooltip,
                            std::function<std::vector<QColor>(const HVSelectionController &)> background, bool timed);
        // A row of the kind's own making at this place among the others, given its label; its tool tip is
        // named after the field (none without a field).
        using Make = std::function<CustomRow(SVMacEffectInspector &, const QString &label)>;
        static Row custom(const char *field, const char *label, const char *tooltip, Make make);

        const char *field; // "radius" for "effectBlur.radius"
        double minimum = 0.0;
        double maximum = 0.0;
        const SVNumberFormatter *formatter = nullptr;
        const char *label;
        const char *tooltip;
        // The field the row's label and tool tip are named after, where it is not the edited one.
        const char *labelField;
        Control control = Control::number;
        // What a number row over the field shows other than the field's traits, where the section offers
        // other values than the model.
        HVMultiValueDoubleInspectorView::Overrides overrides = {};
        bool opacity = false;
        // How the slider's place maps to the value, and the colour its track is filled with (the accent
        // colour where unset).
        HVSlider::Response response = HVSlider::Response::linear;
        std::optional<QColor> tint = {};
        Read read = {};
        Write write = {};
        std::function<bool(const HVSelectionController &)> usable = {};
        // The field the tool tip is named after, where it is not the label's.
        const char *tooltipField = nullptr;
        // Whether an edit of the row switches the effect on as it begins.
        bool switchesOn = true;
        std::function<std::vector<QColor>(const HVSelectionController &)> background = {};
        bool timed = false;
        // Whether the row shows for the selection of the moment (always, unset).
        std::function<bool(const HVSelectionController &)> shownWhen = {};
        Make make = {};
    };
    // A whole-number field chosen in the action menu, under a heading: each item writes its value.
    struct Choice {
        const char *field;
        const char *heading;
        const char *headingText;
        std::vector<SVEffectInspectorItem> items;
    };

    QString slot = {};
    // The table of the objects the rows' fields belong to: the effect's class (the layers', for a section over
    // their plain properties); the number rows take their range and formatter from its traits, the choice rows
    // their options, and the switch is the check box of its flag.
    const platform::PropertyTable &(*properties)() = nullptr;
    const char *title = "";
    QString table = {};
    bool hasAmount = true;
    bool hasPresets = true;
    // Whether the amount's points paste across the inspectors of other effects.
    bool crossPastesAmount = true;
    QStringList competitors = {};
    std::vector<Row> rows = {};
    std::function<SVModelPasteboard::KeyPathValues()> defaults = {};
    std::optional<Choice> choice = {};
    // How many of the rows stand before the amount.
    int rowsBeforeAmount = 0;
    // Whether the end of an edit of the amount brings the smart groups along too.
    bool syncsAfterAmount = false;
    // Rows of the kind's own making after the value rows (pickers, colours, switches), and the fields whose
    // changes ask them to show the values of the moment.
    std::function<std::vector<CustomRow>(SVMacEffectInspector &)> customRows = {};
    std::vector<const char *> customFields = {};
    // What switching the effect on through an edit also does, after its rivals are switched off.
    std::function<void(SVMacEffectInspector &)> alsoOnEnable = {};
    // Whether the effect's switch is usable for the selection of the moment (always, unset).
    std::function<bool(const HVSelectionController &)> switchUsable = {};
    // What the end of a click on the switch does in place of switching the rivals off and bringing the smart
    // groups along.
    std::function<void(SVMacEffectInspector &)> switchEnded = {};
    // A small mark made for the header, right after the switch.
    std::function<QWidget *()> headerMark = {};
    // A section over plain properties of the objects rather than an effect's slot (an empty slot): the
    // field of its switch, the key of the switch's label (the title where unset), and whether it has an
    // action menu, switches itself on with an edit and brings the smart groups along.
    const char *switchField = "enabled";
    const char *switchLabel = nullptr;
    bool hasActionMenu = true;
    bool editsSwitchOn = true;
    bool syncsSmartGroups = true;
};

// Whether each effect inspector of one option section is expanded, by the inspector's slot; each starts
// collapsed. The section owns it and outlives its bindings.
class SVEffectInspectorExpansion {
public:
    platform::Binding<bool> binding(const QString &slot);

private:
    std::map<QString, bool> m_expanded;
};

// One collapsible section of the options panel over one effect of every selected object: the header holds
// the disclosure button, the effect's switch over all selected objects (mixed when they differ) and, while
// expanded, an action menu with Copy, Paste and Reset (and on kinds with an amount envelope the presets
// "Constant", "Ease in" and "Ease out"); the body the amount envelope and the value rows. An edit of the
// envelope or of a value switches the effect on as it begins (and its exclusive rivals off); the end of a
// value edit or of a switch brings the other members of the objects' smart groups along. Every edit is one
// undo step named after the effect; a preset, paste or reset that changed nothing leaves no step and names
// none. The section follows the selection by itself.
class SVMacEffectInspector : public QWidget, public SVCopyPasteProtocol {
public:
    using SelectionProvider = std::function<std::shared_ptr<HVSelectionController>()>;

    SVMacEffectInspector(SVEffectInspectorKind kind, SelectionProvider selectionController,
                         platform::Binding<bool> isExpanded, QWidget *parent = nullptr);
    ~SVMacEffectInspector() override;

    const SVEffectInspectorKind &kind() const { return m_kind; }
    // The localized title, which also names the section's undo steps.
    QString title() const;
    QString keyPath(const char *field) const;

    // A new envelope on every call: the effect at 0 for the first tenth of the time, rising to full until
    // nine tenths; and the reverse.
    static std::shared_ptr<SVEnvelope> fadeIn();
    static std::shared_ptr<SVEnvelope> fadeOut();

    // Gives every selected object a copy of the envelope as its amount; neither switches the effect on nor
    // brings the smart groups along.
    void setPreset(const std::shared_ptr<SVEnvelope> &envelope);
    // Switches the effect on for every selected object, and its exclusive rivals off.
    void autoEnable();
    void disableCompetingEffects();
    void syncSmartGroupEffects() const;

    HVMenuItemSpecs actionMenuItems();
    bool isExpanded() const;
    HVDisclosureButton *disclosureButton() const;
    HVMultiValueBoolInspectorView *enableToggle() const { return m_toggle; }
    SVMacActionPopup *actionPopup() const;
    SVMultiValueEnvelopeView *amountView() const { return m_amountView; }
    const std::vector<HVMultiValueDoubleInspectorView *> &valueRows() const { return m_rows; }
    // The rows that are not number rows (pop-ups, colours, those of the kind's own making), in their order.
    std::vector<QWidget *> otherRows() const;
    // Shows the body for the flag now and the values of the selection of this moment.
    void refresh();
    // The selection of this moment, for the rows of a kind's own making; none once it is gone.
    std::shared_ptr<HVSelectionController> selection();
    // Gives every selected object the value at the field of the slot as one step named after the effect.
    void write(const char *field, const QVariant &value);
    // Runs a write as one undo step named `name`, dropped with its name when it changed nothing; the section
    // then shows the values of that moment.
    void performStep(const QString &name, const std::function<void()> &write);
    // The text of the kind's table at the key (the built-in English tables among them), else the English one
    // given, else the key itself, for a key that is an English text.
    QString text(const QString &key, const char *english = nullptr) const;

    // SVCopyPasteProtocol
    HVSelectionController &selectionController() const override;
    SVModelPasteboard::KeyPathValues defaultValues() const override;
    std::optional<QString> crossPasteEnvelopeKey() const override;
    void setUndoName() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    class SmartGroups;

    void follow();
    void scheduleUpdate();
    void updateValues();
    QWidget *makeRow(const SVEffectInspectorKind::Row &row);
    platform::Binding<std::vector<double>> numbers(const SVEffectInspectorKind::Row &row);
    void writeToAll(const QString &keyPath, const QVariant &value);
    // Runs a preset, paste or reset as one undo step named after the effect, dropped when it changed nothing.
    void performStep(const std::function<void()> &write);

    SVEffectInspectorKind m_kind;
    SelectionProvider m_selectionProvider;
    std::shared_ptr<HVSelectionController> m_selection;
    std::unique_ptr<SmartGroups> m_smartGroups;
    std::unique_ptr<SVOptionsInspectorFrame> m_frame;
    HVMultiValueBoolInspectorView *m_toggle = nullptr;
    SVMultiValueEnvelopeView *m_amountView = nullptr;
    std::vector<HVMultiValueDoubleInspectorView *> m_rows;
    std::vector<SVEffectInspectorKind::CustomRow> m_customRows;
    std::vector<std::pair<QWidget *, std::function<bool(const HVSelectionController &)>>> m_conditionalRows;
    SVOptionsSelectionFollower m_follower;
    bool m_updatePending = false;
};
