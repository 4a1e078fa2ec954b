#pragma once

#include <QString>
#include <QWidget>

class SVMacOptionsGroupView;

// The part of the image section below the opacity group: the Effects group over the selected image layers,
// which while collapsed names every effect that at least one selected layer has on, in the order of its
// inspectors, or "None". The layers come from the image selection controller of the options context.
class SVMacImageOptionsView : public QWidget {
public:
    explicit SVMacImageOptionsView(QWidget *parent = nullptr);

    QString effectsSummary() const;
    SVMacOptionsGroupView *effectsGroup() const { return m_effectsGroup; }
    void refresh();

private:
    SVMacOptionsGroupView *m_effectsGroup = nullptr;
    bool m_isEffectsExpanded = false;
};
