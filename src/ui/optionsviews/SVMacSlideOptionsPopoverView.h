#pragma once

#include "platform/foundation/Cancellable.h"

#include <QWidget>
#include <memory>

class HVMultiValueAttributedStringInspectorView;
class HVMultiValueStringInspectorView;
class SVSlideObject;

// The form of the storyboard's popover for one slide: its name and its notes, each written to the slide at
// once and undone as "Name" or "Notes" on the undo manager of the slide's document (none without one). An
// emptied name or notes leaves the slide with none. The form follows the slide, so undo and edits
// elsewhere show.
class SVMacSlideOptionsPopoverView : public QWidget {
public:
    static constexpr int formWidth = 240;

    explicit SVMacSlideOptionsPopoverView(std::shared_ptr<SVSlideObject> slide, QWidget *parent = nullptr);
    ~SVMacSlideOptionsPopoverView() override;

    HVMultiValueStringInspectorView *nameRow() const { return m_name; }
    HVMultiValueAttributedStringInspectorView *notesRow() const { return m_notes; }
    void refresh();

private:
    std::shared_ptr<SVSlideObject> m_slide;
    HVMultiValueStringInspectorView *m_name = nullptr;
    HVMultiValueAttributedStringInspectorView *m_notes = nullptr;
    bool m_refreshScheduled = false;
    platform::Cancellable m_observer;
};
