#pragma once

#include "SVMacStoryboardObjectView.h"

#include <QImage>
#include <memory>
#include <optional>

class QMenu;
class SVTransitionObject;

// A slide's transition: a small marker centred on the slide's left edge, showing its type's icon (the
// selected or the deselected one) where the type has one, else a mark of its kind: a bar for a cut, a
// blend for every other type. Its object name is "SVMacStoryboardTransitionView". A right click offers the
// transition types for the selected transitions, and random transitions.
class SVMacStoryboardTransitionView : public SVMacStoryboardObjectView {
public:
    static inline const QString identifier = QStringLiteral("SVMacStoryboardTransitionView");
    explicit SVMacStoryboardTransitionView(QGraphicsItem *parent = nullptr);
    std::shared_ptr<SVTransitionObject> transitionObject() const;
    // The slide the transition leads into.
    std::shared_ptr<SVSlideObject> slideObject() const override;
    // Over the cells it joins, it takes their presses.
    bool takesPressesFirst() const override { return true; }

    // Offers the context menu and follows the transition's type; the controller calls it once the view is
    // configured.
    void prepare();
    // The context-menu gesture; none without the authoring controller, the transition or its slide.
    std::optional<SVMacGesture> contextMenu();
    // A new menu of the transition types with the transition's own checked, the random entry last; the
    // caller owns it. Choosing a type sets it on every selected transition as one undo step "Transition".
    QMenu *makeMenu();
    // Gives every selected transition the type (a raw value), as one undo step "Transition"; a value that
    // names no type changes nothing.
    void setTransitionType(qint64 type);
    // The panel that makes the selected transitions random, over the storyboard's window.
    void setRandomTransitionType();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // Stores the state and shows the alpha of the last chapter facts for the mode.
    void updateLayout(ViewMode mode, bool tracksExpanded, double scale, bool animated) override;
    // Inside an expanded chapter (or none) it shows; inside a folded one only on the chapter's first slide
    // and only in the storyboard mode.
    void updateAlpha(bool chapterExpanded, bool firstSlide, bool lastSlide);
    // The icon for the transition's type (a cut without a transition) as the view is selected or not; none
    // when the type has no icon. Each icon is read once and kept.
    std::optional<QImage> icon() const;

private:
    bool m_chapterExpanded = true;
    bool m_firstSlide = false;
    std::vector<platform::Cancellable> m_observers;
};
