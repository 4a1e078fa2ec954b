#pragma once

#include "SVPropertyEditor.h"

class SVNumberField;

// A point: two number fields, x and y, with the traits' range and unit for both; a selection of several
// points shows both empty with the placeholder. Changing either is an edit of the whole point; of several
// points, once both coordinates are given.
class SVPointEditor : public SVPropertyEditor {
public:
    SVPointEditor(platform::PropertyTraits traits, QWidget *parent);

    QVariant value() const override;
    // The fields are named `name` + ".x" and ".y".
    void setControlName(const QString &name) override;
    SVNumberField *xField() const { return m_x; }
    SVNumberField *yField() const { return m_y; }

protected:
    void display(const QVariant &value) override;

private:
    QVariant point() const;
    void connectField(SVNumberField *field);

    SVNumberField *m_x;
    SVNumberField *m_y;
};
