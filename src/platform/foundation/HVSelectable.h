#pragma once

#include "Object.h"

#include <QHash>
#include <QString>
#include <functional>

// An object that selection controllers can hold. Controllers register a handler under a key of their
// own; the object calls every handler when it leaves its document (flag true) or is being destroyed
// (flag false), so that no controller keeps a departed object selected.
class HVSelectable : public platform::Object {
public:
    using AutoDeselectHandler = std::function<void(HVSelectable &object, bool flag)>;
    using AutoDeselectHandlers = QHash<QString, AutoDeselectHandler>;

    virtual QString id() const = 0;
    virtual AutoDeselectHandlers autoDeselectHandlers() const = 0;
    virtual void setAutoDeselectHandlers(AutoDeselectHandlers handlers) = 0;

    // Calls every registered handler with this object and the flag. Handlers may register or remove
    // handlers meanwhile; those changes apply from the next call.
    void callAutoDeselectHandlers(bool flag);
};
