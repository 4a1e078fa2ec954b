#pragma once

#include "SVMacEffectInspector.h"

#include "copypaste/SVCopyPasteProtocol.h"
#include "pasteboard/SVModelPasteboard.h"

#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

class HVMultiValueBoolInspectorView;
class HVMultiValueDoubleInspectorView;
class HVMultiValueIntInspectorView;
class HVMultiValueTextField;
class QPushButton;
class SVMacOptionsGroupView;
class SVMacRouteHeadIconPicker;
class SVMacRouteRangeInspector;
class SVMapObjectsController;
class SVMultiValueColorPicker;
class SVMultiValueColorPickerView;
class SVMultiValueEnvelopeView;
class SVOptionsGroupActions;

// The controls of the map section, top to bottom: the button that opens the map assistant on the one
// selected map layer, the groups Route Section, Route Head, Route Style and Waypoint Style, the opacity and
// animation groups the section gives, and the Effects group with its fourteen effect inspectors. Every
// control writes all selected map layers through the map selection controller of the options context; each
// group's action menu copies, pastes and resets its values through the shared model pasteboard (the Effects
// group the eleven effects whose inspectors have defaults, as one step named "Effects"; the route groups
// leave their steps the names the layers' setters give them). While collapsed, each group names its values
// in its header. As a whole, the section copies, pastes and resets the values of its shortcut table
// (defaultValues()) through the copy-paste protocol, naming the step "Map".
class SVMacMapOptionsView : public QWidget, public SVCopyPasteProtocol {
public:
    explicit SVMacMapOptionsView(QWidget *layerGroups, QWidget *parent = nullptr);
    ~SVMacMapOptionsView() override;

    std::shared_ptr<SVMapObjectsController> selection() const;

    // The texts of the collapsed groups.
    QString routeSectionSummary() const;
    QString routeHeadSummary() const;
    QString routeDesignSummary() const;
    QString waypointDesignSummary() const;
    QString effectsSummary() const;

    // What Reset writes in each group, by key path: a new table with new colours and envelopes each call.
    static SVModelPasteboard::KeyPathValues routeSectionDefaultValues();
    // No head image (an empty reference), size 40, rotating, not flipped, tinted black.
    static SVModelPasteboard::KeyPathValues routeHeadDefaultValues();
    static SVModelPasteboard::KeyPathValues routeDesignDefaultValues();
    static SVModelPasteboard::KeyPathValues waypointDesignDefaultValues();
    // Mask, stroke, shadow, colour correction, grayscale, sepia, blur, comic, watercolor, etching and
    // vignette, as their inspectors reset them.
    static SVModelPasteboard::KeyPathValues effectsDefaultValues();

    // SVCopyPasteProtocol. The selection is the map layers' selection controller of the options context (an
    // empty one while there is none); the values are those the section's Copy and Paste cover as a whole:
    // the route stretch, the line and the waypoint size, the speed a constant envelope; no envelope takes
    // part in cross-pasting; the step is named "Map" on the context's undo manager, if it has one.
    HVSelectionController &selectionController() const override;
    SVModelPasteboard::KeyPathValues defaultValues() const override;
    std::optional<QString> crossPasteEnvelopeKey() const override;
    void setUndoName() override;
    // The section's own "Copy", "Paste" and "Reset" of those values: each Paste and Reset one step of the
    // options context's undo manager named "Map" (the map layers' selection controller has no undo manager
    // to group its writes), a Paste leaving out copied values that do not suit the layers.
    HVMenuItemSpecs sectionMenuItems();

    // Exactly one layer selected.
    bool isEditEnabled() const;
    // Asks the window to open the map assistant on the one selected map layer of a document; nothing
    // otherwise.
    void editMap();
    // Pastes a route group's copied values at the key paths (and the envelope points last kept by any panel
    // at the envelope key) as one step, with the name given or the ones the layers' setters give; a copied
    // value of the wrong type or outside the range of its property is left out, so the layers keep theirs.
    void pasteRouteValues(const QStringList &keyPaths, const std::optional<QString> &envelopeKey,
                          const QString &undoName = QString());
    // Pastes the Route Head group's copied values in the same way: a head image of another document is imported into
    // the document of each layer first; a layer whose copied image cannot be read keeps its whole head.
    void pasteRouteHeadValues();

    QPushButton *editButton() const { return m_editButton; }
    SVMacOptionsGroupView *routeSectionGroup() const { return m_routeSectionGroup; }
    SVMacOptionsGroupView *routeHeadGroup() const { return m_routeHeadGroup; }
    SVMacOptionsGroupView *routeDesignGroup() const { return m_routeDesignGroup; }
    SVMacOptionsGroupView *waypointDesignGroup() const { return m_waypointDesignGroup; }
    SVMacOptionsGroupView *effectsGroup() const { return m_effectsGroup; }
    SVOptionsGroupActions &routeSectionActions() const { return *m_routeSectionActions; }
    SVOptionsGroupActions &routeHeadActions() const { return *m_routeHeadActions; }
    SVOptionsGroupActions &routeDesignActions() const { return *m_routeDesignActions; }
    SVOptionsGroupActions &waypointDesignActions() const { return *m_waypointDesignActions; }
    SVOptionsGroupActions &effectsActions() const { return *m_effectsActions; }

    // The controls of the groups, made the first time their group opens.
    SVMacRouteRangeInspector *rangeInspector() const { return m_range; }
    HVMultiValueBoolInspectorView *renderBeforeToggle() const { return m_renderBefore; }
    HVMultiValueTextField *opacityBeforeField() const { return m_opacityBefore; }
    QWidget *renderBeforeRow() const { return m_renderBeforeRow; }
    SVMultiValueEnvelopeView *animationSpeedView() const { return m_animationSpeed; }
    SVMacRouteHeadIconPicker *headPicker() const { return m_headPicker; }
    HVMultiValueDoubleInspectorView *headSizeRow() const { return m_headSize; }
    const std::vector<HVMultiValueBoolInspectorView *> &headToggles() const { return m_headToggles; }
    SVMultiValueColorPicker *tintPicker() const { return m_tintPicker; }
    SVMultiValueColorPickerView *lineColorPicker() const { return m_lineColor; }
    HVMultiValueIntInspectorView *lineStyleMenu() const { return m_lineStyle; }
    HVMultiValueDoubleInspectorView *lineWidthRow() const { return m_lineWidth; }
    QWidget *waypointContent() const { return m_waypointContent; }
    SVMultiValueColorPickerView *waypointColorPicker() const { return m_waypointColor; }
    SVMultiValueColorPickerView *waypointStrokeColorPicker() const { return m_waypointStrokeColor; }
    HVMultiValueDoubleInspectorView *waypointWidthRow() const { return m_waypointWidth; }
    HVMultiValueDoubleInspectorView *waypointStrokeWidthRow() const { return m_waypointStrokeWidth; }

    // The render-before row takes edits while a selected layer starts after the route's beginning.
    bool canRenderBeforeInPoint() const;
    // Reads every shown value and enabling condition again.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *routeSectionInspectors();
    QWidget *routeHeadInspectors();
    QWidget *routeDesignInspectors();
    QWidget *waypointDesignInspectors();
    std::vector<QWidget *> effectsInspectors();

    // What selectionController() gives while the context holds no map selection.
    std::shared_ptr<SVMapObjectsController> m_emptySelection;
    QPushButton *m_editButton = nullptr;
    SVMacOptionsGroupView *m_routeSectionGroup = nullptr;
    SVMacOptionsGroupView *m_routeHeadGroup = nullptr;
    SVMacOptionsGroupView *m_routeDesignGroup = nullptr;
    SVMacOptionsGroupView *m_waypointDesignGroup = nullptr;
    SVMacOptionsGroupView *m_effectsGroup = nullptr;
    std::unique_ptr<SVOptionsGroupActions> m_routeSectionActions;
    std::unique_ptr<SVOptionsGroupActions> m_routeHeadActions;
    std::unique_ptr<SVOptionsGroupActions> m_routeDesignActions;
    std::unique_ptr<SVOptionsGroupActions> m_waypointDesignActions;
    std::unique_ptr<SVOptionsGroupActions> m_effectsActions;

    SVMacRouteRangeInspector *m_range = nullptr;
    HVMultiValueBoolInspectorView *m_renderBefore = nullptr;
    HVMultiValueTextField *m_opacityBefore = nullptr;
    QWidget *m_renderBeforeRow = nullptr;
    SVMultiValueEnvelopeView *m_animationSpeed = nullptr;
    SVMacRouteHeadIconPicker *m_headPicker = nullptr;
    HVMultiValueDoubleInspectorView *m_headSize = nullptr;
    std::vector<HVMultiValueBoolInspectorView *> m_headToggles;
    SVMultiValueColorPicker *m_tintPicker = nullptr;
    SVMultiValueColorPickerView *m_lineColor = nullptr;
    HVMultiValueIntInspectorView *m_lineStyle = nullptr;
    HVMultiValueDoubleInspectorView *m_lineWidth = nullptr;
    QWidget *m_waypointContent = nullptr;
    SVMultiValueColorPickerView *m_waypointColor = nullptr;
    SVMultiValueColorPickerView *m_waypointStrokeColor = nullptr;
    HVMultiValueDoubleInspectorView *m_waypointWidth = nullptr;
    HVMultiValueDoubleInspectorView *m_waypointStrokeWidth = nullptr;

    bool m_isRoutePortionExpanded = false;
    bool m_isRouteIconExpanded = false;
    bool m_isRouteDesignExpanded = false;
    bool m_isWaypointDesignExpanded = false;
    bool m_isEffectsExpanded = false;
    SVEffectInspectorExpansion m_effectInspectors;
};
