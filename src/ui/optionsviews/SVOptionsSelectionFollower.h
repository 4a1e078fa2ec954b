#pragma once

#include "platform/foundation/KVO.h"
#include "platform/foundation/NotificationCenter.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class HVSelectionController;
class QWidget;
class SVMultiValueEnvelopeView;

// What an options group over a selection keeps to follow it, the options context's controllers being
// replaceable: the selection of the moment is asked for at each call, and when it or the context's slide
// selection is another one than before, the group is told of every change of either selection and of
// every change of the values at its key paths (an edit elsewhere, an undo).
class SVOptionsSelectionFollower {
public:
    using Provider = std::function<std::shared_ptr<HVSelectionController>()>;

    std::shared_ptr<HVSelectionController> follow(const QWidget *control, const Provider &provider,
                                                  const QStringList &keyPaths, const std::function<void()> &changed);
    // Hears nothing more until the next follow(), which observes the selection again. A collapsed group
    // shows no value, and observing a key path of a large selection observes every selected object.
    void stop();

    // The curve's span: the common duration of the selected slides of the control's context with their
    // common transitions in and out, none without slides.
    static void updateSpan(const QWidget *control, SVMultiValueEnvelopeView &view);

private:
    std::vector<platform::NotificationCenter::Token> m_observers;
    std::vector<platform::KVO> m_valueObservers;
    const void *m_followed = nullptr;
    const void *m_followedSlides = nullptr;
};
