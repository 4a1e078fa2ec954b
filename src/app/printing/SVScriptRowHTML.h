#pragma once

#include <QString>
#include <memory>

class SVSlideObject;

// One slide of the script: its preview image beside its notes, kept on one page.
struct SVScriptRowHTML {
    std::shared_ptr<SVSlideObject> slideObject;

    QString body() const;
};
