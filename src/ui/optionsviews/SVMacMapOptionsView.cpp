/*
 * Builds the option groups of the selected map layers and keeps their controls, summaries and
 * enabled states up to date. A group joins a summary method, a table of defaults, a set of menu
 * actions and a method that makes its controls. Those methods store the controls in members, and
 * refresh() takes a member that is set as the sign that its group has been built. The key paths of
 * the default tables also say what a group pastes. Route pastes first drop copied values that do
 * not suit the property, and the head image is pasted layer by layer, because a file reference
 * belongs to a document.
 */
#include "SVMacMapOptionsView.h"

#include "HVMultiValueDoubleInspectorView.h"
#include "HVMultiValueInspectors.h"
#include "HVMultiValueTextField.h"
#include "SVMacEffectInspectors.h"
#include "SVMacOptionsGroupView.h"
#include "SVMacRouteHeadIconPicker.h"
#include "SVMacRouteRangeInspector.h"
#include "SVMultiValueColorPickerView.h"
#include "SVMultiValueEnvelopeInspectorView.h"
#include "SVMultiValueEnvelopeView.h"
#include "SVOptionsContext.h"
#include "SVOptionsEditStep.h"
#include "SVOptionsGroupActions.h"
#include "SVOptionsInspectorFrame.h"
#include "SVSelectionBinding.h"

#include "controllers/SVMapObjectsController.h"
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVMapObject.h"
#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyTable.h"
#include "platform/foundation/VariantConverter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace {

using Table = SVModelPasteboard::KeyPathValues;

const QString tableName = QStringLiteral("SVMacMapOptionsView");

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), tableName);
}

// Looks in the string table that the image options use too, for texts that are not particular to
// maps, such as the title of the effects group.
QString optionsText(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacOptionsView"));
}

// A number as the summaries write it: cut towards zero; 0 for one that no whole number represents.
QString whole(double value)
{
    // The limit converted to double is rounded up to 2^63, which a qint64 cannot hold, so the
    // comparison has to be >=. The test must come before the cast, which is undefined for NaN and
    // for numbers out of range. 99.9 gives "99" and -0.5 gives "0".
    if (!std::isfinite(value) || std::abs(value) >= double(std::numeric_limits<qint64>::max()))
        return QStringLiteral("0");
    return QString::number(static_cast<qint64>(std::trunc(value)));
}

// Makes a new colour object on each call, so no two default tables share one. The components are
// fractions: (1, 0, 0, 1) is opaque red.
QVariant colour(double red, double green, double blue, double alpha)
{
    return platform::VariantConverter<std::shared_ptr<SVColor>>::toVariant(
        std::make_shared<SVColor>(red, green, blue, alpha));
}

QVariant envelope(const std::shared_ptr<SVEnvelope> &envelope)
{
    return platform::VariantConverter<std::shared_ptr<SVEnvelope>>::toVariant(envelope);
}

// Serves both as a key path in the default tables and as the envelope key of the route section's
// paste, so the two cannot drift apart.
const QString animationSpeedKey = QStringLiteral("animationSpeed");
const QString routeHeadFileRefKey = QStringLiteral("routeHeadFileRef");

// The effects of map layers' summary, in the order of their inspectors.
const std::vector<SVSummaryEffect> &mapSummaryEffects()
{
    static const std::vector<SVSummaryEffect> effects = [] {
        // A copy of the map's effects, made on the first call and kept, so the removal below
        // affects the summary alone.
        std::vector<SVSummaryEffect> shown = summaryEffectsOf(SVEffectHolder::map);
        // The blend mode is shown among the inspectors but never named in the summary.
        std::erase_if(shown, [](const SVSummaryEffect &effect) {
            return effect.keyPath == QLatin1String("effectBlendMode.enabled");
        });
        return shown;
    }();
    return effects;
}

// A column of a group's controls, 12 points apart, in the group's band.
QWidget *groupBox(const std::vector<QWidget *> &controls, QWidget **column = nullptr)
{
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    for (QWidget *control : controls)
        stack->addWidget(control);
    // Hands out the inner column besides the box around it, for a caller that has to enable or
    // disable the controls as a whole, as refresh() does with the waypoint controls.
    if (column)
        *column = content;
    return subGroupBox(content);
}

// A number row over the map layers' property at the key path, with the traits of the model.
HVMultiValueDoubleInspectorView *numberRow(const SVMacMapOptionsView *view, const char *label, const char *tooltip,
                                           const QString &keyPath)
{
    // The provider captures the view and not its present controller, so the row follows when the
    // context gets another one. The key path serves twice, for the values and for the traits,
    // which are the same ones that suitsMapProperty() checks a paste against.
    auto *row = new HVMultiValueDoubleInspectorView(
        text(label), selectionValuesBinding<double>([view] { return view->selection(); }, keyPath),
        SVMapObject::staticPropertyTable(), keyPath);
    row->setToolTip(text(tooltip));
    SVOptionsContext::setUndoName(row, text(label));
    return row;
}

HVMultiValueBoolInspectorView *toggle(const SVMacMapOptionsView *view, const char *label, const char *tooltip,
                                      const QString &keyPath)
{
    auto *box = new HVMultiValueBoolInspectorView(
        QString(), text(label), selectionValuesBinding<bool>([view] { return view->selection(); }, keyPath),
        SVMapObject::staticPropertyTable(), keyPath);
    // The tooltip is optional: the toggle for drawing before the start passes null, the three
    // flags of the route head pass a text.
    if (tooltip)
        box->setToolTip(text(tooltip));
    SVOptionsContext::setUndoName(box, text(label));
    return box;
}

SVMultiValueColorPickerView *colourPicker(const SVMacMapOptionsView *view, const char *label, const char *tooltip,
                                          const QString &keyPath)
{
    auto *picker = new SVMultiValueColorPickerView(
        text(label), selectionValuesBinding<std::shared_ptr<SVColor>>([view] { return view->selection(); }, keyPath));
    picker->setToolTip(text(tooltip));
    SVOptionsContext::setUndoName(picker, text(label));
    return picker;
}

// The reference the layer's document has, or takes, for the head image another reference names: the same
// reference within its own document, the document's own reference of that file, or the file imported; none
// when the file cannot be read.
std::shared_ptr<SVMediaFileRef> headImageFor(const std::shared_ptr<SVMediaFileRef> &copied, SVDocument &document)
{
    // A reference without a document fails this test too, since the address of `document` is never
    // null, and is then looked up by its file.
    if (copied->workingDocument().get() == &document)
        return copied;
    const std::optional<QUrl> file = copied->url();
    if (!file)
        return nullptr;
    // Asked before importing, so that a file the document already refers to is not imported again.
    if (const auto existing = document.fileRefForMediaFile(*file))
        return existing;
    try {
        return document.importMediaFile(*file);
    } catch (const std::exception &) {
        // A failed import counts as no image instead of ending the paste; pasteRouteHeadValues()
        // then passes over the layers of this document.
        return nullptr;
    }
}

// Whether a copied value suits the map layers' property at the key path: a flag for a flag, a finite number
// within the traits' bounds for a number, one of the offered raw values for a choice. Colours, envelopes
// and files are written component by component or checked where they are used.
bool suitsMapProperty(const QVariant &value, const QString &keyPath)
{
    // Without traits there is neither a type nor a bound to check against, so a key path unknown
    // to the model's table is refused.
    const platform::PropertyTraits *traits = SVMapObject::staticPropertyTable().traits(keyPath);
    if (!traits)
        return false;
    const auto number = [&value]() -> std::optional<double> {
        switch (value.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return value.toDouble();
        default:
            return std::nullopt;
        }
    };
    switch (traits->valueType) {
    case platform::PropertyValueType::boolean:
        return value.metaType().id() == QMetaType::Bool;
    case platform::PropertyValueType::integer: {
        const auto raw = number();
        // Refuses fractions, and NaN as well, which is unequal even to itself. A double of 2.0
        // passes as the whole number 2, while 2.5 does not.
        if (!raw || *raw != std::trunc(*raw))
            return false;
        // A property without listed options takes any number that got this far; otherwise the
        // number has to equal the raw value, the first member, of one option.
        return traits->options.empty() || std::any_of(traits->options.begin(), traits->options.end(),
                                                      [&](const auto &option) { return option.first == *raw; });
    }
    case platform::PropertyValueType::real: {
        const auto real = number();
        // A number passes only if clamping leaves it unchanged, so one out of bounds is dropped
        // and not moved to the nearest bound. With bounds of 0 and 1, for instance, 1.2 would
        // clamp to 1, differ from it and be refused.
        return real && std::isfinite(*real) && traits->clamped(*real) == *real;
    }
    default:
        return true;
    }
}

// The key paths whose copied values suit the map layers; a key path with nothing copied stays in (the
// paste passes it over).
QStringList pasteableKeyPaths(const QStringList &keyPaths)
{
    // Only the list of key paths is filtered. The copied values stay as they are, so a value
    // refused here can still be pasted elsewhere.
    const SVModelPasteboard::Storage &storage = SVModelPasteboard::shared().storage();
    QStringList pasteable;
    for (const QString &keyPath : keyPaths) {
        const auto stored = storage.constFind(SVModelPasteboard::storageKey(keyPath));
        if (stored == storage.constEnd() || suitsMapProperty(*stored, keyPath))
            pasteable.append(keyPath);
    }
    return pasteable;
}

} // namespace

// The extra controller has no undo manager and is given no layers. selectionController() returns
// it while the context offers none, since that method has to return a reference.
SVMacMapOptionsView::SVMacMapOptionsView(QWidget *layerGroups, QWidget *parent)
    : QWidget(parent), m_emptySelection(std::make_shared<SVMapObjectsController>(nullptr))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const auto maps = [this]() -> std::shared_ptr<HVSelectionController> { return selection(); };

    m_editButton = new QPushButton(text("Edit.button"));
    m_editButton->setMinimumWidth(120);
    connect(m_editButton, &QPushButton::clicked, this, [this] { editMap(); });
    column->addWidget(m_editButton, 0, Qt::AlignHCenter);

    // Makes one group and appends it to the column. `expanded` is captured by reference in
    // bindings that outlive this call, so callers must pass a member of the view and not a local
    // variable. `summary` and `content` are pointers to member functions, called on this view
    // whenever the group asks for them.
    const auto group = [this, column](const char *label, bool &expanded, auto summary,
                                      std::unique_ptr<SVOptionsGroupActions> &actions, auto content,
                                      std::function<void()> paste = {}) {
        // The actions are dereferenced here, so each must be created before the call that uses it,
        // as the pairs of statements below do.
        HVMenuItemSpecs items = actions->menuItems([this] { refresh(); });
        // Index 1 is the paste entry, between copy and reset. Only its action is exchanged, so its
        // title and other properties stay. An item list in another order would put the paste
        // behind the wrong entry.
        if (paste)
            items[1].action = std::move(paste);
        auto *made = new SVMacOptionsGroupView(
            platform::Binding<bool>([&expanded] { return expanded; }, [&expanded](const bool &on) { expanded = on; }),
            text(label), [this, summary] { return (this->*summary)(); }, SVMacOptionsGroupView::defaultPadding,
            std::move(items), [this, content] { return std::vector<QWidget *>{(this->*content)()}; });
        column->addWidget(made);
        return made;
    };
    // The route section is the one group here that names an envelope key, because its table holds
    // the animation speed. Its own paste below passes the same key, while the two style groups
    // pass none.
    m_routeSectionActions = std::make_unique<SVOptionsGroupActions>(
        this, maps, &SVMacMapOptionsView::routeSectionDefaultValues, QString(), animationSpeedKey);
    m_routeSectionGroup =
        group("Route Section", m_isRoutePortionExpanded, &SVMacMapOptionsView::routeSectionSummary,
              m_routeSectionActions, &SVMacMapOptionsView::routeSectionInspectors, [this] {
                  pasteRouteValues(SVEffectDefaultValues::keyPaths(routeSectionDefaultValues()), animationSpeedKey);
              });
    m_routeHeadActions =
        std::make_unique<SVOptionsGroupActions>(this, maps, &SVMacMapOptionsView::routeHeadDefaultValues);
    m_routeHeadGroup =
        group("Route Head", m_isRouteIconExpanded, &SVMacMapOptionsView::routeHeadSummary, m_routeHeadActions,
              &SVMacMapOptionsView::routeHeadInspectors, [this] { pasteRouteHeadValues(); });
    m_routeDesignActions =
        std::make_unique<SVOptionsGroupActions>(this, maps, &SVMacMapOptionsView::routeDesignDefaultValues);
    m_routeDesignGroup =
        group("Route Style", m_isRouteDesignExpanded, &SVMacMapOptionsView::routeDesignSummary, m_routeDesignActions,
              &SVMacMapOptionsView::routeDesignInspectors,
              [this] { pasteRouteValues(SVEffectDefaultValues::keyPaths(routeDesignDefaultValues()), std::nullopt); });
    m_waypointDesignActions =
        std::make_unique<SVOptionsGroupActions>(this, maps, &SVMacMapOptionsView::waypointDesignDefaultValues);
    m_waypointDesignGroup =
        group("Waypoint Style", m_isWaypointDesignExpanded, &SVMacMapOptionsView::waypointDesignSummary,
              m_waypointDesignActions, &SVMacMapOptionsView::waypointDesignInspectors, [this] {
                  pasteRouteValues(SVEffectDefaultValues::keyPaths(waypointDesignDefaultValues()), std::nullopt);
              });

    // Places the given groups between the waypoint style and the effects. Adding them to the
    // layout makes them children of this view; null leaves the place out.
    if (layerGroups)
        column->addWidget(layerGroups);

    m_effectsActions = std::make_unique<SVOptionsGroupActions>(this, maps, &SVMacMapOptionsView::effectsDefaultValues,
                                                               optionsText("Effects"));
    // Made without the helper above, because its content is a list of inspectors and not one box,
    // its title comes from the shared table, and its menu keeps the paste that the actions supply.
    m_effectsGroup = new SVMacOptionsGroupView(
        platform::Binding<bool>([this] { return m_isEffectsExpanded; },
                                [this](const bool &on) { m_isEffectsExpanded = on; }),
        optionsText("Effects"), [this] { return effectsSummary(); }, SVMacOptionsGroupView::defaultPadding,
        m_effectsActions->menuItems([this] { refresh(); }), [this] { return effectsInspectors(); });
    column->addWidget(m_effectsGroup);
}

SVMacMapOptionsView::~SVMacMapOptionsView() = default;

// Locks the context's weak reference on each call. The result is null without a context or once
// the controller is gone, so callers test it, and they hold the shared pointer for as long as they
// use the controller.
std::shared_ptr<SVMapObjectsController> SVMacMapOptionsView::selection() const
{
    const auto context = SVOptionsContext::of(this);
    return context ? context->mapObjectsController.lock() : nullptr;
}

// ---- Summaries ----

QString SVMacMapOptionsView::routeSectionSummary() const
{
    const auto maps = selection();
    // The count decides first, so several layers read "Multiple" even when their points agree.
    // With no layer there is no unique value and the summary ends at "None".
    if (maps && maps->selectedObjectCount() > 1)
        return text("Multiple");
    const auto in = maps ? maps->uniqueValue<double>(QStringLiteral("inPoint")) : std::nullopt;
    const auto out = maps ? maps->uniqueValue<double>(QStringLiteral("outPoint")) : std::nullopt;
    // The points are fractions of the route and whole() cuts their percentages: 0.25 and 0.755
    // show as "25% - 75%".
    if (in && out)
        return QStringLiteral("%1% - %2%").arg(whole(*in * 100), whole(*out * 100));
    return text("None");
}

QString SVMacMapOptionsView::routeHeadSummary() const
{
    const auto maps = selection();
    // Collects distinct values, so layers with the same head are summed up like a single one.
    // Files count as the same only if they are the same reference object.
    std::set<QString> names;
    std::set<const SVMediaFileRef *> files;
    std::set<double> sizes;
    if (maps) {
        for (const auto &map : maps->selectedObjectsOf<SVMapObject>()) {
            if (map->routeHeadName() && !map->routeHeadName()->isEmpty())
                names.insert(*map->routeHeadName());
            if (map->routeHeadFileRef())
                files.insert(map->routeHeadFileRef().get());
            // NaN sizes of broken documents count as one value that shows as 0.
            sizes.insert(std::isnan(map->routeHeadSize()) ? 0.0 : map->routeHeadSize());
        }
    }
    // Layers without a name are not in the set, so one named and one unnamed layer show that name.
    // The size follows only if all layers agree on it and the selection has exactly one file: a
    // head named "Car" of size 40 reads "Car, 40px", while sizes of 40 and 50 leave just "Car".
    if (names.size() > 1)
        return text("Multiple");
    QString summary = names.size() == 1 ? *names.begin() : text("None");
    if (sizes.size() == 1 && files.size() == 1)
        summary += QStringLiteral(", ") + whole(*sizes.begin()) + QStringLiteral("px");
    return summary;
}

QString SVMacMapOptionsView::routeDesignSummary() const
{
    const auto maps = selection();
    if (maps && maps->selectedObjectCount() > 1)
        return text("Multiple");
    const auto width = maps ? maps->uniqueValue<double>(QStringLiteral("lineWidth")) : std::nullopt;
    const auto style = maps ? maps->uniqueValue<qint64>(QStringLiteral("lineStyle")) : std::nullopt;
    if (!width || !style)
        return text("None");
    // Any style other than 1 and 2 reads as solid, which covers the default of 0. A width of 18
    // with style 2 gives "18px " and the word for dashed.
    const char *name = *style == 1 ? "LineStyle.dotted" : *style == 2 ? "LineStyle.dashed" : "LineStyle.solid";
    return whole(*width) + QStringLiteral("px ") + text(name);
}

QString SVMacMapOptionsView::waypointDesignSummary() const
{
    const auto maps = selection();
    if (maps && maps->selectedObjectCount() > 1)
        return text("Multiple");
    const auto width = maps ? maps->uniqueValue<double>(QStringLiteral("waypointWidth")) : std::nullopt;
    return width ? whole(*width) + QStringLiteral("px") : text("None");
}

QString SVMacMapOptionsView::effectsSummary() const
{
    const auto maps = selection();
    return ::effectsSummary(maps.get(), mapSummaryEffects());
}

// ---- Default tables ----

Table SVMacMapOptionsView::routeSectionDefaultValues()
{
    // The table serves the group twice: its values are the defaults given to the menu actions, and
    // its key paths are the list that the group's paste goes through. A row added here is
    // therefore pasted as well, provided that suitsMapProperty() accepts the copied value.
    return {{QStringLiteral("inPoint"), 0.0},
            {QStringLiteral("outPoint"), 1.0},
            {QStringLiteral("renderBeforeInPoint"), false},
            {QStringLiteral("opacityBeforeInPoint"), 0.5},
            {animationSpeedKey, envelope(SVEnvelope::box())}};
}

Table SVMacMapOptionsView::routeHeadDefaultValues()
{
    // The default is no file, a null reference sent through the same converter as a real one.
    // pasteRouteHeadValues() takes this row out of the general paste and handles it by itself.
    return {{routeHeadFileRefKey,
             platform::VariantConverter<std::shared_ptr<SVMediaFileRef>>::toVariant(std::shared_ptr<SVMediaFileRef>())},
            {QStringLiteral("routeHeadSize"), 40.0},
            {QStringLiteral("routeHeadRotates"), true},
            {QStringLiteral("routeHeadFlips"), false},
            {QStringLiteral("routeHeadTinted"), true},
            {QStringLiteral("routeHeadTintColor"), colour(0, 0, 0, 1)}};
}

Table SVMacMapOptionsView::routeDesignDefaultValues()
{
    // The style is written as qint64 because it is read as one in routeDesignSummary(); a plain 0
    // would put an int into the variant.
    return {{QStringLiteral("lineStyle"), qint64(0)},
            {QStringLiteral("lineColor"), colour(1, 0, 0, 1)},
            {QStringLiteral("lineWidth"), 18.0}};
}

Table SVMacMapOptionsView::waypointDesignDefaultValues()
{
    return {{QStringLiteral("waypointWidth"), 40.0},
            {QStringLiteral("waypointColor"), colour(1, 0, 0, 1)},
            {QStringLiteral("waypointStrokeWidth"), 0.0},
            {QStringLiteral("waypointStrokeColor"), colour(1, 0, 0, 1)}};
}

Table SVMacMapOptionsView::effectsDefaultValues()
{
    return effectsGroupDefaults(SVEffectHolder::map);
}

HVSelectionController &SVMacMapOptionsView::selectionController() const
{
    // The returned reference does not keep the context's controller alive, because the shared
    // pointer ends with this call. Use it at once and do not store it.
    if (const auto maps = selection())
        return *maps;
    return *m_emptySelection;
}

Table SVMacMapOptionsView::defaultValues() const
{
    // The defaults of the whole section are not the sum of the group tables: they leave out the
    // route head and the waypoint's colours and stroke width, and they give the speed constant()
    // where the route section has box(). Values found in both places are written out separately,
    // so a changed default has to be changed in each.
    return {{QStringLiteral("inPoint"), 0.0},
            {QStringLiteral("outPoint"), 1.0},
            {QStringLiteral("renderBeforeInPoint"), false},
            {QStringLiteral("opacityBeforeInPoint"), 0.5},
            {QStringLiteral("lineColor"), colour(1, 0, 0, 1)},
            {QStringLiteral("lineWidth"), 18.0},
            {QStringLiteral("lineStyle"), qint64(0)},
            {QStringLiteral("waypointWidth"), 40.0},
            {animationSpeedKey, envelope(SVEnvelope::constant())}};
}

std::optional<QString> SVMacMapOptionsView::crossPasteEnvelopeKey() const
{
    // No envelope is named for the section. sectionMenuItems() passes this on to its paste, unlike
    // the route section group, which names the animation speed.
    return std::nullopt;
}

void SVMacMapOptionsView::setUndoName()
{
    if (const auto undo = SVOptionsContext::undoManagerOf(this))
        undo->setActionName(text("Map"));
}

HVMenuItemSpecs SVMacMapOptionsView::sectionMenuItems()
{
    // Each step of the menu runs as a named edit step and is followed by a refresh, because the
    // controls and summaries show what they last read.
    HVMenuItemSpecs items =
        SVOptionsInspectorFrame::copyPasteResetSteps(*this, [this](const std::function<void()> &action) {
            performNamedStep(this, QString(), action);
            refresh();
        });
    // Replaces the paste, again at index 1, so that the section too drops values that do not suit
    // map layers. pasteRouteValues() opens its own step and refreshes by itself, so the wrapper
    // above is not needed here.
    items[1].action = [this] { pasteRouteValues(copyPasteKeyPaths(), crossPasteEnvelopeKey(), text("Map")); };
    return items;
}

// ---- The map assistant and the head's paste ----

bool SVMacMapOptionsView::isEditEnabled() const
{
    const auto maps = selection();
    return maps && maps->selectedObjectCount() == 1;
}

void SVMacMapOptionsView::editMap()
{
    const auto maps = selection();
    // Checked again although the button is disabled otherwise: its state dates from the last
    // refresh, and front() below needs a layer to be there.
    if (!maps || maps->selectedObjectCount() != 1)
        return;
    const auto map = std::dynamic_pointer_cast<SVMapObject>(maps->selectedObjects().front());
    if (!map || !map->document())
        return;
    const auto context = SVOptionsContext::of(this);
    // The window supplies the action that opens the map for editing. If it has set none, the click
    // has no effect.
    if (context && context->windowActions.editMap)
        context->windowActions.editMap(map);
}

void SVMacMapOptionsView::pasteRouteValues(const QStringList &keyPaths, const std::optional<QString> &envelopeKey,
                                           const QString &undoName)
{
    const auto maps = selection();
    if (!maps)
        return;
    // The step captures the arguments and the controller by reference, so it has to run before
    // this method returns. Filtering takes place inside it, against what is on the pasteboard at
    // that moment.
    performNamedStep(this, undoName,
                     [&] { SVModelPasteboard::shared().pasteValues(pasteableKeyPaths(keyPaths), envelopeKey, *maps); });
    refresh();
}

void SVMacMapOptionsView::pasteRouteHeadValues()
{
    const auto maps = selection();
    if (!maps)
        return;
    const SVModelPasteboard::Storage &storage = SVModelPasteboard::shared().storage();
    // Three cases have to be told apart: nothing was copied, a head without an image was copied,
    // or an image was. `copied` is null in the first two, so `stored` is needed again when the
    // images are set.
    const auto stored = storage.constFind(SVModelPasteboard::storageKey(routeHeadFileRefKey));
    const std::shared_ptr<SVMediaFileRef> copied =
        stored == storage.constEnd()
            ? nullptr
            : platform::VariantConverter<std::shared_ptr<SVMediaFileRef>>::fromVariant(*stored).value_or(nullptr);
    // The layers that can take the copied head, each with the reference its own document holds.
    std::vector<std::pair<std::shared_ptr<SVMapObject>, std::shared_ptr<SVMediaFileRef>>> targets;
    platform::ObjectList accepted;
    // One import per document, however many of its layers take the head.
    std::map<const SVDocument *, std::shared_ptr<SVMediaFileRef>> imported;
    for (const auto &map : maps->selectedObjectsOf<SVMapObject>()) {
        std::shared_ptr<SVMediaFileRef> image;
        if (copied) {
            const auto document = map->document();
            if (!document)
                continue;
            auto known = imported.find(document.get());
            // A null result is stored like any other, so a file that cannot be read is tried once
            // per document and not once per layer.
            if (known == imported.end())
                known = imported.emplace(document.get(), headImageFor(copied, *document)).first;
            image = known->second;
            // Leaves the layer out of `accepted` as well, so it does not end up with the copied
            // size and tint around its old image.
            if (!image)
                continue;
        }
        // Without a copied image each map layer gets here with a null reference, so all of them
        // take the remaining values.
        targets.emplace_back(map, image);
        accepted.push_back(map);
    }
    QStringList others = SVEffectDefaultValues::keyPaths(routeHeadDefaultValues());
    // The file is set layer by layer below, since layers of different documents need different
    // references.
    others.removeAll(routeHeadFileRefKey);
    performNamedStep(this, QString(), [&] {
        // A temporary controller over the accepted layers limits the paste to them and leaves the
        // user's selection alone. It has the same undo manager, so its changes are recorded where
        // those of the selection would be.
        SVMapObjectsController subset(maps->undoManager());
        subset.setSelectedObjects(accepted, false);
        SVModelPasteboard::shared().pasteValues(pasteableKeyPaths(others), std::nullopt, subset);
        for (const auto &[map, image] : targets) {
            // A copied head without an image clears the layer's image, but if no head was copied
            // the layer keeps the one it has.
            if (image || stored != storage.constEnd())
                map->setRouteHeadFileRef(image);
        }
    });
    refresh();
}

// ---- Group contents ----

QWidget *SVMacMapOptionsView::routeSectionInspectors()
{
    const auto maps = [this]() -> std::shared_ptr<HVSelectionController> { return selection(); };
    m_range = new SVMacRouteRangeInspector(maps);

    m_renderBeforeRow = new QWidget;
    auto *row = new QHBoxLayout(m_renderBeforeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_renderBefore = toggle(this, "RenderBeforeInPoint.label", nullptr, QStringLiteral("renderBeforeInPoint"));
    // The toggle and the opacity name their steps after the group.
    SVOptionsContext::setUndoName(m_renderBefore, text("Route Section"));
    row->addWidget(m_renderBefore);
    row->addStretch(1);
    const QString opacityKey = QStringLiteral("opacityBeforeInPoint");
    // The traits are dereferenced directly, so this key path has to remain in the model's property
    // table.
    m_opacityBefore =
        new HVMultiValueTextField(selectionValuesBinding<double>(maps, opacityKey),
                                  SVNumberFormatter::of(*SVMapObject::staticPropertyTable().traits(opacityKey)));
    m_opacityBefore->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_opacityBefore->setStatusHandler(&HVMultiValueDoubleInspectorView::slimRollover);
    // Wide enough for 1.0 and at least 32, and fixed, so the row does not shift while the number
    // changes.
    m_opacityBefore->setFixedWidth(std::max(32, m_opacityBefore->widthShowing({1.0})));
    row->addWidget(m_opacityBefore);
    SVOptionsContext::setUndoName(m_renderBeforeRow, text("Route Section"));

    SVMultiValueEnvelopeView::Options options;
    options.xAxisLabel = optionsText("Label.effect.time");
    options.yAxisLabel = optionsText("Label.effect.speed");
    // A speed below zero runs the route backwards.
    options.allowNegativeValues = true;
    auto *speed = new SVMultiValueEnvelopeInspectorView(
        text("AnimationSpeed.label"),
        SVMultiValueEnvelopeInspectorView::selectionValues([this] { return selection(); }, animationSpeedKey),
        std::move(options), {SVMultiValueEnvelopeInspectorView::CaptionPlacement::above, 2, {}});
    // Keeps the inner view and not the inspector around it, because refresh() has to give the view
    // its time span.
    m_animationSpeed = speed->envelopeView();
    m_animationSpeed->setToolTip(text("AnimationSpeed.tooltip"));
    SVOptionsContext::setUndoName(m_animationSpeed, text("AnimationSpeed.label"));
    // Has to follow the last assignment above: as soon as m_range is set, refresh() also uses the
    // toggle, the opacity field, its row and the speed view.
    refresh();
    return groupBox({m_range, m_renderBeforeRow, speed});
}

QWidget *SVMacMapOptionsView::routeHeadInspectors()
{
    std::vector<QWidget *> controls;
    m_headPicker = new SVMacRouteHeadIconPicker(selection());
    controls.push_back(m_headPicker);
    m_headSize = numberRow(this, "RouteHead.size.label", "RouteHead.size.tooltip", QStringLiteral("routeHeadSize"));
    controls.push_back(m_headSize);

    auto *options = new QWidget;
    auto *optionsRow = new QHBoxLayout(options);
    optionsRow->setContentsMargins(0, 0, 0, 0);
    optionsRow->addWidget(new QLabel(text("RouteHead.options.label")));
    const std::tuple<const char *, const char *, const char *> flags[] = {
        {"RouteHead.rotates.label", "RouteHead.rotates.tooltip", "routeHeadRotates"},
        {"RouteHead.flips.label", "RouteHead.flips.tooltip", "routeHeadFlips"},
        {"RouteHead.tintColor.label", "RouteHead.tintColor.tooltip", "routeHeadTinted"}};
    // If the content is built again, the boxes of the earlier build must not remain in the list,
    // because refresh() calls each entry.
    m_headToggles.clear();
    for (const auto &[label, tooltip, key] : flags) {
        auto *box = toggle(this, label, tooltip, QString::fromLatin1(key));
        // A change of the tint flag shows or hides the colour below at once.
        m_headToggles.push_back(box);
        optionsRow->addWidget(box);
    }
    optionsRow->addStretch(1);
    controls.push_back(options);

    m_tintPicker = new SVMultiValueColorPicker(selectionValuesBinding<std::shared_ptr<SVColor>>(
        [this] { return selection(); }, QStringLiteral("routeHeadTintColor")));
    m_tintPicker->setToolTip(text("RouteHead.tintColor.tooltip"));
    SVOptionsContext::setUndoName(m_tintPicker, text("RouteHead.tintColor.label"));
    controls.push_back(m_tintPicker);
    // The box has to be made before refresh(), which may show the tint picker. Until the layout
    // gives it a parent, the picker would appear as a window of its own.
    QWidget *box = groupBox(controls);
    refresh();
    return box;
}

QWidget *SVMacMapOptionsView::routeDesignInspectors()
{
    m_lineColor = colourPicker(this, "LineColor.label", "LineColor.tooltip", QStringLiteral("lineColor"));
    const QString styleKey = QStringLiteral("lineStyle");
    // The option titles arrive as keys and are translated in this view's string table. The
    // temporary Latin-1 bytes last until text() has returned, and text() makes its own string of
    // them.
    m_lineStyle = new HVMultiValueIntInspectorView(
        text("LineStyle.label"), selectionValuesBinding<qint64>([this] { return selection(); }, styleKey),
        SVMapObject::staticPropertyTable(), styleKey, [](const QString &key) { return text(key.toLatin1().data()); });
    SVOptionsContext::setUndoName(m_lineStyle, text("LineStyle.label"));
    m_lineWidth = numberRow(this, "LineWidth.label", "LineWidth.tooltip", QStringLiteral("lineWidth"));
    QWidget *box = groupBox({m_lineColor, m_lineStyle, m_lineWidth});
    refresh();
    return box;
}

QWidget *SVMacMapOptionsView::waypointDesignInspectors()
{
    m_waypointColor =
        colourPicker(this, "WaypointColor.label", "WaypointColor.tooltip", QStringLiteral("waypointColor"));
    m_waypointStrokeColor = colourPicker(this, "WaypointStrokeColor.label", "WaypointStrokeColor.tooltip",
                                         QStringLiteral("waypointStrokeColor"));
    m_waypointWidth = numberRow(this, "WaypointWidth.label", "WaypointWidth.tooltip", QStringLiteral("waypointWidth"));
    m_waypointStrokeWidth = numberRow(this, "WaypointStrokeWidth.label", "WaypointStrokeWidth.tooltip",
                                      QStringLiteral("waypointStrokeWidth"));
    // m_waypointContent receives the inner column. refresh() uses it both as the sign that this
    // group exists and to enable the four controls together.
    QWidget *box =
        groupBox({m_waypointColor, m_waypointStrokeColor, m_waypointWidth, m_waypointStrokeWidth}, &m_waypointContent);
    refresh();
    return box;
}

std::vector<QWidget *> SVMacMapOptionsView::effectsInspectors()
{
    const auto maps = [this]() -> std::shared_ptr<HVSelectionController> { return selection(); };
    return makeEffectInspectors(SVEffectHolder::map, maps, m_effectInspectors);
}

// ---- State ----

bool SVMacMapOptionsView::canRenderBeforeInPoint() const
{
    const auto maps = selection();
    if (!maps)
        return false;
    // One layer that starts later than 0 is enough: in points of 0 and 0.3 give true, 0 alone
    // gives false, because a route shown from its start has nothing before it to draw.
    for (const double in : maps->values<double>(QStringLiteral("inPoint"))) {
        if (in > 0)
            return true;
    }
    return false;
}

void SVMacMapOptionsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The selection may have changed while the view was hidden, so the controls are read again
    // each time it is shown.
    refresh();
}

// Can run before any group's controls exist: each block below is skipped until the method that
// builds its controls has set the member it tests. A control added to a block must be assigned
// before that method calls refresh().
void SVMacMapOptionsView::refresh()
{
    const auto maps = selection();
    m_editButton->setEnabled(isEditEnabled());
    if (m_range) {
        m_range->refresh();
        m_renderBefore->refresh();
        m_opacityBefore->refresh();
        // Disabling the row also disables the opacity field inside it, so the field's own state
        // set below matters only while some layer starts after 0.
        m_renderBeforeRow->setEnabled(canRenderBeforeInPoint());
        // The opacity is for a route drawn before its start: not while no layer draws it.
        const auto render = maps ? maps->values<bool>(QStringLiteral("renderBeforeInPoint")) : std::vector<bool>();
        m_opacityBefore->setEnabled(std::find(render.begin(), render.end(), true) != render.end());
        m_animationSpeed->setSpan(maps ? maps->uniqueDuration() : std::nullopt,
                                  maps ? maps->uniqueIncomingTransitionDuration() : std::nullopt,
                                  maps ? maps->uniqueOutgoingTransitionDuration() : std::nullopt);
        m_animationSpeed->refresh();
    }
    if (m_headSize) {
        m_headSize->refresh();
        for (HVMultiValueBoolInspectorView *box : m_headToggles)
            box->refresh();
        // One tinted layer in a mixed selection is enough to show the colour. Without a controller
        // the picker is hidden.
        m_tintPicker->setVisible(maps && maps->contains(true, QStringLiteral("routeHeadTinted")));
        m_tintPicker->refresh();
    }
    if (m_lineColor) {
        m_lineColor->refresh();
        m_lineStyle->refresh();
        m_lineWidth->refresh();
    }
    if (m_waypointContent) {
        // Enabled while a selected layer has waypoints to draw.
        m_waypointContent->setEnabled(maps && maps->contains(true, QStringLiteral("hasWaypoints")));
        m_waypointColor->refresh();
        m_waypointStrokeColor->refresh();
        m_waypointWidth->refresh();
        m_waypointStrokeWidth->refresh();
    }
    // The summaries come last. All five groups are used without a test, so refresh() must not run
    // before the constructor has made them; the callbacks set up there wait for the user.
    for (SVMacOptionsGroupView *group :
         {m_routeSectionGroup, m_routeHeadGroup, m_routeDesignGroup, m_waypointDesignGroup, m_effectsGroup})
        group->refresh();
}
