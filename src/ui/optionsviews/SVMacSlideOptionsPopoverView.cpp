/*
 * Shows a slide's name and notes as two editable rows. Each row reads and writes the slide through
 * a binding, so the form keeps no copy of the values itself. Change announcements from the slide
 * schedule a queued refresh(), which makes both rows read their bindings again. With a null slide
 * the form is still built, but its rows have no values and nothing is observed.
 */
#include "SVMacSlideOptionsPopoverView.h"

#include "HVMultiValueInspectors.h"
#include "SVOptionsContext.h"

#include "slideshow/SVSlideObject.h"
#include "text/SVAttributedString.h"

#include "platform/foundation/Localization.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacSlideOptionsView"));
}

} // namespace

SVMacSlideOptionsPopoverView::SVMacSlideOptionsPopoverView(std::shared_ptr<SVSlideObject> slide, QWidget *parent)
    : QWidget(parent), m_slide(std::move(slide))
{
    setObjectName(QStringLiteral("SVMacSlideOptionsPopoverView"));
    if (m_slide)
        SVOptionsContext::installForObject(this, *m_slide);
    // The 40 is the left and right margin of 20 each, which leaves the rows 240.
    setFixedWidth(formWidth + 40);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(8);
    auto *title = new QLabel(text("Slide Options"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addSpacing(4 - column->spacing());

    // The bindings hold the slide weakly, so they do not keep it alive; the form's own m_slide
    // does that.
    const std::weak_ptr<SVSlideObject> weak = m_slide;
    m_name = new HVMultiValueStringInspectorView(
        text("Name"), platform::Binding<std::vector<QString>>(
                          [weak] {
                              const auto slide = weak.lock();
                              // A slide without a name gives one empty string, while a missing
                              // slide gives an empty list. The first is a value to edit, the
                              // second is no value at all.
                              return slide ? std::vector<QString>{slide->name().value_or(QString())}
                                           : std::vector<QString>{};
                          },
                          [weak](const std::vector<QString> &names) {
                              // Only the first entry is written, as the form serves one slide, and
                              // an empty list changes nothing.
                              if (const auto slide = weak.lock(); slide && !names.empty())
                                  slide->setName(names.front());
                          }));
    SVOptionsContext::setUndoName(m_name, text("Name"));
    column->addWidget(m_name);
    m_notes = new HVMultiValueAttributedStringInspectorView(
        text("Notes"),
        platform::Binding<std::vector<SVAttributedString>>(
            [weak] {
                const auto slide = weak.lock();
                // As with the name, missing notes become one empty text and a missing slide an
                // empty list.
                return slide ? std::vector<SVAttributedString>{slide->notes().value_or(SVAttributedString())}
                             : std::vector<SVAttributedString>{};
            },
            [weak](const std::vector<SVAttributedString> &notes) {
                if (const auto slide = weak.lock(); slide && !notes.empty())
                    slide->setNotes(notes.front());
            }));
    SVOptionsContext::setUndoName(m_notes, text("Notes"));
    column->addWidget(m_notes);

    // The labels are grey; the texts keep the primary colour.
    for (QWidget *row : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_notes)}) {
        // The palette is copied, changed and set back, so the other colours of the row stay as
        // they were.
        QPalette palette = row->palette();
        palette.setColor(QPalette::WindowText, QColor(Qt::gray));
        row->setPalette(palette);
    }

    if (m_slide) {
        // The slide announces a change before it is made: the form reads it a turn later.
        m_observer = m_slide->objectWillChange().sink([this] {
            // Several announcements before the event loop runs share one refresh: changing name
            // and notes in a row reads the form once.
            if (m_refreshScheduled)
                return;
            m_refreshScheduled = true;
            // With this as the context object, Qt drops the queued call if the form is destroyed
            // first.
            QMetaObject::invokeMethod(
                this, [this] { refresh(); }, Qt::QueuedConnection);
        });
    }
}

SVMacSlideOptionsPopoverView::~SVMacSlideOptionsPopoverView() = default;

void SVMacSlideOptionsPopoverView::refresh()
{
    // The flag is cleared before the rows are read, so a change announced meanwhile can schedule
    // another refresh.
    m_refreshScheduled = false;
    m_name->refresh();
    m_notes->refresh();
}
