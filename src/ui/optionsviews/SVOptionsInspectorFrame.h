#pragma once

#include "copypaste/SVCopyPasteProtocol.h"

#include "platform/foundation/Binding.h"
#include "platform/widgets/HVMenuItemSpec.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HVDisclosureButton;
class HVDisclosureView;
class HVSelectionController;
class QWidget;
class SVMacActionPopup;

// The frame the inspectors of an option section share, laid into their widget: a header of the disclosure
// button (with the title, where given), the widgets given for it, and the action pop-up at its end, shown
// only while expanded, that opens the menu asked for at that moment; below it the content in a sub-group
// box, shown while expanded. A click on the disclosure button runs `toggled`. The content is given made, or
// as a function that makes it the first time the frame is synced expanded (at once when it starts so): the
// rows of a group that stays collapsed are never made.
class SVOptionsInspectorFrame {
public:
    using MenuItems = std::function<HVMenuItemSpecs()>;
    using Content = std::function<QWidget *()>;

    SVOptionsInspectorFrame(QWidget *owner, platform::Binding<bool> isExpanded, const QString &title,
                            std::vector<QWidget *> headerWidgets, MenuItems menu,
                            std::optional<platform::Binding<int>> chosen, QWidget *content,
                            std::function<void()> toggled);
    SVOptionsInspectorFrame(QWidget *owner, platform::Binding<bool> isExpanded, const QString &title,
                            std::vector<QWidget *> headerWidgets, MenuItems menu,
                            std::optional<platform::Binding<int>> chosen, Content makeContent,
                            std::function<void()> toggled);

    HVDisclosureButton *button() const { return m_button; }
    SVMacActionPopup *popup() const { return m_popup; }
    bool isExpanded() const;
    // Shows the body for the flag now (made first where it is made late), and the pop-up while expanded
    // (never where the inspector has no menu).
    void sync(bool hasMenu = true);

    // The selection of the moment, else one of nothing: what Copy, Paste and Reset work on.
    HVSelectionController &selection(const std::shared_ptr<HVSelectionController> &current) const;

    // The protocol's Copy, Paste and Reset, each run through `step` (one undo step named after the
    // inspector, which the inspector opens), none standing for a value of the menu.
    static HVMenuItemSpecs copyPasteResetSteps(SVCopyPasteProtocol &protocol,
                                               const std::function<void(const std::function<void()> &)> &step);

private:
    void build(QWidget *owner, platform::Binding<bool> isExpanded, const QString &title,
               std::vector<QWidget *> headerWidgets, MenuItems menu, std::optional<platform::Binding<int>> chosen,
               QWidget *body, std::function<void()> toggled);
    void makeContentIfExpanded();

    HVDisclosureButton *m_button = nullptr;
    SVMacActionPopup *m_popup = nullptr;
    HVDisclosureView *m_disclosure = nullptr;
    std::shared_ptr<HVSelectionController> m_emptySelection;
    // Where the content is made late: the body's column it goes into, and what makes it until it is made.
    QWidget *m_lateBody = nullptr;
    Content m_makeContent;
};
