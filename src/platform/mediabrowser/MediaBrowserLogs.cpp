#include "MediaBrowserLogs.h"

namespace platform::mediabrowser {

namespace {

enum class Category { general, dataModel, dragAndDrop, folderSource };

// One logger per category, each made once even when threads race for it.
template <Category> HVLogger &categoryLogger()
{
    static HVLogger *logger = [] {
        auto *made = new HVLogger(HVLogger::Level::warning); // lives as long as the process, like the main logger
        made->addDestination(HVLogger::forwardingTo(HVLogger::log(), QStringLiteral("HVMediaBrowser")));
        return made;
    }();
    return *logger;
}

} // namespace

HVLogger &log()
{
    return categoryLogger<Category::general>();
}

HVLogger &logDataModel()
{
    return categoryLogger<Category::dataModel>();
}

HVLogger &logDragAndDrop()
{
    return categoryLogger<Category::dragAndDrop>();
}

HVLogger &logFolderSource()
{
    return categoryLogger<Category::folderSource>();
}

QString describe(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

std::vector<HVLogger *> loggers()
{
    return {&log(), &logDataModel(), &logDragAndDrop(), &logFolderSource()};
}

} // namespace platform::mediabrowser
