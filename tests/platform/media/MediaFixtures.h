#pragma once

#include <QByteArray>
#include <QString>

namespace mediafixtures {

// A one-stream MPEG-4 movie of `frames` frames at 10 per second, `width` x `height` pixels, whose track
// matrix is (a, b, c, d); (1, 0, 0, 1) is upright, (0, 1, -1, 0) a quarter turn clockwise.
void writeMovie(const QString &path, int frames, int width, int height, int a = 1, int b = 0, int c = 0, int d = 1);
// An MPEG-4 movie of `frames` grey pictures at 10 a second whose luma is 36 + 20 x their number (limited range,
// so grey (luma - 16) x 255 / 219), with a white block of a quarter of the height at the top left corner.
void writeNumberedMovie(const QString &path, int frames, int width, int height);
// An H.264 movie (fast preset) of `frames` pictures at `fps`: a diagonal gradient that moves each frame; with
// `channels`, also as many frames of a 48 kHz AAC tone in that many channels. `encrypted` writes every stream
// under the MPEG-4 common encryption with a test key, as copy-protected media come.
void writeH264Movie(const QString &path, int frames, int width, int height, int fps, int channels = 0,
                    bool encrypted = false);
// `frames` frames of 1024 samples of a 48 kHz AAC tone in `channels` channels, in an MPEG-4 file; encrypted
// as above on request.
void writeAacTone(const QString &path, int frames, int channels, bool encrypted = false);
// A mono 16-bit WAV tone of 440 Hz at 8000 samples per second.
void writeTone(const QString &path, double seconds);
// A Matroska movie of `frames` pictures at 10 a second, 64 x 48, whose sound is the tone over the same
// length; picture n is grey level 16 + 8 n.
void writeMovieWithTone(const QString &path, int frames);
// A tone of `seconds` in MPEG audio (MP3), without tags, so that two such files joined are one stream.
void writeMp3Tone(const QString &path, double seconds, int channels, int sampleRate);
// A 16-bit RGB PNG whose header announces `width` x `height` but whose data hold only its first rows.
QByteArray pngHeaderOnly(int width, int height);
// A movie (container from the name) of one PNG picture whose track announces `width` x `height`.
void writeMovieOfPicture(const QString &path, const QByteArray &png, int width, int height);
// The WAV file with its header's sample rate (and byte rate) replaced.
QByteArray withWavSampleRate(QByteArray wav, quint32 rate);
// The bytes of an MPEG-4 sound whose AAC sample entry is renamed `fourcc` (four characters), as the sample
// entries of sold songs under copy protection ("drms") are; the stream inside stays as it was.
QByteArray withAudioSampleEntry(QByteArray mp4, const QByteArray &fourcc);
// A small JPEG, with an EXIF block holding only the orientation tag when `orientation` is not 0.
QByteArray jpegWithOrientation(int width, int height, int orientation);
// A JPEG of a pattern as busy as a photo's, so that its data runs through the whole file (a file cut short
// loses part of the picture).
QByteArray busyJpeg(int width, int height);
// A small JPEG with an EXIF block naming the camera's make and model, an exposure of 1/`exposureDivisor` s,
// an f-number of `fNumberTenths` / 10 and the capture date in the EXIF form "yyyy:MM:dd HH:mm:ss".
QByteArray jpegWithExif(int width, int height, const QByteArray &make, const QByteArray &model,
                        const QByteArray &takenAt, quint32 fNumberTenths, quint32 exposureDivisor);
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace mediafixtures
