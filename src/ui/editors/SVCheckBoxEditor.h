#pragma once

#include "SVPropertyEditor.h"

class QCheckBox;

// A flag: a check box, half checked for a selection of several values; a click sets every object.
class SVCheckBoxEditor : public SVPropertyEditor {
public:
    SVCheckBoxEditor(platform::PropertyTraits traits, QWidget *parent);

    QVariant value() const override;
    void setControlName(const QString &name) override;
    QCheckBox *checkBox() const { return m_checkBox; }

protected:
    void display(const QVariant &value) override;

private:
    QCheckBox *m_checkBox;
};
