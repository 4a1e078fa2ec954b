/*
 * Shows the slideshow time and the video time of a scrub as two labelled rows with a hint below.
 * The constructor builds the widgets, fills them once from the source's functions and then
 * subscribes to changes. An announcement carries no value and may come from another thread: it
 * only queues a rebuild on the main queue, and a flag shared with the handler keeps at most one
 * waiting. The rebuild asks the source for the current times, so announcements skipped in between
 * cost nothing.
 */
#include "SVMacPlayheadInfoView.h"

#include "controls/SVTimecodeString.h"

#include "engine/SVScrubbingEngine.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPointer>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString localizationTable = QStringLiteral("SVMacStoryboardViewController");

QString text(const QString &key)
{
    return platform::localized(key, localizationTable);
}

constexpr double dimmed = 0.33;
// Where the label column starts; it widens to the widest label.
constexpr int initialLabelWidth = 60;

// The effect is made on the first call and adjusted on later ones; the widget owns it. A widget
// passed here must carry no other kind of effect, since the cast does not check.
void setOpacity(QWidget *widget, double opacity)
{
    auto *effect = static_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace

SVMacPlayheadInfoView::Source SVMacPlayheadInfoView::Source::of(const std::shared_ptr<SVScrubbingEngine> &engine)
{
    // The three functions share a weak pointer, so a view that holds this source does not keep the
    // engine alive. Each locks it for one call only; without an engine they give 0.0, no video and
    // an empty token.
    std::weak_ptr<SVScrubbingEngine> weak = engine;
    Source source;
    source.slideshowSeconds = [weak]() -> double {
        const auto engine = weak.lock();
        return engine ? engine->currentSlideshowTime().seconds() : 0.0;
    };
    source.videoSeconds = [weak]() -> std::optional<double> {
        const auto engine = weak.lock();
        return engine ? engine->currentVideoTime() : std::nullopt;
    };
    source.subscribe = [weak](std::function<void()> changed) -> platform::Cancellable {
        const auto engine = weak.lock();
        return engine ? engine->objectWillChange().sink(std::move(changed)) : platform::Cancellable();
    };
    return source;
}

SVMacPlayheadInfoView::SVMacPlayheadInfoView(const std::shared_ptr<SVScrubbingEngine> &engine, QWidget *parent)
    : SVMacPlayheadInfoView(Source::of(engine), parent)
{
}

SVMacPlayheadInfoView::SVMacPlayheadInfoView(Source source, QWidget *parent)
    : QWidget(parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("SVMacPlayheadInfoView"));
    // The labels must exist before the first rebuild(), which writes into them.
    build();
    rebuild();
    // A source without this function is shown once and then changes only when rebuild() is called
    // directly.
    if (!m_source.subscribe)
        return;
    // The engine announces from its rendering thread: the view is read again on the main thread.
    auto guarded = std::make_shared<QPointer<SVMacPlayheadInfoView>>(this);
    // Held by shared pointer, so the flag stays valid for a block still queued when the view is
    // destroyed.
    auto queued = m_rebuildQueued;
    m_subscription = m_source.subscribe([guarded, queued] {
        // exchange() returns the former value: the first announcement finds false and queues a
        // block, later ones find true and stop here until that block has started.
        if (queued->exchange(true))
            return;
        platform::DispatchQueue::main().async([guarded, queued] {
            // Cleared before the read, so a change announced while rebuild() runs queues another
            // pass. Cleared afterwards, that change would be dropped and an old time would stay on
            // screen.
            queued->store(false);
            // Null once the view is destroyed. The test is made on the main thread, where the view
            // lives; the announcing thread copies only the shared pointer around the QPointer.
            if (*guarded)
                (*guarded)->rebuild();
        });
    });
}

SVMacPlayheadInfoView::~SVMacPlayheadInfoView() = default;

QFont SVMacPlayheadInfoView::timeFont()
{
    QFont font(QStringLiteral("Lucida Grande"));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({QStringLiteral("Lucida Grande"), fixed.family()});
    font.setPointSize(11);
    return font;
}

void SVMacPlayheadInfoView::build()
{
    QFont base = font();
    base.setPointSize(11);
    base.setWeight(QFont::Normal);
    setFont(base);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(4);
    stack->setAlignment(Qt::AlignHCenter);

    const QString slideshowLabel = text(QStringLiteral("Slideshow Time:"));
    const QString videoLabel = text(QStringLiteral("Video Time:"));
    const QFontMetrics metrics(base);
    // Both titles get one width so that the times line up. Titles measuring 85 and 58 give a
    // column of 85; with both under 60 it stays at 60.
    const int labelWidth =
        std::max({initialLabelWidth, metrics.horizontalAdvance(slideshowLabel), metrics.horizontalAdvance(videoLabel)});

    // Stores the time label in the member passed as `value` and returns the row, so that the video
    // row can be dimmed as a whole.
    auto makeRow = [&](const QString &label, QLabel *&value, const QString &name) {
        auto *row = new QWidget(this);
        row->setObjectName(name);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *title = new QLabel(label, row);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        title->setFixedWidth(labelWidth);
        value = new QLabel(row);
        value->setFont(timeFont());
        value->setMinimumWidth(timeMinimumWidth);
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        value->setTextFormat(Qt::PlainText);
        layout->addWidget(title);
        layout->addWidget(value, 1);
        stack->addWidget(row);
        return row;
    };
    makeRow(slideshowLabel, m_slideshowTime, QStringLiteral("SVMacPlayheadInfoView.slideshowTime"));
    m_videoRow = makeRow(videoLabel, m_videoTime, QStringLiteral("SVMacPlayheadInfoView.videoTime"));

    auto *hint = new QLabel(text(QStringLiteral("Press C to cut")), this);
    hint->setObjectName(QStringLiteral("SVMacPlayheadInfoView.hint"));
    hint->setAlignment(Qt::AlignHCenter);
    setOpacity(hint, dimmed);
    stack->addSpacing(4);
    stack->addWidget(hint, 0, Qt::AlignHCenter);
    // The hint sits 2 points into the bottom padding.
    stack->setContentsMargins(12, 12, 12, 12 - 2);
}

void SVMacPlayheadInfoView::rebuild()
{
    // A source may lack either function: that reads as 0.0 here and as no video below.
    const double slideshow = m_source.slideshowSeconds ? m_source.slideshowSeconds() : 0.0;
    m_slideshowTime->setText(timecodeString(slideshow, framesPerSecond));
    const std::optional<double> video = m_source.videoSeconds ? m_source.videoSeconds() : std::nullopt;
    if (video) {
        m_videoTime->setText(timecodeString(*video, framesPerSecond));
        m_videoRowOpacity = 1.0;
    } else {
        m_videoTime->setText(text(QStringLiteral("None")));
        m_videoRowOpacity = dimmed;
    }
    setOpacity(m_videoRow, m_videoRowOpacity);
}
