#pragma once

#include "SVPropertyEditor.h"

#include <QColor>
#include <QColorDialog>
#include <QPointer>

class QToolButton;

// A colour: a well showing it, empty with the placeholder for a selection of several colours. A click
// opens the colour picker; the colours it passes while open are one scrub, which OK commits and Cancel
// takes back.
class SVColorWellEditor : public SVPropertyEditor {
public:
    SVColorWellEditor(platform::PropertyTraits traits, QWidget *parent);
    ~SVColorWellEditor() override;

    QVariant value() const override;
    void setControlName(const QString &name) override;
    QToolButton *well() const { return m_well; }
    // The picker while it is open; null otherwise.
    QColorDialog *picker() const { return m_picker; }
    void openPicker();

protected:
    void display(const QVariant &value) override;

private:
    void showColor(const QColor &color);

    QToolButton *m_well;
    QColor m_color;
    QPointer<QColorDialog> m_picker;
};
