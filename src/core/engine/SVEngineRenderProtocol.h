#pragma once

#include "SVTime.h"

#include <QSizeF>

// What drives an engine frame by frame. A stage view sets the tick's time and calls render() from its
// render thread; export steps it offline with explicit times; tests step it by hand.
class SVEngineRenderProtocol {
public:
    virtual ~SVEngineRenderProtocol() = default;

    virtual double renderScale() const = 0;
    virtual SVTime currentSystemTime() const = 0;
    virtual void setCurrentSystemTime(const SVTime &time) = 0;
    // Processes and draws the frame at currentSystemTime().
    virtual void render() = 0;
    virtual void resize(const QSizeF &size) = 0;
};
