#include "SVPreviewStageView.h"

#include "SVRasterPreviewStageView.h"

namespace {

SVPreviewStageView::Maker &installedMaker()
{
    static SVPreviewStageView::Maker maker;
    return maker;
}

} // namespace

void SVPreviewStageView::setMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}

std::shared_ptr<SVPreviewStageView> SVPreviewStageView::make(const QSize &size)
{
    if (const Maker &maker = installedMaker()) {
        if (std::shared_ptr<SVPreviewStageView> view = maker(size))
            return view;
    }
    return std::make_shared<SVRasterPreviewStageView>(size);
}
