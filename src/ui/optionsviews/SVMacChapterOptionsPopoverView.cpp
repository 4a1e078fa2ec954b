/*
 * Builds a form that edits one chapter: name, notes, colour, looping and a check box for each
 * playback variant. Apart from the colour, each control reads and writes the chapter through a
 * binding that holds it weakly; a colour goes through chooseSwatch() as an edit step. When the
 * chapter announces a change, scheduleRefresh() queues refresh(), which reads the controls again
 * and rebuilds the variant rows if the document's list has changed. The form can also be made with
 * a null chapter, and its controls then read empty lists.
 */
#include "SVMacChapterOptionsPopoverView.h"

#include "HVColorPatchView.h"
#include "HVMultiValueInspectors.h"
#include "SVOptionsContext.h"
#include "SVOptionsEditStep.h"

#include "document/SVDocument.h"
#include "model/SVColor.h"
#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSettings.h"
#include "text/SVAttributedString.h"

#include "platform/foundation/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacStoryboardViewController"));
}

// A swatch of the colour row: a colour patch that a click chooses.
class Swatch : public HVColorPatchView {
public:
    // The colour given here is for drawing; what a click does is left to the callback, which may
    // be empty.
    Swatch(std::shared_ptr<SVColor> drawn, std::function<void()> onClick)
        : HVColorPatchView(std::move(drawn)), m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The choice falls on release, so pressing on a swatch and letting go outside it chooses
        // nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// A labelled row of the form: the label at the left, trailing-aligned, then the content.
QWidget *labelled(const QString &label, QWidget *content)
{
    // The row has no parent yet: the caller must put it into a layout, which then owns it. The
    // line takes over the label and the content.
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *name = new QLabel(label);
    // A common minimum width lines up the content of the rows built here, as long as their labels
    // fit into 60 pixels.
    name->setMinimumWidth(60);
    name->setAlignment(Qt::AlignRight | Qt::AlignTop);
    line->addWidget(name);
    line->addWidget(content, 1);
    return row;
}

} // namespace

const std::array<std::optional<SVColor::Values>, 8> &SVMacChapterOptionsPopoverView::swatchColors()
{
    // The first entry stands for no colour. The order matters: a position in this array is the
    // index that chooseSwatch() takes and the place of the swatch in m_swatches.
    static const std::array<std::optional<SVColor::Values>, 8> colors{
        std::nullopt,
        SVColor::Values{1, 0, 0, 0.3},
        SVColor::Values{1, 0.6, 0, 0.3},
        SVColor::Values{1, 1, 0, 0.3},
        SVColor::Values{0, 1, 0, 0.3},
        SVColor::Values{0, 0.8, 0.8, 0.3},
        SVColor::Values{0, 0.1, 1, 0.3},
        SVColor::Values{0.8, 0, 1, 0.3},
    };
    return colors;
}

SVMacChapterOptionsPopoverView::SVMacChapterOptionsPopoverView(std::shared_ptr<SVChapterObject> chapter,
                                                               QWidget *parent)
    : QWidget(parent), m_chapter(std::move(chapter))
{
    setObjectName(QStringLiteral("SVMacChapterOptionsPopoverView"));
    if (m_chapter)
        SVOptionsContext::installForObject(this, *m_chapter);
    // Every edit of the form but a colour is undone under the form's name.
    SVOptionsContext::setUndoName(this, text("Chapter Options"));
    // The 40 pixels are the left and right margins of 20 each, so the content keeps the full
    // formWidth.
    setFixedWidth(formWidth + 40);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(8);
    auto *title = new QLabel(text("Chapter Options"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);

    // The bindings share this weak pointer, so they add no owner to the chapter. Once it cannot be
    // locked, reading gives an empty list and writing does nothing.
    const std::weak_ptr<SVChapterObject> weak = m_chapter;
    // The row is made for several values, but a chapter supplies a list of one, and of a written
    // list just the first entry is used.
    m_name = new HVMultiValueStringInspectorView(
        text("Name"), platform::Binding<std::vector<QString>>(
                          [weak] {
                              const auto chapter = weak.lock();
                              return chapter ? std::vector<QString>{chapter->name()} : std::vector<QString>{};
                          },
                          [weak](const std::vector<QString> &names) {
                              if (const auto chapter = weak.lock(); chapter && !names.empty())
                                  chapter->setName(names.front());
                          }));
    column->addWidget(m_name);
    m_notes = new HVMultiValueAttributedStringInspectorView(
        text("Notes"),
        platform::Binding<std::vector<SVAttributedString>>(
            [weak] {
                const auto chapter = weak.lock();
                // A chapter without notes gives one empty text rather than an empty list, which
                // would read as having no chapter.
                return chapter ? std::vector<SVAttributedString>{chapter->notes().value_or(SVAttributedString())}
                               : std::vector<SVAttributedString>{};
            },
            [weak](const std::vector<SVAttributedString> &notes) {
                if (const auto chapter = weak.lock(); chapter && !notes.empty())
                    chapter->setNotes(notes.front());
            }));
    column->addWidget(m_notes);

    auto *swatchRow = new QWidget;
    auto *swatchLine = new QHBoxLayout(swatchRow);
    swatchLine->setContentsMargins(0, 0, 0, 0);
    swatchLine->setSpacing(4);
    for (int index = 0; index < int(swatchColors().size()); ++index) {
        const std::optional<SVColor::Values> &color = swatchColors()[std::size_t(index)];
        auto drawn = std::make_shared<SVColor>(color.value_or(SVColor::Values{0, 0, 0, 0.01}));
        // The index is captured by value, because the loop variable is gone by the time of a
        // click.
        auto *swatch = new Swatch(std::move(drawn), [this, index] { chooseSwatch(index); });
        m_swatches.push_back(swatch);
        swatchLine->addWidget(swatch);
    }
    swatchLine->addStretch();
    // The colour is a step of its own name.
    SVOptionsContext::setUndoName(swatchRow, text("Chapter Color"));
    column->addWidget(labelled(text("Color"), swatchRow));

    m_loops = new HVMultiValueBoolInspectorView(text("Options"), text("Loops"),
                                                platform::Binding<std::vector<bool>>(
                                                    [weak] {
                                                        const auto chapter = weak.lock();
                                                        return chapter ? std::vector<bool>{chapter->loops()}
                                                                       : std::vector<bool>{};
                                                    },
                                                    [weak](const std::vector<bool> &loops) {
                                                        if (const auto chapter = weak.lock(); chapter && !loops.empty())
                                                            chapter->setLoops(loops.front());
                                                    }));
    column->addWidget(m_loops);

    auto *variants = new QWidget;
    auto *variantStack = new QVBoxLayout(variants);
    variantStack->setContentsMargins(0, 0, 0, 0);
    // The variant rows have a column of their own, so that rebuildVariants() can add rows at its
    // end and they still stay above the warning.
    m_variantColumn = new QWidget;
    auto *toggles = new QVBoxLayout(m_variantColumn);
    toggles->setContentsMargins(0, 0, 0, 0);
    variantStack->addWidget(m_variantColumn);
    auto *warning = new QLabel(platform::localized(QStringLiteral("⚠️"), QString(), QString()) + QLatin1Char(' ') +
                               text("ChapterOptions.playbackVariant.warning"));
    warning->setWordWrap(true);
    QFont small = warning->font();
    small.setPointSize(11);
    warning->setFont(small);
    QPalette yellow = warning->palette();
    yellow.setColor(QPalette::WindowText, QColor(Qt::yellow));
    warning->setPalette(yellow);
    warning->setContentsMargins(-4, 4, 0, 0);
    m_warning = warning;
    variantStack->addWidget(m_warning);
    column->addWidget(labelled(text("ChapterOptions.playbackVariant.label"), variants));

    if (m_chapter)
        m_observer = m_chapter->objectWillChange().sink([this] { scheduleRefresh(); });
    // Needed here because the variant rows do not exist until rebuildVariants() has run for the
    // first time.
    refresh();
}

SVMacChapterOptionsPopoverView::~SVMacChapterOptionsPopoverView() = default;

QStringList SVMacChapterOptionsPopoverView::allVariants() const
{
    const auto document = m_chapter ? m_chapter->document() : nullptr;
    const auto settings = document ? document->settings() : nullptr;
    // A missing chapter, document or settings object each leads to an empty list, so callers need
    // no null tests.
    return settings ? settings->allVariants() : QStringList();
}

bool SVMacChapterOptionsPopoverView::allVariantsDisabled() const
{
    for (const QString &variant : allVariants()) {
        if (m_chapter && m_chapter->isIncluded(variant))
            return false;
    }
    // One included variant is enough for false. With an empty list the loop does not run and the
    // answer is true.
    return true;
}

void SVMacChapterOptionsPopoverView::chooseSwatch(int index)
{
    // With eight swatches, -1 and 8 are turned away; the index is used on both the colours and
    // m_swatches below.
    if (!m_chapter || index < 0 || index >= int(swatchColors().size()))
        return;
    const std::optional<SVColor::Values> &color = swatchColors()[std::size_t(index)];
    // A colour of the chapter's own, never one the form holds.
    std::shared_ptr<SVColor> chosen = color ? std::make_shared<SVColor>(*color) : nullptr;
    // Index 0 sets a null colour, index 3 a new one of 1, 1, 0 at 0.3. Passing the swatch ties the
    // step to the row that carries the name "Chapter Color". The lambda refers to the local
    // `chosen`, so it has to run before this method returns.
    performEditStep(m_swatches[std::size_t(index)], {}, [&] { m_chapter->setColor(chosen); }, {});
    refresh();
}

void SVMacChapterOptionsPopoverView::scheduleRefresh()
{
    // Further announcements before the queued refresh are absorbed by it; refresh() lowers the
    // flag again.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void SVMacChapterOptionsPopoverView::rebuildVariants()
{
    const QStringList variants = allVariants();
    // refresh() comes here after each change of the chapter, so rows are kept while the list is
    // the same. Ticking a check box therefore does not delete the row being used.
    if (variants == m_shownVariants && m_variants.size() == std::size_t(variants.size()))
        return;
    m_shownVariants = variants;
    // Deleting a widget also takes it out of its parent and layout. The pointers dangle from here
    // until the clear() below.
    for (HVMultiValueBoolInspectorView *row : m_variants)
        delete row;
    m_variants.clear();
    const std::weak_ptr<SVChapterObject> weak = m_chapter;
    for (const QString &variant : variants) {
        // The bindings copy the variant's name, since `variant` refers into a list that ends with
        // this method.
        auto *row = new HVMultiValueBoolInspectorView(
            QString(), QStringLiteral("Variant \u201C%1\u201D").arg(variant),
            platform::Binding<std::vector<bool>>(
                [weak, variant] {
                    const auto chapter = weak.lock();
                    return chapter ? std::vector<bool>{chapter->isIncluded(variant)} : std::vector<bool>{};
                },
                [weak, variant](const std::vector<bool> &included) {
                    if (const auto chapter = weak.lock(); chapter && !included.empty())
                        chapter->setIncluded(included.front(), variant);
                }));
        m_variantColumn->layout()->addWidget(row);
        m_variants.push_back(row);
    }
}

void SVMacChapterOptionsPopoverView::refresh()
{
    m_refreshScheduled = false;
    m_name->refresh();
    m_notes->refresh();
    m_loops->refresh();
    // Must come before the loop, which would otherwise refresh rows about to be deleted and miss
    // new ones. The swatches are left out, as they draw fixed colours and have nothing to read.
    rebuildVariants();
    for (HVMultiValueBoolInspectorView *row : m_variants)
        row->refresh();
    // Evaluated on each refresh, so the warning goes as soon as one variant is included again.
    m_warning->setVisible(allVariantsDisabled());
}
