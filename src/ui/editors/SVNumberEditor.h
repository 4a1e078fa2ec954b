#pragma once

#include "SVPropertyEditor.h"

class SVNumberField;

// A number, a percentage, an angle or a time in seconds: one spin box with the traits' range, step and
// unit. Typing a number, an arrow key or a wheel notch is an edit; holding an arrow with the mouse is a
// scrub, which Escape cancels.
class SVNumberEditor : public SVPropertyEditor {
public:
    SVNumberEditor(platform::PropertyTraits traits, QWidget *parent);

    QVariant value() const override;
    void setControlName(const QString &name) override;
    SVNumberField *field() const { return m_field; }

protected:
    void display(const QVariant &value) override;

private:
    QVariant storedVariant() const;

    SVNumberField *m_field;
};
