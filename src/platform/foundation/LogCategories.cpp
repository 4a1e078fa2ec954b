#include "LogCategories.h"

namespace platform {

namespace {

enum class Category { general, fileIO, authoring, stage, storyboard, text, playback, render, exporting, media };

// One logger per category, each made once even when threads race for it.
template <Category> HVLogger &categoryLogger()
{
    static HVLogger *logger = [] {
        auto *made = new HVLogger(HVLogger::Level::warning); // lives as long as the process, like the main logger
        made->addDestination(HVLogger::forwardingTo(HVLogger::log(), QStringLiteral("SlidoviaCore")));
        return made;
    }();
    return *logger;
}

} // namespace

HVLogger &logGeneral()
{
    return categoryLogger<Category::general>();
}

HVLogger &logFileIO()
{
    return categoryLogger<Category::fileIO>();
}

HVLogger &logAuthoring()
{
    return categoryLogger<Category::authoring>();
}

HVLogger &logStage()
{
    return categoryLogger<Category::stage>();
}

HVLogger &logStoryboard()
{
    return categoryLogger<Category::storyboard>();
}

HVLogger &logText()
{
    return categoryLogger<Category::text>();
}

HVLogger &logPlayback()
{
    return categoryLogger<Category::playback>();
}

HVLogger &logRender()
{
    return categoryLogger<Category::render>();
}

HVLogger &logExport()
{
    return categoryLogger<Category::exporting>();
}

HVLogger &logMedia()
{
    return categoryLogger<Category::media>();
}

} // namespace platform
