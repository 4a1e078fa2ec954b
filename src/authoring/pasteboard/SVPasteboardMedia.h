#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class SVDocument;
class SVMediaFileRef;
class SVMediaObject;
class SVModelObject;
class SVVisualObject;

// Media files named by objects that come through a pasteboard. Copies name their files by absolute
// location, and the pasting document imports from there; bytes that another program put on the clipboard
// may name any file, so only files in a working folder of this program or in a slideshow package are taken.
namespace SVPasteboardMedia {

// The places a layer keeps a media file of its own.
struct MediaSlot {
    const char *name;
    std::function<std::shared_ptr<SVMediaFileRef>(const SVVisualObject &)> get;
    std::function<void(SVVisualObject &, const std::shared_ptr<SVMediaFileRef> &)> set;
};
const std::vector<MediaSlot> &mediaSlots();

// True for an absolute path inside a working folder of this program or a slideshow package, links
// followed first, so that none leads out of such a folder. The file itself is not opened.
bool isInProgramFolder(const QString &path);

// Checks the media of a decoded slide, layer or audio object (and of the layers and audio objects a slide
// holds): false when a location that would be imported from lies outside the program's folders, or is no
// local absolute path; the object is then to be refused. A recorded original location outside them is only
// a hint of where the user took the file from, and is dropped, so that nothing outside is read for it.
bool confineDecoded(SVModelObject &object);

// Brings the files that the source's references name (every media slot of a layer, the working file of
// any other media object) into the destination document and gives the copy the imported references; the
// source may be the copy itself. False, with the file that could not be brought in under `missing`, when
// a file has gone or cannot be imported: the copy is then not to be pasted. A locked copy takes the
// references all the same.
bool importInto(SVDocument &destination, const SVMediaObject &source, SVMediaObject &copy, QString &missing);

} // namespace SVPasteboardMedia
