/*
 * Reads the selected chapters' colours through the inherited value lookup and writes one colour
 * back to all of them. Writing goes object by object, because a colour object must not be shared
 * between chapters.
 */
#include "SVChapterObjectsController.h"

#include "model/SVColor.h"

SVChapterObjectsController::SVChapterObjectsController(std::shared_ptr<platform::UndoManager> undoManager)
    : SVModelObjectsController(std::move(undoManager), QStringLiteral("chapterObjectsController"), observedKeyPaths())
{
}

const QStringList &SVChapterObjectsController::observedKeyPaths()
{
    static const QStringList keyPaths{QStringLiteral("expanded"), QStringLiteral("name"), QStringLiteral("color"),
                                      QStringLiteral("notes")};
    return keyPaths;
}

std::vector<std::shared_ptr<SVColor>> SVChapterObjectsController::color() const
{
    return values<std::shared_ptr<SVColor>>(QStringLiteral("color"));
}

void SVChapterObjectsController::setColor(const std::vector<std::shared_ptr<SVColor>> &colors)
{
    // An empty list changes nothing and announces nothing. A list whose first entry is null is
    // different: it writes a null colour to each selected chapter.
    if (colors.empty())
        return;
    publishObjectWillChange();
    // A colour is a child of one chapter: each chapter gets a copy of its own, never the shared object.
    const QString key = QStringLiteral("color");
    for (const platform::ObjectPointer &object : selectedObjects()) {
        // Made inside the loop on purpose: three selected chapters get three separate copies.
        // Entries after the first are ignored.
        const std::shared_ptr<SVColor> copy = colors.front() ? SVColor::withColor(colors.front()) : nullptr;
        if (object)
            object->setValue(platform::VariantConverter<std::shared_ptr<SVColor>>::toVariant(copy), key);
    }
}
