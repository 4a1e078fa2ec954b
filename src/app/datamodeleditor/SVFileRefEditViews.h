#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class SVAbsoluteFileRef;
class SVCacheFileRef;
class SVFileRef;
class SVMediaFileRef;

// The read-only rows of the model's file references: where each points and whether the file is there.
namespace svfilerefs {

// The sub path below the package's media folder ("nil" without one), the existence mark, a 20-point gap
// and, faint, the name of the file it was made from.
QWidget *mediaFileRefRow(const SVMediaFileRef &value, const QString &label = QString());
// "Cache/" and the file's name, and the existence mark.
QWidget *cacheFileRefRow(const SVCacheFileRef &value, const QString &label = QString());
// The path, with no mark.
QWidget *absoluteFileRefRow(const SVAbsoluteFileRef &value, const QString &label = QString());
// The row of whichever kind the reference is.
QWidget *fileRefRow(const SVFileRef &value, const QString &label = QString());

// "✓" while a file is at the reference's URL, else "✕".
QString existenceMark(const SVFileRef &value);

// Saves a copy of the referenced file where the user chooses ("Export Media File", "Export"). The copy is
// written beside the target under a temporary name and then renamed over it, so that an existing file is
// replaced whole or not at all. Answers the message of a failed copy; empty when the copy is in place or
// there was nothing to do (no file, a cancelled panel).
QString exportFile(const SVFileRef &value, const QString &title, const QString &buttonLabel, QWidget *parent);
// The copy itself: the source file to the target path through a temporary file beside it.
QString copyReplacing(const QString &source, const QString &target);

} // namespace svfilerefs
