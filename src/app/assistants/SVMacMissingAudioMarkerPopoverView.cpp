/*
 * Offers two ways out for a slide that waits for an absent audio marker, for this slide or for all
 * in that state. Both buttons go through setContinueType, which picks the slides, changes them in
 * one named step and then closes the popover. The texts come from static methods, so they can be
 * read without a view.
 */
#include "SVMacMissingAudioMarkerPopoverView.h"

#include "pane/SVMacAuthoringDocument.h"

namespace {

// Puts the view's name before the short one, so "title" becomes
// "SVMacMissingAudioMarkerPopoverView.title".
QString key(const char *name)
{
    return QStringLiteral("SVMacMissingAudioMarkerPopoverView.") + QLatin1String(name);
}

} // namespace

SVMacMissingAudioMarkerPopoverView::SVMacMissingAudioMarkerPopoverView(
    const std::shared_ptr<SVSlideObject> &slideObject, QWidget *parent)
    : SVMacWarningPopoverView(QStringLiteral("SVMacMissingAudioMarkerPopoverView"), title(), parent),
      m_slideObject(slideObject)
{
    addText(QStringLiteral("message"), message());
    addButton(QStringLiteral("button-1"), alertText(key("button-1"), QStringLiteral("Continue After the Duration")),
              [this] { setContinueType(SVSlideObject::ContinueType::slideDuration, m_slideObject); });
    // Differs from the first button only in the last argument, which widens the change from this
    // slide to all in the same state.
    addButton(QStringLiteral("button-all"),
              alertText(key("button-all"), QStringLiteral("Continue After the Duration for All Such Slides")),
              [this] { setContinueType(SVSlideObject::ContinueType::slideDuration, m_slideObject, true); });
}

QString SVMacMissingAudioMarkerPopoverView::title()
{
    return alertText(key("title"), QStringLiteral("Missing Audio Marker"));
}

QString SVMacMissingAudioMarkerPopoverView::message()
{
    return alertText(key("message"),
                     QStringLiteral("This slide continues at an audio marker, but no audio marker is left for it. "
                                    "The slideshow will wait here."));
}

void SVMacMissingAudioMarkerPopoverView::setContinueType(SVSlideObject::ContinueType type,
                                                         const std::shared_ptr<SVSlideObject> &slide, bool fixAll)
{
    // The given slide leads to the document even when all slides are to be changed, so it is
    // needed in both cases.
    const auto document = authoringDocumentOf(slide);
    if (!document)
        return;
    // The slides are collected before any of them changes, so setting one cannot influence which
    // others are chosen.
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    if (fixAll) {
        for (const std::shared_ptr<SVSlideObject> &each : document->slideObjects()) {
            // Empty entries are skipped. The given slide has to match the state too, and is not
            // added otherwise.
            if (each && each->authoringState() == SVSlideObject::AuthoringState::missingAudioMarker)
                slides.push_back(each);
        }
    } else {
        slides.push_back(slide);
    }
    // One call covers all the changes, so they share a single step name. The lambda captures by
    // reference and therefore relies on being run before this method returns.
    performNamedStep(*document, undoName(QStringLiteral("Continue Type"), QStringLiteral("SVMacSlideOptionsView")),
                     [&] {
                         for (const std::shared_ptr<SVSlideObject> &each : slides)
                             each->setContinueType(type);
                     });
    // Closed only after the change is made. A view that is in no popover skips this, so the method
    // also works on its own.
    if (platform::HVPopover *popover = this->popover())
        popover->close();
}

platform::HVPopover *SVMacMissingAudioMarkerPopoverView::showPopover(const std::shared_ptr<SVSlideObject> &slideObject,
                                                                     const QRect &labelRect, QWidget &widget)
{
    // Checked before the view is built, so no view is created for nothing.
    if (!slideObject)
        return nullptr;
    // The anchor is the label's rectangle moved 8 pixels to the right: one that starts at x = 20
    // is used from x = 28.
    return present(new SVMacMissingAudioMarkerPopoverView(slideObject), 2, labelRect.translated(8, 0), widget,
                   platform::HVPopover::Edge::top);
}
