#pragma once

#include "SVMacEffectInspector.h"

#include <QString>
#include <QWidget>
#include <memory>

class SVOptionsGroupActions;
class SVMacMediaFileInspector;
class SVMacMediaFilePreview;
class SVMacOptionsGroupView;

// The groups of the image section around its opacity group: the File group, which names the file of the
// one selected layer and shows its thumbnail (the section puts it above the opacity group), and the Effects
// group over the selected image layers, whose menu copies, pastes and resets the fifteen effects of
// effectsGroupDefaults(SVEffectHolder::image) together, and which while collapsed names every effect that at
// least one selected layer has on, in the order of its inspectors, or "None". The layers come from the
// image selection controller of the options context.
class SVMacImageOptionsView : public QWidget {
public:
    explicit SVMacImageOptionsView(QWidget *parent = nullptr);
    ~SVMacImageOptionsView() override;

    QString effectsSummary() const;
    SVMacOptionsGroupView *effectsGroup() const { return m_effectsGroup; }
    SVMacMediaFileInspector *fileInspector() const { return m_fileInspector; }
    SVMacMediaFilePreview *filePreview() const { return m_filePreview; }
    void refresh();

private:
    SVMacOptionsGroupView *m_effectsGroup = nullptr;
    std::unique_ptr<SVOptionsGroupActions> m_effectsActions;
    SVMacMediaFileInspector *m_fileInspector = nullptr;
    SVMacMediaFilePreview *m_filePreview = nullptr;
    bool m_isEffectsExpanded = false;
    SVEffectInspectorExpansion m_effectInspectors;
    bool m_isFileExpanded = false;
};
