#pragma once

#include <QString>
#include <memory>
#include <vector>

class SVSlideObject;

// The printed script: the slideshow's title, subtitle and notes, then one row per slide.
struct SVScriptHTML {
    QString title;
    QString subtitle;
    QString description;
    std::vector<std::shared_ptr<SVSlideObject>> slideObjects;

    QString body() const;
};

// The heading, subtitle and description every printed document begins with; empty texts are left out.
QString printedDocumentHeadings(const QString &heading, const QString &subtitle, const QString &description);
