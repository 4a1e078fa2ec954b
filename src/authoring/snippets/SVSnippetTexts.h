#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <functional>
#include <optional>

// The texts the snippet browser shows, from the string table "SVMacSnippetLibrary".
namespace SVSnippetTexts {

extern const QString table; // "SVMacSnippetLibrary"

QString localized(const QString &key);
// "1 file", "12 files".
QString filesText(qint64 count);
// "1 slide", "12 slides".
QString slidesText(qint64 count);
// A byte count as the desktop shows one ("1.5 MB"); none for a negative count.
std::optional<QString> fileSizeText(qint64 bytes);
// "m:ss", or "h:mm:ss" from an hour on; none for a length that is negative or not finite.
std::optional<QString> shortTimecodeText(double seconds);
// A snippet folder's name as the browser shows it: the translation of its name in capitals with dashes for
// spaces when there is one, else the folder's own name.
QString folderDisplayName(const QUrl &folder);
// Opens the file manager on the file's folder; the program installs how (the core library shows no window).
void reveal(const QUrl &file);
void open(const QUrl &address);
extern std::function<void(const QUrl &)> revealHandler;
extern std::function<void(const QUrl &)> openHandler;

} // namespace SVSnippetTexts
