#pragma once

#include <QString>
#include <memory>

class SVSlideObject;

// One preview image of the contact sheet.
struct SVContactSheetCellHTML {
    std::shared_ptr<SVSlideObject> slideObject;
    int width = 144;

    QString body() const;
};
