#pragma once

#include <QString>

// The title, author and stage size a new slideshow starts with: the user defaults "SVSettings-title",
// "SVSettings-author", "SVSettings-width" and "SVSettings-height", which a new document's settings read
// when they are made. The new-document pane edits them in place; the document controller empties the
// title each time it presents the chooser, while author and size persist. A stored value of the wrong
// type reads as the default.
class SVMacNewSlideshowDefaults {
public:
    static constexpr int defaultWidth = 3840;
    static constexpr int defaultHeight = 2160;

    static QString title();
    static void setTitle(const QString &title);
    // The account's full name until one is stored.
    static QString author();
    static void setAuthor(const QString &author);
    // A stored size that is not a positive whole number gives the default.
    static qint64 width();
    static void setWidth(qint64 width);
    static qint64 height();
    static void setHeight(qint64 height);
};
