/*
 * Builds the options section for text layers: font, style, alignment, size and color rows, then
 * the Spacing and Effects groups. The formatting rows and spacing go through authoring(), while
 * the effects go through texts(); either can be null, and then reads give empty values and writes
 * do nothing. The Font and Style rows exchange positions in m_fontFamilies and m_fontFaces, so
 * showEvent() fills those lists before refresh() reads the rows. Changes in the observed
 * controllers lead to one queued refresh(). Copied spacing is held in this view, and the Effects
 * actions copy, paste and reset it along with the effects.
 */
#include "SVMacTextOptionsView.h"

#include "HVMultiValueDoubleInspectorView.h"
#include "HVMultiValueInspectors.h"
#include "SVMacEffectInspectors.h"
#include "SVMacOptionsGroupView.h"
#include "SVMacTextSpacingView.h"
#include "SVMultiValueColorPickerView.h"
#include "SVOptionsContext.h"
#include "SVTextAlignmentView.h"

#include "SVSlideshowTextFormattingCommands.h"
#include "controllers/SVSlideshowController.h"
#include "controllers/SVTextObjectsController.h"
#include "model/SVColor.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/UndoGroupGuard.h"
#include "platform/foundation/UndoManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacTextOptionsView"));
}

QString sharedText(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacOptionsView"));
}

// Returns the control it was given, so a row can be created, given its undo name and assigned to
// its member in one expression.
template <class Control> Control *named(Control *control, const QString &undoName)
{
    SVOptionsContext::setUndoName(control, undoName);
    return control;
}

// The set is sorted and free of duplicates, and so is the result: sizes 24, 12 and 24 in the
// selection come out as [12, 24].
std::vector<double> asVector(const std::set<double> &values)
{
    return {values.begin(), values.end()};
}

// Gives no value both for an empty set and for a mixed one: {2} gives 2, while {} and {0, 2} give
// nullopt. Callers cannot tell those two cases apart.
std::optional<double> single(const std::set<double> &values)
{
    return values.size() == 1 ? std::optional<double>(*values.begin()) : std::nullopt;
}

// Removes commas and spaces from both ends.
QString trimmedList(QString list)
{
    const auto separator = [](QChar c) { return c == u',' || c == u' '; };
    // The test for empty has to come first, since front() needs at least one character. A list
    // made up of separators alone shrinks to an empty string here.
    while (!list.isEmpty() && separator(list.front()))
        list.remove(0, 1);
    // Separators between the parts are kept: "a, b, " becomes "a, b".
    while (!list.isEmpty() && separator(list.back()))
        list.chop(1);
    return list;
}

// The summary part of one spacing value: the word and the value in points, for a single value that is not 0.
QString spacingPart(const char *word, const std::set<double> &values)
{
    const std::optional<double> value = single(values);
    // Infinity and NaN are left out as well, so they never reach the number formatter. For a mixed
    // selection such as {0, 2} there is no single value and the part stays empty.
    if (!value || *value == 0.0 || !std::isfinite(*value))
        return {};
    return text(word) + u' ' + SVNumberFormatter::points().string(*value);
}

} // namespace

SVMacTextOptionsView::SVMacTextOptionsView(QWidget *opacityInspector, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SVMacTextOptionsView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Both pop-ups start without items; updateFontFamilies() and updateFontFaces() fill them once
    // the font lists are known.
    HVMenuItemSpecs noItems;
    // The row's values are positions in m_fontFamilies, which match the item values set by
    // updateFontFamilies(). With families [A, B, C] and a selection that uses B and C, the row
    // reads [1, 2].
    m_font = named(new HVMultiValueIntInspectorView(
                       text("Font"),
                       platform::Binding<std::vector<qint64>>(
                           [this] {
                               std::vector<qint64> positions;
                               const auto controller = authoring();
                               for (const QString &family :
                                    controller ? controller->fontFamilyValues() : std::set<QString>{}) {
                                   // A family the font manager does not list is left out.
                                   if (const qsizetype at = m_fontFamilies.indexOf(family); at >= 0)
                                       positions.push_back(at);
                               }
                               return positions;
                           },
                           [this](const std::vector<qint64> &positions) {
                               std::set<QString> families;
                               for (const qint64 at : positions) {
                                   // Positions outside the present list are ignored, so a value
                                   // that fits no listed family cannot index past the end.
                                   if (at >= 0 && at < m_fontFamilies.size())
                                       families.insert(m_fontFamilies[at]);
                               }
                               // An empty set is not passed on: if no position was valid, the
                               // layers keep their fonts.
                               if (const auto controller = authoring(); controller && !families.empty())
                                   controller->setFontFamilyValues(families);
                           }),
                       noItems),
                   text("Font"));
    column->addWidget(m_font);

    // Works like the Font row, but over m_fontFaces, the faces of the family that
    // updateFontFaces() last listed.
    m_style =
        named(new HVMultiValueIntInspectorView(
                  text("Style"),
                  platform::Binding<std::vector<qint64>>(
                      [this] {
                          std::vector<qint64> positions;
                          const auto controller = authoring();
                          for (const QString &face : controller ? controller->fontFaceValues() : std::set<QString>{}) {
                              // A face the family does not have counts as its first.
                              const qint64 at = std::max<qsizetype>(0, m_fontFaces.indexOf(face));
                              // Several unknown faces all map to 0, and so does the real first
                              // face. Without this test two of them would read as [0, 0] instead
                              // of [0].
                              if (std::find(positions.begin(), positions.end(), at) == positions.end())
                                  positions.push_back(at);
                          }
                          return positions;
                      },
                      [this](const std::vector<qint64> &positions) {
                          std::set<QString> faces;
                          for (const qint64 at : positions) {
                              if (at >= 0 && at < m_fontFaces.size())
                                  faces.insert(m_fontFaces[at]);
                          }
                          // As in the Font row, a write without a valid position leaves the faces
                          // as they are.
                          if (const auto controller = authoring(); controller && !faces.empty())
                              controller->setFontFaceValues(faces);
                      }),
                  noItems),
              text("Style"));
    column->addWidget(m_style);

    // The label and line are put together by hand here, because the alignment control is given
    // nothing but its binding, whereas the other rows take their title as an argument.
    auto *alignmentRow = new QWidget;
    auto *alignmentLine = new QHBoxLayout(alignmentRow);
    alignmentLine->setContentsMargins(0, 0, 0, 0);
    auto *alignmentLabel = new QLabel(text("Alignment"));
    alignmentLabel->setMinimumWidth(60);
    alignmentLine->addWidget(alignmentLabel);
    // The alignment codes pass through unchanged apart from the conversion between int and qint64;
    // this view gives them no meaning of its own.
    m_alignment = named(new SVTextAlignmentView(platform::Binding<std::vector<qint64>>(
                            [this] {
                                std::vector<qint64> values;
                                if (const auto controller = authoring()) {
                                    for (const int code : controller->alignmentValues())
                                        values.push_back(code);
                                }
                                return values;
                            },
                            [this](const std::vector<qint64> &values) {
                                // Collecting into a set merges repeated codes, and an empty result
                                // is not written, so the layers keep their alignment.
                                std::set<int> codes;
                                for (const qint64 code : values)
                                    codes.insert(static_cast<int>(code));
                                if (const auto controller = authoring(); controller && !codes.empty())
                                    controller->setAlignmentValues(codes);
                            })),
                        text("Alignment"));
    alignmentLine->addWidget(m_alignment);
    alignmentLine->addStretch();
    alignmentRow->setFixedHeight(18);
    column->addWidget(alignmentRow);

    // The row reads the distinct sizes in ascending order, and minimumSize and maximumSize are
    // handed to it as its limits.
    m_size = named(new HVMultiValueDoubleInspectorView(
                       text("Size"),
                       platform::Binding<std::vector<double>>(
                           [this] {
                               const auto controller = authoring();
                               return controller ? asVector(controller->fontSizeValues()) : std::vector<double>{};
                           },
                           [this](const std::vector<double> &sizes) {
                               if (const auto controller = authoring())
                                   controller->setFontSizeValues({sizes.begin(), sizes.end()});
                           }),
                       minimumSize, maximumSize, SVNumberFormatter::points()),
                   text("Size"));
    column->addWidget(m_size);

    m_color = named(new SVMultiValueColorPickerView(
                        text("Color"), platform::Binding<std::vector<std::shared_ptr<SVColor>>>(
                                           [this] {
                                               std::vector<std::shared_ptr<SVColor>> colors;
                                               if (const auto controller = authoring()) {
                                                   // Each read wraps the colors in new SVColor objects.
                                                   // Changing one of those objects does not by itself
                                                   // reach the text; a change has to come back through
                                                   // the setter below.
                                                   for (const QColor &color : controller->textColorValues())
                                                       colors.push_back(std::make_shared<SVColor>(color));
                                               }
                                               return colors;
                                           },
                                           [this](const std::vector<std::shared_ptr<SVColor>> &colors) {
                                               QList<QColor> platformColors;
                                               for (const auto &color : colors) {
                                                   // Null entries are skipped. If nothing remains, the
                                                   // controller is not called and the text keeps its
                                                   // colors.
                                                   if (color)
                                                       platformColors << color->NSUIColor();
                                               }
                                               if (const auto controller = authoring();
                                                   controller && !platformColors.isEmpty())
                                                   controller->setTextColorValues(platformColors);
                                           })),
                    text("Color"));
    column->addWidget(m_color);

    // The expanded state is held in a member of this view. The padding is 0 here, unlike in the
    // Effects group, and the content is wrapped in an SVSubGroupBox instead.
    m_spacingGroup = new SVMacOptionsGroupView(
        platform::Binding<bool>([this] { return m_isSpacingExpanded; },
                                [this](const bool &on) { m_isSpacingExpanded = on; }),
        text("Spacing"), [this] { return spacingSummary(); }, 0, spacingActionMenuItems(),
        [this] {
            // Each spacing view receives two bindings to the same property: one for a single
            // number, which for kerning is scaled by kerningWheelScale, and one for the list of
            // distinct values in the controller's own unit. Both members stay null until this
            // callback runs.
            m_kerning = named(
                new SVMacTextSpacingView(text("Kerning"), kerningBinding(), multiValueKerningBinding(), kerningSpeed),
                text("Kerning"));
            m_kerning->setToolTip(text("Kerning.tooltip"));
            m_leading = named(
                new SVMacTextSpacingView(text("Leading"), leadingBinding(), multiValueLeadingBinding(), leadingSpeed),
                text("Leading"));
            m_leading->setToolTip(text("Leading.tooltip"));
            auto *row = new QWidget;
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(m_kerning);
            line->addWidget(m_leading);
            line->addSpacing(12);
            return std::vector<QWidget *>{new SVSubGroupBox(row)};
        });
    column->addWidget(m_spacingGroup);
    // The caller may pass null to leave out the opacity row. Otherwise the layout takes the widget
    // into this view, between Spacing and Effects.
    if (opacityInspector)
        column->addWidget(opacityInspector);

    // The effect inspectors of text layers that are built so far.
    m_effectsGroup = new SVMacOptionsGroupView(
        platform::Binding<bool>([this] { return m_isOptionsExpanded; },
                                [this](const bool &on) { m_isOptionsExpanded = on; }),
        sharedText("Effects"), [this] { return effectsSummary(); }, SVMacOptionsGroupView::defaultPadding,
        effectsActionMenuItems(),
        [this] {
            // Passed as a function, so the inspectors look up the text controller when they need
            // it and do not hold on to the one present at build time.
            const auto layers = [this]() -> std::shared_ptr<HVSelectionController> { return texts(); };
            auto inspectors = makeEffectInspectors(SVEffectHolder::text, layers, m_effectInspectors);
            // Comes after the regular inspectors because it appends to their list, and it shares
            // m_effectInspectors with them.
            appendPseudo3DInspector(inspectors, this, layers, m_effectInspectors);
            return inspectors;
        });
    column->addWidget(m_effectsGroup);
    column->addStretch();
}

SVMacTextOptionsView::~SVMacTextOptionsView() = default;

// Gives the formatting commands for the selected text, or null without an options context. Callers
// test the result each time and do not store it.
std::shared_ptr<SVSlideshowTextFormattingCommands> SVMacTextOptionsView::authoring() const
{
    const auto context = SVOptionsContext::of(this);
    return context ? context->textFormattingCommands() : nullptr;
}

std::shared_ptr<SVTextObjectsController> SVMacTextOptionsView::texts() const
{
    const auto context = SVOptionsContext::of(this);
    return context ? context->textObjectsController.lock() : nullptr;
}

platform::UndoManager *SVMacTextOptionsView::undoManager() const
{
    const auto context = SVOptionsContext::of(this);
    const auto undo = context ? context->undoManager.lock() : nullptr;
    // The local shared pointer ends with this method, so the raw pointer does not keep the manager
    // alive. Use it at once, as the undo groups below do, and do not store it. It is null without
    // a context or manager.
    return undo.get();
}

void SVMacTextOptionsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The families are asked of the font manager only when the section comes into view.
    updateFontFamilies();
    // The faces depend on the family, and the rows translate names into positions in both lists.
    // So the lists are brought up to date before refresh() reads the rows.
    updateFontFaces();
    follow();
    refresh();
}

// Can be called at any time: each block attaches again only if its controller differs from the one
// last observed. The blocks are independent, so a new text controller is noticed even while the
// slideshow controller stays the same.
void SVMacTextOptionsView::follow()
{
    const auto context = SVOptionsContext::of(this);
    const auto controller = context ? context->slideshowController() : nullptr;
    if (controller.get() != m_observedAuthoring) {
        m_observedAuthoring = controller.get();
        // Assigning replaces the earlier subscription. When the controller is gone an empty
        // Cancellable takes its place, so nothing stays attached to the old one.
        m_authoringObserver =
            controller ? controller->objectWillChange().sink([this] { scheduleRefresh(); }) : platform::Cancellable();
    }
    const auto layers = texts();
    if (layers.get() != m_observedTexts) {
        m_observedTexts = layers.get();
        m_textsObserver =
            layers ? layers->objectWillChange().sink([this] { scheduleRefresh(); }) : platform::Cancellable();
        // Reset outside the null test, so the old notification token is released even when no new
        // controller follows.
        m_selectionObserver.reset();
        if (layers)
            m_selectionObserver = platform::NotificationCenter::defaultCenter().addObserver(
                HVSelectionController::selectionDidChangeNotification, layers.get(),
                [this](const platform::Notification &) { scheduleRefresh(); });
    }
}

void SVMacTextOptionsView::scheduleRefresh()
{
    // A burst of announcements ends in one refresh: the first sets the flag and later ones return
    // here until refresh() clears it.
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // Queued so that the controls read the values after the announcing call has finished. Qt drops
    // the call if this view is destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { refresh(); }, Qt::QueuedConnection);
}

void SVMacTextOptionsView::updateFontFamilies()
{
    const auto controller = authoring();
    const QStringList families = controller ? controller->fontFamilies() : QStringList();
    // With an unchanged list the menu is not rebuilt. Without a controller the list is empty,
    // which clears a menu filled earlier.
    if (families == m_fontFamilies)
        return;
    m_fontFamilies = families;
    HVMenuItemSpecs items;
    for (qsizetype at = 0; at < m_fontFamilies.size(); ++at) {
        HVMenuItemSpec item;
        item.title = m_fontFamilies[at];
        // The item's value is its position in m_fontFamilies, the same number the Font row's
        // binding reads and writes. List and items must therefore change together.
        item.value = static_cast<int>(at);
        items.push_back(item);
    }
    m_font->setItems(items);
}

void SVMacTextOptionsView::updateFontFaces()
{
    const auto controller = authoring();
    const std::optional<QString> family = controller ? controller->fontFamily() : std::nullopt;
    // Without a family to list, the earlier faces and menu items stay in place rather than being
    // emptied.
    if (!family)
        return;
    QStringList faces;
    QStringList localized;
    // Fills two parallel lists: the face name, which the Style row's binding matches and writes,
    // and the display name, which is shown. The same position in both must refer to the same font.
    for (const QString &name : controller->fontNames(*family)) {
        faces << controller->fontFaceName(name);
        localized << controller->fontFaceDisplayName(name);
    }
    // Both lists are compared, because display names can differ even where the face names are the
    // same, and the menu would then need new titles.
    if (faces == m_fontFaces && localized == m_fontFacesLocalized)
        return;
    m_fontFaces = faces;
    m_fontFacesLocalized = localized;
    HVMenuItemSpecs items;
    for (qsizetype at = 0; at < std::min(m_fontFaces.size(), m_fontFacesLocalized.size()); ++at) {
        HVMenuItemSpec item;
        item.title = m_fontFacesLocalized[at];
        // Picking the item with value 1 makes the Style binding write m_fontFaces[1], not the
        // title on display.
        item.value = static_cast<int>(at);
        items.push_back(item);
    }
    m_style->setItems(items);
}

// Brings the controls up to date at once. The families are not asked for again here, so the Font
// row works with the list from the last time the view was shown.
void SVMacTextOptionsView::refresh()
{
    m_refreshScheduled = false;
    // Checked on each refresh, so a controller exchanged while the view is visible gets observed
    // at the next one.
    follow();
    // Has to precede m_style->refresh(): after a change of family, the positions must be looked up
    // in the new family's faces.
    updateFontFaces();
    m_font->refresh();
    m_style->refresh();
    m_alignment->update();
    m_size->refresh();
    m_color->refresh();
    // The two spacing views do not exist until the Spacing group has built its content.
    if (m_kerning)
        m_kerning->refresh();
    if (m_leading)
        m_leading->refresh();
    m_spacingGroup->refresh();
    m_effectsGroup->refresh();
}

// Spacing.

platform::Binding<double> SVMacTextOptionsView::kerningBinding() const
{
    return platform::Binding<double>(
        [this] {
            const auto controller = authoring();
            const std::set<double> values = controller ? controller->kerningValues() : std::set<double>{};
            // The set is sorted, so a mixed selection reads as its smallest value, and an empty
            // one as 0. The value is multiplied by kerningWheelScale here and divided by it in the
            // setter, so a number that is read and written back unchanged leaves the kerning as it
            // was, apart from rounding.
            return values.empty() ? 0.0 : *values.begin() * kerningWheelScale;
        },
        [this](const double &value) {
            if (const auto controller = authoring())
                controller->setKerningValues({value / kerningWheelScale});
        });
}

// Like the kerning binding but without a scale: leading is read and written in the controller's
// own unit. Values {1, 3} read as 1.
platform::Binding<double> SVMacTextOptionsView::leadingBinding() const
{
    return platform::Binding<double>(
        [this] {
            const auto controller = authoring();
            const std::set<double> values = controller ? controller->leadingValues() : std::set<double>{};
            return values.empty() ? 0.0 : *values.begin();
        },
        [this](const double &value) {
            if (const auto controller = authoring())
                controller->setLeadingValues({value});
        });
}

// Carries the unscaled kerning values, so numbers must not be passed between this binding and
// kerningBinding() without converting them.
platform::Binding<std::vector<double>> SVMacTextOptionsView::multiValueKerningBinding() const
{
    return platform::Binding<std::vector<double>>(
        [this] {
            const auto controller = authoring();
            return controller ? asVector(controller->kerningValues()) : std::vector<double>{};
        },
        [this](const std::vector<double> &values) {
            // Only the first entry is used: writing [2, 5] sets 2. An empty list is ignored, which
            // also keeps front() valid.
            if (const auto controller = authoring(); controller && !values.empty())
                controller->setKerningValues({values.front()});
        });
}

// The counterpart for leading, with the same rule that the first entry wins and an empty list
// changes nothing.
platform::Binding<std::vector<double>> SVMacTextOptionsView::multiValueLeadingBinding() const
{
    return platform::Binding<std::vector<double>>(
        [this] {
            const auto controller = authoring();
            return controller ? asVector(controller->leadingValues()) : std::vector<double>{};
        },
        [this](const std::vector<double> &values) {
            if (const auto controller = authoring(); controller && !values.empty())
                controller->setLeadingValues({values.front()});
        });
}

// No value means that the selection is mixed, that there is nothing to read, or that there is no
// controller. A kerning of 0 is still a value.
std::optional<double> SVMacTextOptionsView::uniqueKerningValue() const
{
    const auto controller = authoring();
    return controller ? single(controller->kerningValues()) : std::nullopt;
}

std::optional<double> SVMacTextOptionsView::uniqueLeadingValue() const
{
    const auto controller = authoring();
    return controller ? single(controller->leadingValues()) : std::nullopt;
}

// Empty without a controller, and also for a mixed or zero kerning, which spacingPart() leaves
// out.
QString SVMacTextOptionsView::kerningSummary() const
{
    const auto controller = authoring();
    return controller ? spacingPart("Kerning", controller->kerningValues()) : QString();
}

QString SVMacTextOptionsView::leadingSummary() const
{
    const auto controller = authoring();
    return controller ? spacingPart("Leading", controller->leadingValues()) : QString();
}

QString SVMacTextOptionsView::spacingSummary() const
{
    QString summary;
    for (const QString &part : {kerningSummary(), leadingSummary()}) {
        // Each part is added with a trailing separator and the last one is trimmed off below. If
        // only the leading part is present, the result is that part alone; if neither is, it is
        // empty.
        if (!part.isEmpty())
            summary += part + QStringLiteral(", ");
    }
    return trimmedList(summary);
}

// The enabled tests are closures, so they look at the selection and the copied values when they
// are called, not when the menu is built. Reset is given no such test.
HVMenuItemSpecs SVMacTextOptionsView::spacingActionMenuItems()
{
    HVMenuItemSpec copy = HVMenuItemSpec::actionItem({}, sharedText("Copy"), [this] { copySpacingValues(); });
    copy.isEnabled = [this] { return canCopySpacingValues(); };
    HVMenuItemSpec paste = HVMenuItemSpec::actionItem({}, sharedText("Paste"), [this] { pasteSpacingValues(); });
    paste.isEnabled = [this] { return canPasteSpacingValues(); };
    return {copy, paste, HVMenuItemSpec::actionItem({}, sharedText("Reset"), [this] { resetSpacingValues(); })};
}

bool SVMacTextOptionsView::canCopySpacingValues() const
{
    // Tests whether the optionals hold a value, not whether the value is zero, so spacing of 0 and
    // 0 can be copied. If either property is mixed, copying is not offered.
    return uniqueKerningValue() && uniqueLeadingValue();
}

void SVMacTextOptionsView::copySpacingValues()
{
    // Both stored values are overwritten. A property that is mixed at this point becomes empty,
    // and canPasteSpacingValues() then refuses until a complete pair has been copied.
    m_copiedKerning = uniqueKerningValue();
    m_copiedLeading = uniqueLeadingValue();
}

bool SVMacTextOptionsView::canPasteSpacingValues() const
{
    return m_copiedKerning && m_copiedLeading;
}

void SVMacTextOptionsView::pasteSpacingValues()
{
    const auto controller = authoring();
    // The test is repeated here because pasteEffectsValues() calls this method even when just the
    // effects can be pasted; it also guards the two dereferences below.
    if (!controller || !canPasteSpacingValues())
        return;
    controller->setKerningValues({*m_copiedKerning});
    controller->setLeadingValues({*m_copiedLeading});
}

void SVMacTextOptionsView::resetSpacingValues()
{
    if (const auto controller = authoring()) {
        // The values for a reset are chosen by the controller, not by this view.
        controller->resetKerning();
        controller->resetLeading();
    }
}

// Effects.

SVModelPasteboard::KeyPathValues SVMacTextOptionsView::effectsDefaultValues()
{
    return effectsGroupDefaults(SVEffectHolder::text);
}

QStringList SVMacTextOptionsView::effectsKeyPaths()
{
    QStringList keyPaths;
    // Takes the key paths from the default values, so Copy, Paste and Reset cover the same
    // properties.
    for (const auto &[keyPath, value] : effectsDefaultValues())
        keyPaths << keyPath;
    return keyPaths;
}

QString SVMacTextOptionsView::effectsSummary() const
{
    // Pseudo 3D counts even while its inspector is not listed.
    static const std::vector<SVSummaryEffect> effects = [] {
        // Built once, at the first call, and shared by later ones. Pseudo 3D is appended last, so
        // it follows the regular effects in the list.
        std::vector<SVSummaryEffect> all = summaryEffectsOf(SVEffectHolder::text);
        all.push_back(pseudo3DSummaryEffect());
        return all;
    }();
    const auto layers = texts();
    // The :: selects the free function, which this member's own name would otherwise hide.
    return ::effectsSummary(layers.get(), effects);
}

HVMenuItemSpecs SVMacTextOptionsView::effectsActionMenuItems()
{
    HVMenuItemSpec copy = HVMenuItemSpec::actionItem({}, sharedText("Copy"), [this] { copyEffectsValues(); });
    copy.isEnabled = [this] { return canCopyEffectsValues(); };
    HVMenuItemSpec paste = HVMenuItemSpec::actionItem({}, sharedText("Paste"), [this] { pasteEffectsValues(); });
    paste.isEnabled = [this] { return canPasteEffectsValues(); };
    return {copy, paste, HVMenuItemSpec::actionItem({}, sharedText("Reset"), [this] { resetEffectsValues(); })};
}

bool SVMacTextOptionsView::canCopyEffectsValues() const
{
    const auto layers = texts();
    // The spacing has to be uniform too: even if the effects can be copied, mixed kerning or
    // leading turns Copy off. The null test comes first because *layers is evaluated right after
    // it.
    return layers && SVModelPasteboard::shared().canCopyValues(effectsKeyPaths(), std::nullopt, *layers, false) &&
           canCopySpacingValues();
}

void SVMacTextOptionsView::copyEffectsValues()
{
    if (const auto layers = texts())
        SVModelPasteboard::shared().copyValues(effectsKeyPaths(), std::nullopt, *layers);
    // The effects go to the shared pasteboard and the spacing to this view's own members, so
    // Spacing > Paste can use what was copied here. The earlier copied spacing is replaced.
    copySpacingValues();
}

bool SVMacTextOptionsView::canPasteEffectsValues() const
{
    const auto layers = texts();
    // Requires both halves, effects and spacing, whereas pasteEffectsValues() itself also accepts
    // just one of them.
    return layers && SVModelPasteboard::shared().canPasteValues(effectsKeyPaths(), std::nullopt, *layers, false) &&
           canPasteSpacingValues();
}

void SVMacTextOptionsView::pasteEffectsValues()
{
    const auto layers = texts();
    const QStringList keyPaths = effectsKeyPaths();
    SVModelPasteboard &pasteboard = SVModelPasteboard::shared();
    // Something is pasted when the pasteboard holds a value of one of the key paths, or the clipboard both
    // spacing values; only then does the step get the group's name.
    const bool pastesEffects = layers && std::any_of(keyPaths.begin(), keyPaths.end(), [&](const QString &keyPath) {
                                   return pasteboard.storage().contains(SVModelPasteboard::storageKey(keyPath));
                               });
    // The authoring object is part of the test because pasteSpacingValues() does nothing without
    // it, and the undo step would then be opened for no change.
    const bool pastesSpacing = canPasteSpacingValues() && authoring();
    if (!pastesEffects && !pastesSpacing)
        return;
    // Opened after the early return, so a paste with nothing to do creates no group. The guard
    // lives to the end of the method, which puts effects and spacing into the same step.
    platform::UndoGroupGuard step(undoManager(), sharedText("Effects"));
    // pastesEffects implies that layers is not null, so the dereference needs no test of its own.
    if (pastesEffects)
        pasteboard.pasteValues(keyPaths, std::nullopt, *layers);
    // Called without a condition because it checks for a controller and a complete pair itself.
    pasteSpacingValues();
}

void SVMacTextOptionsView::resetEffectsValues()
{
    // Groups the effect and spacing resets, so one undo brings back both. The spacing is reset
    // even if there is no text controller for the effects.
    platform::UndoGroupGuard step(undoManager(), sharedText("Effects"));
    if (const auto layers = texts())
        SVModelPasteboard::shared().resetValues(*layers, effectsDefaultValues());
    resetSpacingValues();
}
