#pragma once

#include "HVScriptCommand.h"
#include "HVScriptEngine.h"
#include "HVScriptEnvironment.h"
#include "HVScriptWindowController.h"

#include "platform/foundation/NotificationCenter.h"
#include "support/TestSupport.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace overlaytests {

// Runs a script on the main queue and answers whether it ended.
inline bool runScript(HVScriptCommandList commands)
{
    const auto engine = HVScriptEngine::make(std::move(commands), HVScriptEnvironment::shared(), {}, {});
    bool ended = false;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        HVScriptEngine::didEndNotification, engine.get(), [&](const platform::Notification &) { ended = true; });
    engine->run(platform::DispatchQueue::main().shared_from_this());
    return testsupport::spinUntil([&] { return ended; });
}

// A tutorial that waits for ever, shown with its control panel: the controller that overlays report their
// screen areas to. The caller aborts it.
inline std::shared_ptr<HVScriptWindowController> startPanel()
{
    const auto engine = HVScriptEngine::make({HVScriptCommands::waitUntil([] { return false; })},
                                             HVScriptEnvironment::shared(), {}, {});
    HVScriptWindowController::run(engine, QStringLiteral("Tutorial"),
                                  platform::DispatchQueue::main().shared_from_this());
    return HVScriptWindowController::shared();
}

// A shown top-level window of a fixed size; a window that cannot be shown fails the test.
inline std::unique_ptr<QWidget> shownWindow(QSize size = QSize(400, 300))
{
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    window->show();
    testsupport::spinUntil([&] { return window->isVisible() && window->size() == size; });
    return window;
}

// The direct children of a type without a meta-object.
template <class T> std::vector<T *> childrenOf(QObject *parent)
{
    std::vector<T *> found;
    for (QObject *child : parent->children()) {
        if (auto *typed = dynamic_cast<T *>(child))
            found.push_back(typed);
    }
    return found;
}

template <class T> T *childOf(QObject *parent)
{
    const auto found = childrenOf<T>(parent);
    return found.empty() ? nullptr : found.front();
}

} // namespace overlaytests
