#pragma once

#include "model/SVColor.h"
#include "platform/foundation/Cancellable.h"

#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

class HVMultiValueAttributedStringInspectorView;
class HVMultiValueBoolInspectorView;
class HVMultiValueStringInspectorView;
class QLabel;
class SVChapterObject;

// The form of the storyboard's popover for one chapter: its name, notes, colour (eight swatches, the first
// removing the colour, the others translucent), whether it loops, and the playback variants it plays in,
// with a warning while it plays in none. Every control writes the chapter at once and the form follows the
// chapter, so undo and edits elsewhere show. The edits are undone as "Chapter Options", a colour as
// "Chapter Color", on the undo manager of the chapter's document (none without one).
class SVMacChapterOptionsPopoverView : public QWidget {
public:
    static constexpr int formWidth = 280;
    // The colours the swatches set, the first none; the swatches draw the first almost transparent.
    static const std::array<std::optional<SVColor::Values>, 8> &swatchColors();

    explicit SVMacChapterOptionsPopoverView(std::shared_ptr<SVChapterObject> chapter, QWidget *parent = nullptr);
    ~SVMacChapterOptionsPopoverView() override;

    QStringList allVariants() const;
    bool allVariantsDisabled() const;
    // Sets the chapter's colour to that of the swatch at the index, as a click on it does.
    void chooseSwatch(int index);

    HVMultiValueStringInspectorView *nameRow() const { return m_name; }
    HVMultiValueAttributedStringInspectorView *notesRow() const { return m_notes; }
    HVMultiValueBoolInspectorView *loopsRow() const { return m_loops; }
    const std::vector<HVMultiValueBoolInspectorView *> &variantRows() const { return m_variants; }
    const std::vector<QWidget *> &swatches() const { return m_swatches; }
    QWidget *warning() const { return m_warning; }

    void refresh();

private:
    void scheduleRefresh();
    void rebuildVariants();

    std::shared_ptr<SVChapterObject> m_chapter;
    HVMultiValueStringInspectorView *m_name = nullptr;
    HVMultiValueAttributedStringInspectorView *m_notes = nullptr;
    HVMultiValueBoolInspectorView *m_loops = nullptr;
    std::vector<QWidget *> m_swatches;
    QWidget *m_variantColumn = nullptr;
    std::vector<HVMultiValueBoolInspectorView *> m_variants;
    QStringList m_shownVariants;
    QWidget *m_warning = nullptr;
    bool m_refreshScheduled = false;
    platform::Cancellable m_observer;
};
