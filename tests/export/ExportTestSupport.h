#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <vector>

class SVDocument;

namespace exporttest {

// ffprobe's view of a movie: the format and each stream as JSON objects (frames counted).
struct Probe {
    QJsonObject format;
    QJsonObject video;
    QJsonObject audio;
    bool ok = false;
};
Probe probe(const QString &path);
// Frame `index` of the movie decoded back to RGB by FFmpeg (the file's own colour tags apply).
QImage decodedFrame(const QString &path, int index);
// A show of solid-colour slides (one PNG image filling each), `seconds` long each, cut between them.
std::shared_ptr<SVDocument> colourShow(const QString &folder, const std::vector<QColor> &colours, double seconds,
                                       int stageWidth = 1920, int stageHeight = 1080);
// |a - b| for each channel no more than `tolerance`.
bool near(const QColor &a, const QColor &b, int tolerance);

} // namespace exporttest
