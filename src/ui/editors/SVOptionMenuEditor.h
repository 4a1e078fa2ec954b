#pragma once

#include "SVPropertyEditor.h"

class QComboBox;

// A choice among the options of the traits, by their titles; no choice, with the placeholder, for a
// selection of several values or a value the menu does not offer.
class SVOptionMenuEditor : public SVPropertyEditor {
public:
    SVOptionMenuEditor(platform::PropertyTraits traits, QWidget *parent);

    QVariant value() const override;
    void setControlName(const QString &name) override;
    QComboBox *menu() const { return m_menu; }

protected:
    void display(const QVariant &value) override;

private:
    QComboBox *m_menu;
};
