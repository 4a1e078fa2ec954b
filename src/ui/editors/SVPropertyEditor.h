#pragma once

#include "platform/foundation/PropertyTraits.h"
#include "platform/foundation/SelectionValue.h"

#include <QVariant>
#include <QWidget>
#include <functional>

class SVNumberField;

// The editor of one property of a selection, made from the property's traits (SVPropertyEditorFactory).
// It shows the selection's value: one value as it is, several as an empty field with a placeholder, and
// nothing selected, or a key path a selected object lacks, as a disabled empty field. What the user does
// comes out through the handlers, in the model's terms (a percentage as its fraction): a finished edit,
// or the steps of a scrub (a held arrow, a drag, a picker left open) between its start and its end.
class SVPropertyEditor : public QWidget {
public:
    struct Handlers {
        // A finished edit: the new value, one undo step.
        std::function<void(const QVariant &value)> edited;
        // A scrub: its start, each value it passes and its end (committed, or cancelled by Escape).
        std::function<void()> scrubBegan;
        std::function<void(const QVariant &value)> scrubbed;
        std::function<void(bool committed)> scrubEnded;
    };

    // The placeholder of a field whose selected objects hold several values.
    static QString multipleValuesPlaceholder();

    SVPropertyEditor(platform::PropertyTraits traits, QWidget *parent);

    const platform::PropertyTraits &traits() const { return m_traits; }
    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

    void showSelectionValue(const platform::SelectionValue &value);
    // Whether the editor shows several values (an empty field with the placeholder).
    bool showsMultipleValues() const { return m_multipleValues; }
    // The value shown, in the model's terms; empty while the editor shows several values or none.
    virtual QVariant value() const = 0;
    // Names the editor's own control (a spin box, a check box) by the name a panel finds it by.
    virtual void setControlName(const QString &name) = 0;

protected:
    // Shows one value, or none at all (an empty variant) for several values or no selection.
    virtual void display(const QVariant &value) = 0;

    // Lays the control out beside the ones added before it, the first taking the editor's focus.
    void addControl(QWidget *control);
    // A press on the number field starts a scrub, its release commits it and Escape cancels it.
    void scrubOnPress(SVNumberField *field);

    // For the editors: report what the user did. An edit clears the several-values display.
    void reportEdit(const QVariant &value);
    void reportScrubBegan();
    void reportScrub(const QVariant &value);
    void reportScrubEnded(bool committed);
    bool isScrubbing() const { return m_scrubbing; }
    // Several values are shown no more once the user gave one.
    void clearMultipleValues() { m_multipleValues = false; }

private:
    platform::PropertyTraits m_traits;
    Handlers m_handlers;
    bool m_multipleValues = false;
    bool m_scrubbing = false;
};
