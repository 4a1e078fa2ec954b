/*
 * Builds the options section for the selected slides and keeps its controls in step with the
 * model. The constructor creates three fixed rows and three collapsible groups whose contents come
 * from callbacks, so the rows inside the Info and Options groups can still be null when refresh()
 * runs. The bindings look up the slide selection controller afresh at each read or write; without
 * one they read as empty and drop the write. showEvent() attaches the observers through follow(),
 * and from then on changes pass through scheduleRefresh(), which folds a burst of them into one
 * queued refresh().
 */
#include "SVMacSlideOptionsView.h"

#include "HVMultiValueDoubleInspectorView.h"
#include "HVMultiValueInspectors.h"
#include "SVMacEffectInspectors.h"
#include "SVMacOptionsGroupView.h"
#include "SVOptionsContext.h"
#include "SVOptionsGroupActions.h"

#include "controllers/SVSlideObjectsController.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVAttributedString.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace {

const QString tableName = QStringLiteral("SVMacSlideOptionsView");

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), tableName);
}

// The few texts looked up in the class table without the suffix.
QString plainText(const char *key)
{
    return platform::localized(QString::fromLatin1(key), tableName, QString());
}

template <class Value>
platform::Binding<std::vector<Value>> selectionBinding(const SVMacSlideOptionsView *view, const QString &keyPath)
{
    // The closures keep the bare view pointer, so the binding must not be used after the view is
    // gone. Holding the view instead of the controller means that a replaced controller is found
    // at the next read or write.
    return platform::Binding<std::vector<Value>>(
        [view, keyPath] {
            const auto context = SVOptionsContext::of(view);
            const auto selection = context ? context->slideObjectsController.lock() : nullptr;
            return selection ? selection->template values<Value>(keyPath) : std::vector<Value>{};
        },
        [view, keyPath](const std::vector<Value> &values) {
            const auto context = SVOptionsContext::of(view);
            if (const auto selection = context ? context->slideObjectsController.lock() : nullptr)
                selection->template setValues<Value>(values, keyPath);
        });
}

// The names or notes of the selected slides through the slide controller, where a slide without one reads
// as empty.
template <class Value>
platform::Binding<std::vector<Value>> slidesBinding(const SVMacSlideOptionsView *view,
                                                    std::vector<Value> (SVSlideObjectsController::*read)() const,
                                                    void (SVSlideObjectsController::*write)(const std::vector<Value> &))
{
    // The accessors arrive as member pointers, so one template serves both Info rows: name and
    // setName with QString, notes and setNotes with SVAttributedString.
    return platform::Binding<std::vector<Value>>(
        [view, read] {
            const auto context = SVOptionsContext::of(view);
            const auto selection = context ? context->slideObjectsController.lock() : nullptr;
            return selection ? ((*selection).*read)() : std::vector<Value>{};
        },
        [view, write](const std::vector<Value> &values) {
            const auto context = SVOptionsContext::of(view);
            if (const auto selection = context ? context->slideObjectsController.lock() : nullptr)
                ((*selection).*write)(values);
        });
}

// Names the undo steps of a control and answers it.
template <class Control> Control *named(Control *control, const QString &undoName)
{
    SVOptionsContext::setUndoName(control, undoName);
    return control;
}

} // namespace

SVMacSlideOptionsView::SVMacSlideOptionsView(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // The one key names the property both for the binding and for the lookup in the property
    // table, so the row describes the same property that it edits.
    const QString animatedKey = QStringLiteral("animated");
    m_animated = named(new HVMultiValueBoolInspectorView(
                           text("Animation"), text("Enabled"), selectionBinding<bool>(this, animatedKey),
                           SVSlideObject::staticPropertyTable(), animatedKey, {}, [this] { setDefaultAnimated(); }),
                       text("Animated"));
    m_animated->setObjectName(QStringLiteral("SVMacSlideOptionsView.animated"));
    column->addWidget(m_animated);

    const QString continueKey = QStringLiteral("continueType");
    // The row hands its choice titles to the callback, which looks them up in this class's table
    // rather than in a table of the control.
    m_continue =
        named(new HVMultiValueIntInspectorView(
                  text("Continue"), selectionBinding<qint64>(this, continueKey), SVSlideObject::staticPropertyTable(),
                  continueKey, [](const QString &title) { return platform::localized(title, tableName); }, {},
                  [this] { setDefaultContinueType(); }),
              text("Continue Type"));
    column->addWidget(m_continue);

    const QString durationKey = QStringLiteral("duration");
    m_duration = named(new HVMultiValueDoubleInspectorView(
                           text("Duration"), selectionBinding<double>(this, durationKey),
                           SVSlideObject::staticPropertyTable(), durationKey, {}, [this] { setDefaultDuration(); }),
                       text("Duration"));
    m_duration->setObjectName(QStringLiteral("SVMacSlideOptionsView.duration"));
    column->addWidget(m_duration);

    // Must exist before the Effects group is created, because effectsActionMenuItems()
    // dereferences it while the group's constructor arguments are evaluated. The selection is
    // passed as a function, so the actions ask for the present controller each time they call it.
    m_effectsActions = std::make_unique<SVOptionsGroupActions>(
        this, [this]() -> std::shared_ptr<HVSelectionController> { return selection(); },
        &SVMacSlideOptionsView::effectsDefaultValues,
        platform::localized(QStringLiteral("Effects"), QStringLiteral("SVMacOptionsView")));
    // The expanded state lives in a member of this view, and the group reaches it through the
    // binding. The last callback supplies the inspectors, so they are not created by this
    // statement itself.
    m_effectsGroup = new SVMacOptionsGroupView(
        platform::Binding<bool>([this] { return m_isEffectsExpanded; },
                                [this](const bool &on) { m_isEffectsExpanded = on; }),
        platform::localized(QStringLiteral("Effects"), QStringLiteral("SVMacOptionsView")),
        [this] { return effectsSummary(); }, SVMacOptionsGroupView::defaultPadding, effectsActionMenuItems(),
        [this] {
            const auto slides = [this]() -> std::shared_ptr<HVSelectionController> { return selection(); };
            return makeEffectInspectors(SVEffectHolder::slide, slides, m_effectInspectors);
        });
    column->addWidget(m_effectsGroup);

    m_infoGroup = new SVMacOptionsGroupView(
        platform::Binding<bool>([this] { return m_isInfoExpanded; }, [this](const bool &on) { m_isInfoExpanded = on; }),
        text("Info"), [this] { return infoSummary(); }, SVMacOptionsGroupView::defaultPadding, std::nullopt,
        [this] {
            // m_name and m_notes stay null until this callback has run, which is why refresh()
            // tests them first.
            m_name = named(new HVMultiValueStringInspectorView(
                               text("Name"), slidesBinding<QString>(this, &SVSlideObjectsController::name,
                                                                    &SVSlideObjectsController::setName)),
                           text("Name"));
            m_notes = named(new HVMultiValueAttributedStringInspectorView(
                                text("Notes"), slidesBinding<SVAttributedString>(this, &SVSlideObjectsController::notes,
                                                                                 &SVSlideObjectsController::setNotes)),
                            text("Notes"));
            return std::vector<QWidget *>{m_name, m_notes};
        });
    column->addWidget(m_infoGroup);

    m_optionsGroup = new SVMacOptionsGroupView(
        platform::Binding<bool>([this] { return m_isOptionsExpanded; },
                                [this](const bool &on) { m_isOptionsExpanded = on; }),
        plainText("Options"), [this] { return optionsSummary(); }, SVMacOptionsGroupView::defaultPadding, std::nullopt,
        [this] {
            // This row gets no callback for storing a default, unlike the three main rows, so
            // switching the watermark leaves the defaults of new slides alone.
            m_watermark = named(new HVMultiValueBoolInspectorView(
                                    QString(), plainText("Show Watermark"),
                                    selectionBinding<bool>(this, QStringLiteral("showForegroundLayer")),
                                    SVSlideObject::staticPropertyTable(), QStringLiteral("showForegroundLayer")),
                                plainText("Show Watermark"));
            // The enabled state of the watermark row is set nowhere but in refresh(), so a newly
            // built row needs this call. m_watermark has to be assigned before it, or the call
            // would skip the row.
            refresh();
            return std::vector<QWidget *>{m_watermark};
        });
    column->addWidget(m_optionsGroup);
    column->addStretch();
}

// Defined here and not in the header because destroying the unique_ptr needs the complete
// SVOptionsGroupActions, which the header merely declares.
SVMacSlideOptionsView::~SVMacSlideOptionsView() = default;

// Null when the view has no options context or the controller no longer exists. The returned
// shared pointer keeps the controller alive while the caller works with it.
std::shared_ptr<SVSlideObjectsController> SVMacSlideOptionsView::selection() const
{
    const auto context = SVOptionsContext::of(this);
    return context ? context->slideObjectsController.lock() : nullptr;
}

QString SVMacSlideOptionsView::effectsSummary() const
{
    // The effects of the slides themselves, in the order of their inspectors.
    static const std::vector<SVSummaryEffect> effects = summaryEffectsOf(SVEffectHolder::slide);
    const auto slides = selection();
    // The leading :: picks the free function; without it the name would resolve to this member,
    // which takes no arguments. The pointer passed on is null when there is no controller.
    return ::effectsSummary(slides.get(), effects);
}

HVMenuItemSpecs SVMacSlideOptionsView::effectsActionMenuItems() const
{
    // The callback reads m_effectsGroup when it runs, not when the menu is built. This matters
    // because the constructor asks for the menu before the group has been assigned.
    return m_effectsActions->menuItems([this] { m_effectsGroup->refresh(); });
}

SVModelPasteboard::KeyPathValues SVMacSlideOptionsView::effectsDefaultValues()
{
    return effectsGroupDefaults(SVEffectHolder::slide);
}

QStringList SVMacSlideOptionsView::effectsKeyPaths()
{
    // Taken from the default values, so the key paths and the values that Reset writes cannot
    // drift apart when an effect is added.
    return SVEffectDefaultValues::keyPaths(effectsDefaultValues());
}

// A text is used only if the selection yields exactly one value and it is not empty. Two slides
// with different notes but the shared name "Intro" therefore give "Intro"; if the names differ
// too, the summary is empty.
QString SVMacSlideOptionsView::infoSummary() const
{
    const auto slides = selection();
    if (!slides)
        return {};
    // The notes win over the name.
    const std::vector<SVAttributedString> notes = slides->values<SVAttributedString>(QStringLiteral("notes"));
    if (notes.size() == 1 && !notes.front().string().isEmpty())
        return notes.front().string();
    const std::vector<QString> names = slides->values<QString>(QStringLiteral("name"));
    if (names.size() == 1 && !names.front().isEmpty())
        return names.front();
    return {};
}

QString SVMacSlideOptionsView::optionsSummary() const
{
    const auto slides = selection();
    if (!slides)
        return {};
    const std::vector<bool> watermark = slides->values<bool>(QStringLiteral("showForegroundLayer"));
    // The camera flag has no row here, yet a selection that differs in it is still "Multiple".
    const std::vector<bool> camera = slides->values<bool>(QStringLiteral("showCameraLayer"));
    // More than one value means that the selected slides disagree. Watermark values {true, false}
    // give "Multiple", a lone false gives "No Watermark", and a lone true or an empty selection
    // gives an empty summary.
    if (watermark.size() > 1 || camera.size() > 1)
        return plainText("Multiple");
    if (watermark.size() == 1 && !watermark.front())
        return plainText("No Watermark");
    return {};
}

void SVMacSlideOptionsView::refresh()
{
    // Cleared before the controls are touched, so a change announced during the refresh can queue
    // another one instead of being swallowed.
    m_refreshScheduled = false;
    m_animated->refresh();
    m_continue->refresh();
    m_duration->refresh();
    if (m_name)
        m_name->refresh();
    if (m_notes)
        m_notes->refresh();
    if (m_watermark) {
        m_watermark->refresh();
        // The watermark is the slideshow's foreground image: without one there is nothing to show.
        const auto context = SVOptionsContext::of(this);
        const auto settings = context ? context->settings.lock() : nullptr;
        // The row is disabled as well when there is no context or the settings are gone, since the
        // test then fails before foregroundFile() is asked.
        m_watermark->setEnabled(settings && settings->foregroundFile());
    }
    m_effectsGroup->refresh();
    m_infoGroup->refresh();
    m_optionsGroup->refresh();
}

void SVMacSlideOptionsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Nothing is observed before the view is first shown. Attaching before refreshing means that a
    // change made after the values are read is already being listened for.
    follow();
    refresh();
}

// May be called repeatedly: each part compares the present object with the one last observed and
// attaches again only on a difference. The settings come first because the selection part returns
// early when its controller is unchanged, which would otherwise skip a change of settings.
void SVMacSlideOptionsView::follow()
{
    const auto context = SVOptionsContext::of(this);
    const auto settings = context ? context->settings.lock() : nullptr;
    if (settings.get() != m_observedSettings) {
        m_observedSettings = settings.get();
        // The watermark toggle follows whether the slideshow has a foreground image.
        m_settingsObserver =
            settings ? settings->objectWillChange().sink([this] { scheduleRefresh(); }) : platform::Cancellable();
    }
    const auto slides = selection();
    if (slides.get() == m_observed)
        return;
    // Stored even when it is null, so a controller that appears later counts as new and gets
    // observed. The pointer serves for comparison and is not dereferenced.
    m_observed = slides.get();
    // Both old observers are dropped before the null test, so losing the controller also ends the
    // subscriptions to it.
    m_selectionObserver.reset();
    m_changeObserver = {};
    if (!slides)
        return;
    m_selectionObserver = platform::NotificationCenter::defaultCenter().addObserver(
        HVSelectionController::selectionDidChangeNotification, slides.get(),
        [this](const platform::Notification &) { scheduleRefresh(); });
    // The slides announce a change before it is made: the controls read the values a turn later.
    m_changeObserver = slides->objectWillChange().sink([this] { scheduleRefresh(); });
}

void SVMacSlideOptionsView::scheduleRefresh()
{
    // Three changes announced in one turn queue a single refresh: the first sets the flag and the
    // other two return here.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // The queued call has this view as its context object, so Qt discards it if the view is
    // destroyed before the call is delivered.
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

namespace {

// Stores the value every selected slide shares at the key path, one turn of the main queue later; a
// selection that differs then, or is empty, stores nothing.
template <class Value>
void storeCommonValue(const std::weak_ptr<SVSlideObjectsController> &weak, const QString &keyPath, void (*store)(Value))
{
    // The task captures the controller weakly and does not touch the view, so it can run after the
    // view has closed. If the controller is gone by then, no default is stored.
    platform::DispatchQueue::main().async([weak, keyPath, store] {
        if (const auto slides = weak.lock()) {
            if (const std::optional<Value> value = slides->template uniqueValue<Value>(keyPath))
                store(*value);
        }
    });
}

} // namespace

void SVMacSlideOptionsView::setDefaultAnimated() const
{
    storeCommonValue<bool>(selection(), QStringLiteral("animated"), &SVSlideObject::setDefaultAnimated);
}

void SVMacSlideOptionsView::setDefaultContinueType() const
{
    storeCommonValue<qint64>(selection(), QStringLiteral("continueType"), &SVSlideObject::setDefaultContinueType);
}

void SVMacSlideOptionsView::setDefaultDuration() const
{
    // If the selected slides all last 4 seconds when the task runs, 4 becomes the default
    // duration; with 4 and 6 there is no common value and the old default stays.
    storeCommonValue<double>(selection(), QStringLiteral("duration"), &SVSlideObject::setDefaultDuration);
}
