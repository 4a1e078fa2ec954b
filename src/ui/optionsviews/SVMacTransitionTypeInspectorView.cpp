/*
 * Offers the transition types in a grouped pop-up and writes the chosen raw number to the selected
 * transitions through the property controller. When such an edit ends, the type they then share
 * becomes the default of new transitions, one turn of the main queue later. The closing "OTHER"
 * item runs an action instead: it presents the random transition view for the selected objects.
 */
#include "SVMacTransitionTypeInspectorView.h"

#include "HVMultiValueInspectors.h"
#include "SVMacRandomTransitionView.h"
#include "SVOptionsContext.h"

#include "controllers/SVTransitionObjectsController.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/DispatchQueue.h"

#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace svtransitiontypemenu {

QIcon icon(SVTransitionType type)
{
    const std::optional<QImage> image = type.selectedIcon();
    return image && !image->isNull() ? QIcon(QPixmap::fromImage(*image)) : QIcon();
}

HVMenuItemSpec menuItemSpec(SVTransitionType type)
{
    HVMenuItemSpec item;
    // Scaled to a square of iconSize whatever the image's proportions. A type without a usable
    // image keeps its item, with no picture set.
    if (const std::optional<QImage> image = type.selectedIcon(); image && !image->isNull())
        item.image = QIcon(
            QPixmap::fromImage(image->scaled(iconSize, iconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    item.title = type.displayName();
    // The raw number is what the pop-up reads and writes, and what fromRawValue() turns back into
    // a type when the default is stored.
    item.value = type.rawValue();
    return item;
}

HVMenuItemSpecs menuItemSpecs(std::function<void()> randomAction)
{
    using T = SVTransitionType;
    // The groups hold 23 types: cut and the 22 that have option rows. A type added to the options
    // view needs an entry here too, or the menu cannot offer it.
    const std::pair<const char *, std::vector<T>> groups[] = {
        {"TRADITIONAL", {T::cut, T::fade, T::dissolve, T::blur}},
        {"2D EFFECTS", {T::linearWipe, T::circularWipe, T::angularWipe, T::slide, T::push, T::twirl}},
        {"3D EFFECTS", {T::flip, T::blinds, T::cube, T::shuffle, T::topple, T::thumbThrough, T::barnDoor, T::pageCurl}},
        {"FUN EFFECTS", {T::zoom, T::aperture, T::flash, T::pixelate, T::brokenTube}},
    };
    HVMenuItemSpecs items;
    for (const auto &[heading, types] : groups) {
        items.push_back(HVMenuItemSpec::sectionHeading(SVMacTransitionInspectorView::text(heading)));
        for (const T type : types)
            items.push_back(menuItemSpec(type));
        // Follows the last group as well, which sets it apart from "OTHER".
        items.push_back(HVMenuItemSpec::separator());
    }
    items.push_back(HVMenuItemSpec::sectionHeading(SVMacTransitionInspectorView::text("OTHER")));
    // Carries an action and no raw number, so the item itself is given no type to write.
    items.push_back(HVMenuItemSpec::actionItem(icon(T::random), SVTransitionType(T::random).displayName(),
                                               std::move(randomAction)));
    return items;
}

} // namespace svtransitiontypemenu

SVMacTransitionTypeInspectorView::SVMacTransitionTypeInspectorView(
    std::shared_ptr<SVPropertyController<qint64>> propertyController,
    std::weak_ptr<SVTransitionObjectsController> transitionObjectsController, QWidget *parent)
    : SVMacTransitionInspectorView(std::nullopt, QStringLiteral("SVMacTransitionOptionsView.type"),
                                   text("Transition Type"), parent),
      m_selection(std::move(transitionObjectsController))
{
    // Asks the controller for its binding at every use, so it follows the selection of that
    // moment. Without a controller it reads an empty list and ignores writes.
    const auto binding = platform::Binding<std::vector<qint64>>(
        [propertyController] {
            return propertyController ? propertyController->binding().value() : std::vector<qint64>{};
        },
        [propertyController](const std::vector<qint64> &values) {
            if (propertyController)
                propertyController->binding().setValue(values);
        });
    m_control = new HVMultiValueIntInspectorView(
        text("Type"), binding, svtransitiontypemenu::menuItemSpecs([this] { setRandomTransition(); }), {},
        [propertyController] {
            // The block holds the controller and not this row, so it can still run after the row
            // has been deleted. A mixed selection has no unique value and leaves the default as it
            // was.
            platform::DispatchQueue::main().async([propertyController] {
                const std::optional<qint64> raw = propertyController ? propertyController->uniqueValue() : std::nullopt;
                // A number that names no type is not stored.
                if (const auto type = raw ? SVTransitionType::fromRawValue(*raw) : std::nullopt)
                    SVTransitionObject::setDefaultType(*type);
            });
        });
    column()->addWidget(m_control);
    if (propertyController)
        observe(*propertyController);
}

std::shared_ptr<SVTransitionObjectsController> SVMacTransitionTypeInspectorView::selection() const
{
    // The controller given at construction comes first; the options context is asked only once
    // that one has gone.
    if (auto held = m_selection.lock())
        return held;
    const auto context = SVOptionsContext::of(this);
    return context ? context->transitionObjectsController.lock() : nullptr;
}

void SVMacTransitionTypeInspectorView::setRandomTransition()
{
    // The selection is read when the item is chosen, not when the menu was built; without a
    // controller the view gets an empty list.
    const auto transitions = selection();
    SVMacRandomTransitionView::present(this, transitions ? transitions->selectedObjectsOf<SVTransitionObject>()
                                                         : std::vector<std::shared_ptr<SVTransitionObject>>{});
}

void SVMacTransitionTypeInspectorView::refresh()
{
    m_control->refresh();
}
