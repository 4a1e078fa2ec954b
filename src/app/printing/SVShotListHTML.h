#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class SVSlideObject;

// The printed shot list: the texts of the hidden text layers, slide by slide, in stacking order.
struct SVShotListHTML {
    QString title;
    QString subtitle;
    QString description;
    std::vector<std::shared_ptr<SVSlideObject>> slideObjects;

    // The title, a space and the layout's name; the name alone for an empty title.
    QString header() const;
    QStringList shotList() const;
    QString body() const;
};

// The localized name of a layout ("Layout.shotList", "Layout.contactSheet") after the title.
QString printedLayoutHeader(const QString &title, const QString &layoutKey, const QString &english);
