/*
 * Builds the file preview, the file inspector and the effects group for the selected image layers,
 * and refreshes the last two together. The selection is not held here: the providers given to the
 * controls look up the options context and lock its image controller when they are called, so
 * without either they yield null or an empty result. The bindings read and write the expansion
 * flags kept in this view. Only the effects group enters this view's layout; the preview goes to
 * the file inspector, which its user has to place.
 */
#include "SVMacImageOptionsView.h"

#include "SVMacEffectInspectors.h"
#include "SVMacMediaFileInspector.h"
#include "SVMacOptionsGroupView.h"
#include "SVOptionsContext.h"
#include "SVOptionsGroupActions.h"

#include "controllers/SVImageObjectsController.h"
#include "platform/foundation/Localization.h"

#include <QVBoxLayout>

// Defined where SVOptionsGroupActions is a complete type: the header only declares it, and the
// unique_ptr member needs the whole type to delete it.
SVMacImageOptionsView::~SVMacImageOptionsView() = default;

SVMacImageOptionsView::SVMacImageOptionsView(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_filePreview = new SVMacMediaFilePreview([this]() -> std::optional<QImage> {
        const auto context = SVOptionsContext::of(this);
        const auto layers = context ? context->imageObjectsController.lock() : nullptr;
        return layers ? layers->uniqueThumbnailImage() : std::nullopt;
    });
    m_fileInspector = new SVMacMediaFileInspector(
        [this]() -> std::shared_ptr<SVMediaObjectsController> {
            const auto context = SVOptionsContext::of(this);
            return context ? context->imageObjectsController.lock() : nullptr;
        },
        platform::Binding<bool>([this] { return m_isFileExpanded; }, [this](const bool &on) { m_isFileExpanded = on; }),
        platform::localized(QStringLiteral("File"), QStringLiteral("SVMacOptionsView")), m_filePreview);
    m_effectsActions = std::make_unique<SVOptionsGroupActions>(
        this,
        [this]() -> std::shared_ptr<HVSelectionController> {
            const auto context = SVOptionsContext::of(this);
            return context ? context->imageObjectsController.lock() : nullptr;
        },
        [] { return effectsGroupDefaults(SVEffectHolder::image); },
        platform::localized(QStringLiteral("Effects"), QStringLiteral("SVMacOptionsView")));
    // The menu callback captures `this` and reads m_effectsGroup when it runs, because the member
    // is still null while these arguments are evaluated.
    m_effectsGroup = new SVMacOptionsGroupView(
        platform::Binding<bool>([this] { return m_isEffectsExpanded; },
                                [this](const bool &on) { m_isEffectsExpanded = on; }),
        platform::localized(QStringLiteral("Effects"), QStringLiteral("SVMacOptionsView")),
        [this] { return effectsSummary(); }, SVMacOptionsGroupView::defaultPadding,
        m_effectsActions->menuItems([this] { m_effectsGroup->refresh(); }),
        [this] {
            const auto layers = [this]() -> std::shared_ptr<HVSelectionController> {
                const auto context = SVOptionsContext::of(this);
                return context ? context->imageObjectsController.lock() : nullptr;
            };
            auto inspectors = makeEffectInspectors(SVEffectHolder::image, layers, m_effectInspectors);
            appendPseudo3DInspector(inspectors, this, layers, m_effectInspectors);
            return inspectors;
        });
    column->addWidget(m_effectsGroup);
}

QString SVMacImageOptionsView::effectsSummary() const
{
    const auto context = SVOptionsContext::of(this);
    const auto layers = context ? context->imageObjectsController.lock() : nullptr;
    // Background Removal and Pseudo 3D count even where their inspectors are not listed.
    static const std::vector<SVSummaryEffect> effects = [] {
        std::vector<SVSummaryEffect> all = summaryEffectsOf(SVEffectHolder::image);
        // Comes last, as the Pseudo 3D inspector does in the group's content. The list is built on
        // the first call and then kept.
        all.push_back(pseudo3DSummaryEffect());
        return all;
    }();
    // The leading :: selects the free function; without it the name would find this member, which
    // takes no arguments.
    return ::effectsSummary(layers.get(), effects);
}

void SVMacImageOptionsView::refresh()
{
    m_fileInspector->refresh();
    m_effectsGroup->refresh();
}
