// Makes the content folder that ships with the program, the local content index that stands in for a
// content server: content_folder_maker <ffmpeg> <folder>. The folder gets "index.json", the packages'
// archives ("archives/") and icons ("icons/"). Everything in it is made here: the pictures are painted, the
// music is synthesised and encoded with FFmpeg, and the shows and snippets are made and saved by the
// program's own document code, as Insert > Images… and Insert > Audio… make them. Exits with 1 and a
// message when anything cannot be made.

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "document/SVDocumentConstants.h"
#include "import/SVMediaImporter.h"
#include "model/SVSnippetInfo.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"

#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <zip.h>

namespace {

// The Show constructor gives its document this same size, so a picture has the shape of the slide
// it goes on.
constexpr int pictureWidth = 1920;
constexpr int pictureHeight = 1080;
constexpr double pi = 3.14159265358979323846;

// Throws, so that the stack unwinds: an open Show closes its document, the scratch folder is
// removed, and main() prints the message and returns 1.
[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Waits for work that reports back through the main queue or Qt's events. No event loop is running
// in this program, so both are turned by hand here; a plain wait would never see the result. After
// 120 seconds it gives up through fail().
void spinUntil(const std::function<bool()> &done, const QString &what)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 120000)
            fail(QStringLiteral("%1 did not end").arg(what));
        platform::DispatchQueue::main().runPending();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Half a millisecond of rest per turn keeps the wait from taking a whole processor, which
        // the awaited work may need.
        QThread::usleep(500);
    }
}

// ---- Pictures ----

QColor mixed(const QColor &a, const QColor &b, double share)
{
    // A share of 0 gives `a` and 1 gives `b`. Mixing 0.35 of black into a channel of 200 leaves
    // 130. Alpha is not carried over, so the result is opaque.
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * share),
                            float(a.greenF() + (b.greenF() - a.greenF()) * share),
                            float(a.blueF() + (b.blueF() - a.blueF()) * share));
}

// A landscape: a sky from `zenith` to `horizon`, a sun (or moon) at `sun`, and ranges of hills from the
// back to the front in the colours given, each a smooth wave of its own; stars on a night sky.
struct Landscape {
    QColor zenith, horizon;
    QPointF sun;
    QColor sunColour;
    // Painted in this order, so a later range covers the ones before it.
    std::vector<QColor> hills;
    bool stars = false;
    // Makes the first range alone tall and pointed, with snow on it.
    bool peaks = false;
    // Feeds the one generator behind stars and hills, so the same scene gives the same picture on
    // each run.
    quint32 seed = 1;
};

// Paints from far to near: sky, stars, sun, then the ranges, each over what is already there.
// Stars draw from the same generator before the hills do, so turning them on, or changing their
// number, also changes the shape of the hills.
QImage paintLandscape(const Landscape &scene)
{
    QImage image(pictureWidth, pictureHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient ends at 70% of the height, row 756; below it the horizon colour simply goes on.
    QLinearGradient sky(0, 0, 0, pictureHeight * 0.7);
    sky.setColorAt(0, scene.zenith);
    sky.setColorAt(1, scene.horizon);
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(scene.seed);
    if (scene.stars) {
        painter.setPen(Qt::NoPen);
        for (int star = 0; star < 260; ++star) {
            const double x = random.bounded(pictureWidth);
            // Stars keep to the upper 60% of the picture, above row 648.
            const double y = random.bounded(pictureHeight * 0.6);
            // The opacity runs from 120 to 254, so that some stars look fainter than others.
            painter.setBrush(QColor(255, 255, 240, 120 + random.bounded(135)));
            const double radius = 0.8 + random.bounded(2.2);
            painter.drawEllipse(QPointF(x, y), radius, radius);
        }
    }
    QRadialGradient glow(scene.sun, 260);
    glow.setColorAt(0, scene.sunColour);
    // The glow falls to an opacity of 90 at 91 pixels from the centre and to nothing at 260, where
    // the circle drawn with it ends, so no edge is seen.
    glow.setColorAt(0.35, QColor(scene.sunColour.red(), scene.sunColour.green(), scene.sunColour.blue(), 90));
    glow.setColorAt(1, QColor(scene.sunColour.red(), scene.sunColour.green(), scene.sunColour.blue(), 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(scene.sun, 260, 260);
    painter.setBrush(scene.sunColour);
    painter.drawEllipse(scene.sun, 70, 70);
    const int ranges = int(scene.hills.size());
    for (int range = 0; range < ranges; ++range) {
        // Spreads the base lines over the lower half. With three ranges they lie at rows 661.5,
        // 783 and 904.5; dividing by one more than the count keeps the front one off the bottom.
        const double base = pictureHeight * (0.5 + 0.45 * (range + 1) / (ranges + 1));
        // About 346 pixels for the peaks and 130 for ordinary hills.
        const double height = pictureHeight * (scene.peaks && range == 0 ? 0.32 : 0.12);
        // A random phase and number of waves give each range its own outline.
        const double phase = random.bounded(6.28);
        const double waves = 1.5 + random.bounded(2.0);
        QPainterPath hill(QPointF(0, pictureHeight));
        // Steps of 8 divide the width of 1920 evenly, so the last point falls exactly on the right
        // edge and leaves no gap there.
        for (int x = 0; x <= pictureWidth; x += 8) {
            const double t = double(x) / pictureWidth;
            // Rows count downwards, so height is subtracted. The first wave stays between the base
            // and one height above it; the second, quicker one adds a ripple of a quarter of the
            // height either way.
            double y = base - height * (0.5 + 0.5 * std::sin(phase + t * waves * 2 * pi)) -
                       height * 0.25 * std::sin(phase * 2 + t * waves * 7 * pi);
            // The cube narrows the summits and flattens the valleys: where the sine is 0.5, only
            // an eighth of the height is left. The angle covers 2.2 half turns, which puts two or
            // three summits in the picture.
            if (scene.peaks && range == 0)
                y = base - height * std::pow(std::abs(std::sin(phase + t * 2.2 * pi)), 3.0);
            hill.lineTo(x, y);
        }
        // Runs down to the bottom right corner, so that closing the path at its start in the
        // bottom left makes a filled shape.
        hill.lineTo(pictureWidth, pictureHeight);
        hill.closeSubpath();
        QLinearGradient shade(0, base - height, 0, pictureHeight);
        shade.setColorAt(0, scene.hills[size_t(range)]);
        shade.setColorAt(1, mixed(scene.hills[size_t(range)], Qt::black, 0.35));
        painter.setBrush(shade);
        painter.drawPath(hill);
        if (scene.peaks && range == 0) {
            // Snow on the tops of the front range of peaks.
            painter.save();
            // The clip limits the white band to the mountain, and the save and restore around it
            // keep the clip from cutting off the ranges painted next. With three ranges the band
            // ends at row 413, while the highest summits reach row 316.
            painter.setClipPath(hill);
            painter.fillRect(QRectF(0, 0, pictureWidth, base - height * 0.72), QColor(245, 248, 255));
            painter.restore();
        }
    }
    return image;
}

// A title card: a soft gradient, a title in large letters and a line below it.
QImage paintTitle(const QString &title, const QString &line, const QColor &top, const QColor &bottom)
{
    QImage image(pictureWidth, pictureHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient ground(0, 0, pictureWidth, pictureHeight);
    ground.setColorAt(0, top);
    ground.setColorAt(1, bottom);
    painter.fillRect(image.rect(), ground);
    painter.setPen(QColor(255, 255, 255));
    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(150);
    big.setBold(true);
    painter.setFont(big);
    // The title stays on one line in rows 300 to 560; it is not wrapped, so a long one would run
    // past the picture's sides.
    painter.drawText(QRect(0, 300, pictureWidth, 260), Qt::AlignCenter, title);
    QFont small(QStringLiteral("DejaVu Sans"));
    small.setPixelSize(56);
    painter.setFont(small);
    painter.setPen(QColor(255, 255, 255, 210));
    // This text does wrap, within 120 pixels of either side, and starts at row 600 to stay clear
    // of the title.
    painter.drawText(QRect(120, 600, pictureWidth - 240, 200), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     line);
    painter.setPen(QPen(QColor(255, 255, 255, 160), 6));
    // A rule 480 pixels wide, in the gap between the title's box and the line of text.
    painter.drawLine(QPointF(pictureWidth / 2.0 - 240, 585), QPointF(pictureWidth / 2.0 + 240, 585));
    return image;
}

// A package's icon: its colour with a mark of its kind.
QImage paintIcon(const QColor &colour, const QString &mark)
{
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    // A new image holds arbitrary memory, and the rounded square leaves the corners unpainted, so
    // they must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QLinearGradient ground(0, 0, 0, 128);
    ground.setColorAt(0, colour.lighter(130));
    ground.setColorAt(1, colour.darker(130));
    painter.setBrush(ground);
    painter.drawRoundedRect(QRectF(4, 4, 120, 120), 22, 22);
    painter.setPen(QColor(255, 255, 255));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(64);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, 128, 128), Qt::AlignCenter, mark);
    return image;
}

// Throws when the image cannot be written. A quality of -1 leaves the choice to the format's own
// default.
void save(const QImage &image, const QString &path, const char *format, int quality = -1)
{
    if (!image.save(path, format, quality))
        fail(QStringLiteral("%1 cannot be written").arg(path));
}

// ---- Music ----

struct Note {
    double start;    // in beats
    double length;   // in beats
    // In semitones, with 69 for the A of 440 Hz, as frequency() takes it.
    double midi;     // pitch
    double loudness; // 0 … 1
    // Chooses the envelope, the overtones, the length of the tail and the place between left and
    // right in render().
    int voice;       // 0 bass, 1 chord, 2 melody
};

// Equal temperament: twelve semitones double the frequency, so 69 gives 440 Hz, 81 gives 880 Hz
// and 57 gives 220 Hz.
double frequency(double midi)
{
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// A short piece: a chord progression of four chords a bar, played `bars` bars long, a bass on its roots,
// soft chords and a plucked melody on its tones, closed by the first chord held.
struct Piece {
    QString title;
    double tempo;                         // beats a minute
    // Each bar takes the next entry, and the list starts over when it runs out: six bars over four
    // chords play the first two again. The first tone of an entry serves as its root, so neither
    // the list nor an entry may be empty.
    std::vector<std::vector<int>> chords; // semitones over the key of each chord's tones
    // The melody is written from this note, the chords an octave below it and the bass two octaves
    // below.
    int key;                              // MIDI note of the key
    // Bars have four beats. The closing chord comes after them and is not counted.
    int bars;
    quint32 seed;
};

// Turns the progression into notes timed in beats. The tune comes from the seeded generator, so it
// depends on the order and number of the draws: an extra draw anywhere changes everything after
// it, and with it the finished song.
std::vector<Note> notesOf(const Piece &piece)
{
    std::vector<Note> notes;
    QRandomGenerator random(piece.seed);
    for (int bar = 0; bar < piece.bars; ++bar) {
        const std::vector<int> &chord = piece.chords[size_t(bar) % piece.chords.size()];
        const double start = bar * 4.0;
        notes.push_back({start, 2.0, double(piece.key - 24 + chord[0]), 0.55, 0});
        // The second half of the bar repeats the root in even bars and goes a fifth up, 7
        // semitones, in odd ones.
        notes.push_back({start + 2.0, 2.0, double(piece.key - 24 + chord[0] + (bar % 2 ? 7 : 0)), 0.5, 0});
        for (int tone : chord)
            notes.push_back({start, 4.0, double(piece.key - 12 + tone), 0.16, 1});
        // Eight steps of the melody on the chord's tones, some held over.
        int previous = chord[size_t(random.bounded(int(chord.size())))];
        for (int step = 0; step < 8; ++step) {
            // The first step of a bar is never left out; each later one is dropped one time in
            // four, which gives the tune its rhythm.
            if (step > 0 && random.bounded(4) == 0)
                continue;
            // One tone in three is raised by an octave.
            int tone = chord[size_t(random.bounded(int(chord.size())))] + (random.bounded(3) == 0 ? 12 : 0);
            // Leaps of more than 9 semitones become a step of 2 in the same direction: from 7, a
            // draw of 23 becomes 9. Such a passing note need not belong to the chord.
            if (std::abs(tone - previous) > 9)
                tone = previous + (tone > previous ? 2 : -2);
            previous = tone;
            // The fourth and eighth steps last a whole beat and the others half of one, so each
            // half of the bar ends on a longer note.
            const double length = step % 4 == 3 ? 1.0 : 0.5;
            notes.push_back({start + step * 0.5, length, double(piece.key + tone), 0.3, 2});
        }
    }
    for (int tone : piece.chords.front())
        notes.push_back({piece.bars * 4.0, 4.0, double(piece.key - 12 + tone), 0.2, 1});
    // The bass under the closing chord, starting where the last bar ends.
    notes.push_back({piece.bars * 4.0, 4.0, double(piece.key - 24 + piece.chords.front()[0]), 0.5, 0});
    return notes;
}

// Stereo samples at `rate`: each voice its own tone and envelope, placed a little apart.
std::vector<float> render(const Piece &piece, int rate)
{
    // Seconds per beat; note times are in beats and are multiplied by this.
    const double beat = 60.0 / piece.tempo;
    // Four beats for the closing chord and one more for its fading. At 116 beats a minute, 8 bars
    // make 37 beats or about 19.1 seconds. make() works out songSeconds with the same formula, so
    // the two must change together.
    const double seconds = (piece.bars * 4.0 + 5.0) * beat;
    // Left and right samples alternate, so frame n lies at 2n and 2n + 1.
    std::vector<float> samples(size_t(seconds * rate) * 2, 0.0f);
    for (const Note &note : notesOf(piece)) {
        const double f = frequency(note.midi);
        const size_t first = size_t(note.start * beat * rate);
        const double held = note.length * beat;
        // A note sounds on after its written length while it fades; without this extra time it
        // would be cut off with a click.
        const double tail = note.voice == 2 ? 0.5 : 0.8;
        const size_t count = size_t((held + tail) * rate);
        // 0 is left and 1 is right: the bass sits in the middle, the chords at 0.35 to the left
        // and the melody at 0.65 to the right.
        const double pan = note.voice == 0 ? 0.5 : note.voice == 1 ? 0.35 : 0.65;
        // A tail that would pass the end of the buffer is cut there; the test looks at the right
        // sample, the higher index of the pair.
        for (size_t i = 0; i < count && (first + i) * 2 + 1 < samples.size(); ++i) {
            const double t = double(i) / rate;
            double envelope = 0;
            if (note.voice == 1) {
                // Chords swell and fade.
                envelope = std::min(1.0, t / 0.25) * (t < held ? 1.0 : std::exp(-(t - held) * 5.0));
            } else {
                // Bass and melody are plucked: a quick attack, then they die away.
                envelope = std::min(1.0, t / 0.008) * std::exp(-t * (note.voice == 2 ? 3.5 : 2.2)) *
                           (t < held ? 1.0 : std::exp(-(t - held) * 9.0));
            }
            const double phase = 2 * pi * f * t;
            // Each voice adds its own overtones to the plain tone. For chords the phase of the
            // second one sways 0.7 times a second, so that a held chord does not sound rigid.
            double value = std::sin(phase);
            if (note.voice == 0)
                value += 0.35 * std::sin(2 * phase);
            else if (note.voice == 2)
                value += 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
            else
                value += 0.2 * std::sin(2 * phase + 0.3 * std::sin(2 * pi * 0.7 * t));
            value *= note.loudness * envelope;
            // Notes overlap, so they are added to what is there. The sum may go beyond 1, which
            // the scaling after the loop puts right.
            samples[(first + i) * 2] += float(value * (1.0 - pan));
            samples[(first + i) * 2 + 1] += float(value * pan);
        }
    }
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    // Brings the loudest sample to 0.8: a peak of 2.0 gives a gain of 0.4. Silence keeps a gain of
    // 1, which avoids dividing by zero.
    const float gain = peak > 0 ? 0.8f / peak : 1.0f;
    for (float &s : samples)
        s *= gain;
    return samples;
}

// Writes stereo samples as a WAVE file of 16-bit PCM. The header states the size of the data, so
// it is worked out before anything is written.
void writeWave(const QString &path, const std::vector<float> &samples, int rate)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("%1 cannot be written").arg(path));
    // Numbers in a WAVE file have their lowest byte first. Shifting the bytes out gives that order
    // on any machine.
    const auto u32 = [&](quint32 v) {
        const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        file.write(bytes, 4);
    };
    const auto u16 = [&](quint16 v) {
        const char bytes[2] = {char(v), char(v >> 8)};
        file.write(bytes, 2);
    };
    // Two bytes for each sample, both channels counted.
    const quint32 dataBytes = quint32(samples.size() * 2);
    file.write("RIFF");
    // The size in the RIFF header leaves out its own first 8 bytes: 36 bytes of remaining header,
    // then the data.
    u32(36 + dataBytes);
    file.write("WAVEfmt ");
    // The format block has 16 bytes: PCM, two channels, the rate, the bytes per second, the bytes
    // per frame and the bits per sample. At 44100 frames of 4 bytes that makes 176400 bytes a
    // second.
    u32(16);
    u16(1);
    u16(2);
    u32(quint32(rate));
    u32(quint32(rate) * 4);
    u16(4);
    u16(16);
    file.write("data");
    u32(dataBytes);
    QByteArray pcm(int(dataBytes), Qt::Uninitialized);
    for (size_t i = 0; i < samples.size(); ++i) {
        // Clamping first keeps a sample beyond 1 from wrapping round to the opposite sign; 1.0
        // becomes 32767 and -1.0 becomes -32767.
        const qint16 value = qint16(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        pcm[int(i * 2)] = char(value & 0xff);
        pcm[int(i * 2 + 1)] = char((value >> 8) & 0xff);
    }
    file.write(pcm);
}

// The piece as an AAC file with its title, composer and album.
void writeSong(const QString &ffmpeg, const Piece &piece, const QString &album, const QString &path,
               const QString &scratch)
{
    const int rate = 44100;
    // The uncompressed file is only an intermediate step; it goes into the scratch folder and
    // disappears with it.
    const QString wave = QDir(scratch).filePath(piece.title + QStringLiteral(".wav"));
    writeWave(wave, render(piece, rate), rate);
    QProcess encoder;
    // The arguments go to the program as a list, without a shell, so the spaces in titles and
    // paths need no quoting. "-y" keeps FFmpeg from asking before it replaces a file, which nobody
    // could answer here.
    encoder.start(ffmpeg, {QStringLiteral("-loglevel"),
                           QStringLiteral("error"),
                           QStringLiteral("-y"),
                           QStringLiteral("-i"),
                           wave,
                           QStringLiteral("-c:a"),
                           QStringLiteral("aac"),
                           QStringLiteral("-b:a"),
                           QStringLiteral("96k"),
                           QStringLiteral("-metadata"),
                           QStringLiteral("title=") + piece.title,
                           QStringLiteral("-metadata"),
                           QStringLiteral("artist=Slidovia"),
                           QStringLiteral("-metadata"),
                           QStringLiteral("composer=Slidovia"),
                           QStringLiteral("-metadata"),
                           QStringLiteral("album=") + album,
                           QStringLiteral("-metadata"),
                           QStringLiteral("genre=Cheerful"),
                           path});
    // The wait fails when the program cannot be started or takes longer than 120 seconds; the
    // other two tests catch a crash and an error that FFmpeg reports itself. Its error output then
    // goes into the message.
    if (!encoder.waitForFinished(120000) || encoder.exitStatus() != QProcess::NormalExit || encoder.exitCode() != 0)
        fail(QStringLiteral("FFmpeg does not encode %1: %2")
                 .arg(path, QString::fromLocal8Bit(encoder.readAllStandardError())));
}

// ---- Shows ----

class Show {
public:
    // Opens a new, empty document and lets the work that opening starts run out before the size is
    // set. One Show stands for one document, open for as long as the object lives.
    Show()
    {
        m_document = SVMacDocument::create<SVAuthoringDocument>();
        m_document->setAllowSaving(true);
        m_document->didOpen(nullptr);
        settle();
        m_document->settings()->setWidth(pictureWidth);
        m_document->settings()->setHeight(pictureHeight);
    }
    // Closes the document in two steps, then lets the work they leave behind run while the
    // document still exists. This also happens when a step fails and the exception passes through.
    ~Show()
    {
        m_document->prepareForClosing();
        m_document->documentWillClose();
        settle();
    }

    // The pictures as slides at the end of the show, in name order, as Insert > Images… puts them.
    void addPictures(const QList<QUrl> &pictures)
    {
        const auto controller = m_document->authoringController();
        // The playhead is put behind the last slide, so that what follows is inserted there.
        controller->setPlayhead(qint64(m_document->slideObjects().size()), true, false);
        const auto importer = SVMediaImporter::make(m_document);
        bool done = false;
        std::exception_ptr error;
        // Both outcomes set `done`, or a failure would only show as a timeout. The error is kept
        // and raised after the wait, in this function's own flow rather than inside the callback.
        importer->importFiles(pictures).then([&](const auto &) { done = true; },
                                             [&](std::exception_ptr failure) {
                                                 error = failure;
                                                 done = true;
                                             });
        spinUntil([&] { return done; }, QStringLiteral("The import of the pictures"));
        if (error)
            fail(QStringLiteral("The pictures were not imported: ") + SVMediaImporter::describe(error));
    }

    // Every slide `seconds` long.
    void setSlideDurations(double seconds)
    {
        for (const auto &slide : m_document->slideObjects())
            slide->setDuration(seconds);
        // Anything read next, such as the song's required length, depends on the new durations.
        settle();
    }

    // The song on the music track from the first slide on, as Insert > Audio… puts it, lasting as long as
    // the slides do. A show without slides gets blank slides to carry it, as a music snippet has: with
    // `beatSlides`, one every so many seconds of the song's bars, each going on at an audio marker of the
    // song there, so that shows the snippet is dropped on change slides on the beat.
    void addSong(const QUrl &song, double seconds, std::optional<double> beatSlides = std::nullopt)
    {
        const auto controller = m_document->authoringController();
        const double slideSeconds = beatSlides.value_or(4.0);
        // A show that already has slides keeps them as they are; its lengths can be matched to the
        // song afterwards with fitSlidesToTheSong().
        if (m_document->slideObjects().empty()) {
            // With beat slides the count is rounded up so that the song is covered: 37 beats at 8
            // a slide are 4.625, so 5 slides. Taking off 0.01 keeps a tiny rounding error from
            // adding a slide. Otherwise it is rounded to the nearest, and there is always at least
            // one.
            const int count = std::max(
                1, int(beatSlides ? std::ceil(seconds / slideSeconds - 0.01) : std::lround(seconds / slideSeconds)));
            for (int index = 0; index < count; ++index) {
                auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
                // The last one ends as the song's fade-out of a second begins, so that the fade ends with it.
                const double rest = seconds - index * slideSeconds - 1.0;
                // At 116 beats a minute the fifth slide has 5 beats or 2.59 seconds of song left
                // and lasts 1.59 of them. It never gets less than one second.
                slide->setDuration(beatSlides && index + 1 == count ? std::max(1.0, rest) : slideSeconds);
                controller->insert(slide, qsizetype(index));
            }
        }
        // Asked only now, when there is at least one slide for the song to start on.
        const auto place = controller->freeAudioPlace(0);
        if (!place)
            fail(QStringLiteral("No place for %1").arg(song.toLocalFile()));
        const auto [track, slideIndex] = *place;
        const auto &slides = m_document->slideObjects();
        const auto audio = controller->audioObject(song, track, qint64(slides.size()));
        if (!audio)
            fail(QStringLiteral("%1 cannot be inserted").arg(song.toLocalFile()));
        controller->insert(audio, track, slideIndex);
        if (beatSlides) {
            // Starts at 1, since the first slide begins with the song itself. Five slides get four
            // markers, one at the start of each later slide.
            for (size_t index = 1; index < slides.size(); ++index)
                controller->insertAudioMarker(*audio, double(index) * slideSeconds);
            for (const auto &slide : slides)
                slide->setContinueType(SVSlideObject::ContinueType::audioMarker);
        }
        settle();
    }

    // The credits of the show's music on its last slide, as a text that a slide with layers of its own
    // leaves out when the snippet is dropped on it.
    void addMusicCredits(const QString &scratch)
    {
        const QString text = QDir(scratch).filePath(QStringLiteral("credits.txt"));
        QFile file(text);
        // The text is a mark for the program to fill in, not the credits themselves.
        if (!file.open(QIODevice::WriteOnly) || file.write("<AUDIO-CREDITS>\n") < 0)
            fail(QStringLiteral("%1 cannot be written").arg(text));
        // Closing writes out what is still buffered; the layer is made from the file by its path.
        file.close();
        const auto controller = m_document->authoringController();
        const auto layer = controller->plainTextLayer(QUrl::fromLocalFile(text));
        // The credits go on the last slide, so addSong() or addPictures() must have run before.
        if (!layer || m_document->slideObjects().empty())
            fail(QStringLiteral("No credits layer"));
        layer->setDiscardable(true);
        controller->insert(layer, m_document->slideObjects().back(), 0);
        settle();
    }

    // The slides share the song out: each as long, in whole frames (a 60th of a second), as the song lets them
    // be as the program reads its file. The file does not last the tune to the millisecond (the encoder pads and
    // trims it), and slides that outlast it would have the show warn that its music is too short.
    void fitSlidesToTheSong()
    {
        const auto audio = m_document->authoringController()->audioObjects();
        const auto &slides = m_document->slideObjects();
        if (audio.empty() || slides.empty())
            fail(QStringLiteral("No song or no slides to share it out"));
        const double played = audio.front()->effectiveDuration();
        // Written as a negation so that a length that is not a number is refused as well as zero
        // and negative ones.
        if (!(played > 0.0))
            fail(QStringLiteral("The song has no length"));
        // Rounding down keeps the sum within the song: 17.9 seconds over 4 slides are 268.5 frames
        // each, so 268, and the slides last 17.87 seconds together. Rounding up would make them
        // outlast it.
        setSlideDurations(std::floor(played / double(slides.size()) * 60.0) / 60.0);
        // Read only after the durations are set and settled. The program's own figure is checked
        // because it, and not the division above, decides whether the music is too short.
        const double required = audio.front()->requiredDuration();
        if (required > played)
            fail(QStringLiteral("The song plays %1 s, but its slides last %2 s").arg(played).arg(required));
    }

    void setTitle(const QString &title) { m_document->settings()->setTitle(title); }

    // A snippet of the Snippets or Audio tab's folder at `installationPath`.
    void makeSnippet(const QString &identifier, const QString &name, const QString &installationPath)
    {
        // This information is what sets a snippet apart from a plain show: the demo and the
        // tutorial are saved without it. It has to be set before saveAs() so that the saved file
        // contains it.
        auto info = std::make_shared<SVSnippetInfo>();
        SVSnippetInfo::Values values;
        values.identifier = identifier;
        values.revision = 1;
        values.installationPath = installationPath;
        values.displayNames = {{QStringLiteral("en"), name}};
        info->setValues(values);
        m_document->settings()->setSnippetInfo(info);
    }

    // Saved as the package at `path`, with a thumbnail of `cover` where the browsers look for one.
    void saveAs(const QString &path, const QImage &cover)
    {
        bool done = false;
        SVMacDocument::SaveResult result;
        // The result arrives through a callback, so it is copied into a local and looked at after
        // the wait.
        m_document->save(QUrl::fromLocalFile(path), SVDocumentFileUTI, SVMacDocument::SaveOperation::saveAs,
                         [&](const SVMacDocument::SaveResult &saved) {
                             result = saved;
                             done = true;
                         });
        spinUntil([&] { return done; }, QStringLiteral("The save of ") + path);
        // Either sign of failure counts, since a save may report an error or simply not have
        // written.
        if (!result.written || result.error)
            fail(QStringLiteral("%1 was not saved").arg(path));
        settle();
        // The saved show is a folder, so the pictures for browsers can be put inside it after the
        // save.
        const QString quickLook = QDir(path).filePath(QStringLiteral("QuickLook"));
        QDir().mkpath(quickLook);
        for (const char *name : {"Thumbnail.jpg", "Preview.jpg"}) {
            const QString file = QDir(quickLook).filePath(QString::fromLatin1(name));
            // A picture that the save made itself is kept. Both sizes are 16:9 like the painted
            // covers, so ignoring the aspect ratio distorts nothing.
            if (!QFileInfo::exists(file))
                save(cover.scaled(QString::fromLatin1(name) == QLatin1String("Thumbnail.jpg") ? QSize(512, 288)
                                                                                              : QSize(1280, 720),
                                  Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                     file, "JPEG", 85);
        }
    }

private:
    // Lets work queued by the last step finish before the next one reads or changes the document.
    void settle()
    {
        // One piece of work may queue another, through the main queue or Qt's events, so a single
        // round could stop halfway along such a chain.
        for (int round = 0; round < 5; ++round) {
            platform::DispatchQueue::main().runPending();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        // The show's times are worked out again 0.02 s after an edit asks, which a busy machine may not have
        // reached yet: what is read next (the song's required length) reads them as they are now.
        m_document->updateCheckpointTimesIfNeeded();
    }

    std::shared_ptr<SVAuthoringDocument> m_document;
};

// ---- Packages ----

// Writes the files below `folder` into a ZIP archive under their paths from `base`.
void zipFolder(const QString &archivePath, const QString &base, const QStringList &items)
{
    // ZIP_EXCL refuses to open an archive that exists, so an old one is removed first and no stale
    // entries can survive in the new one.
    QFile::remove(archivePath);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        fail(QStringLiteral("%1 cannot be made").arg(archivePath));
    QStringList files;
    for (const QString &item : items) {
        const QString path = QDir(base).filePath(item);
        // An item is either a single file or a folder. Saved shows are folders, so even a name
        // ending in ".svs" goes through the walk below.
        if (QFileInfo(path).isFile()) {
            files << item;
            continue;
        }
        // Hidden files are included, so that the archive holds the folder as it was saved.
        QDirIterator walk(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext())
            files << QDir(base).relativeFilePath(walk.next());
    }
    // Directory listings come in no fixed order; sorting gives the entries the same order on each
    // run.
    files.sort();
    for (const QString &file : files) {
        const QByteArray source = QFile::encodeName(QDir(base).filePath(file));
        // Takes the whole file, from offset 0 to its end. libzip reads it only when the archive is
        // closed, so the staged files must stay in place until then.
        zip_source_t *data = zip_source_file(archive, source.constData(), 0, -1);
        // Once added, the source belongs to the archive. Only when adding fails must it be freed
        // here.
        if (!data || zip_file_add(archive, file.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8) < 0) {
            if (data)
                zip_source_free(data);
            // Drops the archive without writing anything to disk.
            zip_discard(archive);
            fail(QStringLiteral("%1 cannot take %2").arg(archivePath, file));
        }
    }
    // Reading, compressing and writing all happen here, so a full disk or an unreadable file shows
    // up now and not in the loop.
    if (zip_close(archive) != 0)
        fail(QStringLiteral("%1 cannot be written").arg(archivePath));
}

struct Package {
    QString uuid;
    QString type;
    QString title;
    QString description;
    QString archive;          // in "archives/"
    QString icon;             // in "icons/"
    // Relative to the staged folder, and the same in the archive and in the index, where they must
    // be plain relative paths.
    QStringList items;        // paths in the archive
    QStringList installPaths; // of every item
    // By uuid, as the index names them.
    QStringList dependencies;
};

// Gives the description in the form HVRemoteResourcesPackage::fromJSON() reads. The archive must
// already be in place, because its size on disk becomes "fileSize".
QJsonObject describe(const Package &package, const QString &folder)
{
    QJsonArray items;
    for (const QString &item : package.items)
        items.append(QJsonObject{{QStringLiteral("path"), item},
                                 {QStringLiteral("installPaths"), QJsonArray::fromStringList(package.installPaths)}});
    QJsonObject description{{QStringLiteral("uuid"), package.uuid},
                            {QStringLiteral("type"), package.type},
                            {QStringLiteral("title"), QJsonObject{{QStringLiteral("en"), package.title}}},
                            {QStringLiteral("description"), QJsonObject{{QStringLiteral("en"), package.description}}},
                            {QStringLiteral("fileSize"),
                             QFileInfo(QDir(folder).filePath(QStringLiteral("archives/") + package.archive)).size()},
                            {QStringLiteral("downloadURL"), QStringLiteral("archives/") + package.archive},
                            {QStringLiteral("iconURL"), QStringLiteral("icons/") + package.icon},
                            {QStringLiteral("items"), items}};
    // An absent list reads as an empty one, so it is written only when it says something.
    if (!package.dependencies.isEmpty())
        description.insert(QStringLiteral("dependencies"), QJsonArray::fromStringList(package.dependencies));
    return description;
}

// Writes the pictures as JPEG files for the importer, which takes files and not images. The names
// begin with a number, so that name order is also the intended order of the slides.
QList<QUrl> pictureFiles(const QString &folder, const std::vector<std::pair<QString, QImage>> &pictures)
{
    QList<QUrl> urls;
    for (const auto &[name, image] : pictures) {
        const QString path = QDir(folder).filePath(name + QStringLiteral(".jpg"));
        save(image, path, "JPEG", 82);
        urls << QUrl::fromLocalFile(path);
    }
    return urls;
}

// Makes the songs first, then the shows that use them, then the archives of those shows, and at
// last the index that describes the archives. Each stage needs the files of the one before. Any
// failure leaves by an exception.
void make(const QString &ffmpeg, const QString &output)
{
    // Deleted with everything in it when the function ends, whether normally or through an
    // exception.
    QTemporaryDir scratchFolder(QDir::tempPath() + QStringLiteral("/slidovia-content-XXXXXX"));
    if (!scratchFolder.isValid())
        fail(QStringLiteral("No scratch folder"));
    const QString scratch = scratchFolder.path();
    // Holds just what goes into archives; waves, songs and pictures lie beside it in the scratch
    // folder and stay out of them.
    const QString staged = QDir(scratch).filePath(QStringLiteral("staged"));
    QDir().mkpath(staged);
    const QString folder = output;
    // Whatever the output folder held is deleted before anything new is made, so nothing of an
    // earlier run remains, nor anything else that was kept there.
    QDir(folder).removeRecursively();
    for (const char *part : {"archives", "icons"})
        QDir().mkpath(QDir(folder).filePath(QString::fromLatin1(part)));
    std::vector<Package> packages;

    // The songs, three cheerful pieces in major keys.
    const std::vector<Piece> pieces{
        {QStringLiteral("Morning Walk"), 116, {{0, 4, 7}, {7, 11, 14}, {9, 12, 16}, {5, 9, 12}}, 72, 8, 11},
        {QStringLiteral("Bright Day"), 128, {{0, 4, 7}, {5, 9, 12}, {7, 11, 14}, {5, 9, 12}}, 67, 8, 23},
        {QStringLiteral("Picnic"), 104, {{0, 4, 7}, {9, 12, 16}, {2, 5, 9}, {7, 11, 14}}, 65, 6, 37}};
    const QString album = QStringLiteral("Base Music Pack");
    std::vector<QUrl> songs;
    // Runs parallel to `pieces` and `songs`: the same index means the same song.
    std::vector<double> songSeconds;
    for (const Piece &piece : pieces) {
        const QString path = QDir(scratch).filePath(piece.title + QStringLiteral(".m4a"));
        writeSong(ffmpeg, piece, album, path, scratch);
        songs.push_back(QUrl::fromLocalFile(path));
        // The length render() gives the piece, by the same formula.
        songSeconds.push_back((piece.bars * 4.0 + 5.0) * 60.0 / piece.tempo);
    }

    // The music pack: each song a music snippet of the Audio tab's "Cheerful" folder.
    const QString musicFolder = QDir(staged).filePath(album);
    QDir().mkpath(musicFolder);
    // One colour for each piece, taken by index, so a new piece needs a new colour here.
    const std::vector<QColor> songColours{QColor(240, 170, 40), QColor(80, 180, 230), QColor(120, 200, 90)};
    for (size_t i = 0; i < pieces.size(); ++i) {
        Show show;
        // A slide every two bars.
        show.addSong(songs[i], songSeconds[i], 8.0 * 60.0 / pieces[i].tempo);
        // Has to follow addSong(), which makes the blank slides, since the credits go on the last
        // of them.
        show.addMusicCredits(scratch);
        show.setTitle(pieces[i].title);
        // "Morning Walk" becomes "morning-walk", which completes the identifier below.
        QString slug = pieces[i].title.toLower();
        slug.replace(u' ', u'-');
        show.makeSnippet(QStringLiteral("com.halvorn.slidovia.music.") + slug, pieces[i].title,
                         QStringLiteral("Music/Cheerful"));
        show.saveAs(QDir(musicFolder).filePath(pieces[i].title + QStringLiteral(".svs")),
                    paintTitle(pieces[i].title, album, songColours[i], songColours[i].darker(180)));
    }

    // The intros: snippets of the Snippets tab's "Intros" category.
    const QString introFolder = QDir(staged).filePath(QStringLiteral("Intro Snippets"));
    QDir().mkpath(introFolder);
    // The values follow the order of the fields of Landscape: sky, sun, hills, then stars, peaks
    // and seed.
    const Landscape mountain{QColor(10, 16, 48),
                             QColor(60, 70, 130),
                             QPointF(1450, 230),
                             QColor(250, 245, 220),
                             {QColor(90, 100, 150), QColor(40, 50, 90), QColor(20, 26, 50)},
                             true,
                             true,
                             5};
    // The sun's centre at row 760 lies below the base of the first range at 661.5, so the hills
    // hide nearly all of its disc and the glow rises from behind them.
    const Landscape sunrise{QColor(90, 120, 200),
                            QColor(255, 180, 120),
                            QPointF(960, 760),
                            QColor(255, 230, 150),
                            {QColor(150, 110, 140), QColor(90, 70, 100), QColor(50, 40, 60)},
                            false,
                            false,
                            9};
    struct Intro {
        QString name;
        QString slug;
        // The first picture is also the cover of the saved show, so the list must not be empty.
        std::vector<std::pair<QString, QImage>> pictures;
    };
    const std::vector<Intro> intros{
        {QStringLiteral("Simple Intro"),
         QStringLiteral("simple-intro"),
         {{QStringLiteral("1 Title"), paintTitle(QStringLiteral("Our Story"), QStringLiteral("A slideshow"),
                                                 QColor(30, 60, 110), QColor(10, 20, 40))}}},
        {QStringLiteral("Paramount"),
         QStringLiteral("paramount"),
         {{QStringLiteral("1 Mountain"), paintLandscape(mountain)}}},
        {QStringLiteral("Sunrise"),
         QStringLiteral("sunrise"),
         {{QStringLiteral("1 Sunrise"), paintLandscape(sunrise)}}}};
    for (const Intro &intro : intros) {
        // Each intro has a folder of its own, so pictures of the same name cannot overwrite each
        // other.
        const QString pictures = QDir(scratch).filePath(intro.slug);
        QDir().mkpath(pictures);
        Show show;
        show.addPictures(pictureFiles(pictures, intro.pictures));
        show.setTitle(intro.name);
        show.makeSnippet(QStringLiteral("com.halvorn.slidovia.intro.") + intro.slug, intro.name,
                         QStringLiteral("Intros"));
        show.saveAs(QDir(introFolder).filePath(intro.name + QStringLiteral(".svs")), intro.pictures.front().second);
    }

    // A demo show of four seasons on generated landscapes, with a song.
    const std::vector<std::pair<QString, QImage>> seasons{
        {QStringLiteral("1 Spring"), paintLandscape({QColor(110, 170, 235),
                                                     QColor(210, 235, 250),
                                                     QPointF(400, 220),
                                                     QColor(255, 250, 210),
                                                     {QColor(150, 200, 110), QColor(100, 170, 80), QColor(60, 130, 60)},
                                                     false,
                                                     false,
                                                     2})},
        {QStringLiteral("2 Summer"),
         paintLandscape({QColor(40, 110, 220),
                         QColor(160, 210, 250),
                         QPointF(1500, 180),
                         QColor(255, 240, 170),
                         {QColor(220, 200, 120), QColor(70, 150, 200), QColor(40, 110, 170)},
                         false,
                         false,
                         3})},
        {QStringLiteral("3 Autumn"), paintLandscape({QColor(150, 130, 170),
                                                     QColor(250, 200, 150),
                                                     QPointF(1200, 520),
                                                     QColor(255, 200, 120),
                                                     {QColor(210, 140, 60), QColor(180, 90, 40), QColor(120, 60, 30)},
                                                     false,
                                                     false,
                                                     4})},
        {QStringLiteral("4 Winter"),
         paintLandscape({QColor(150, 170, 200),
                         QColor(230, 235, 245),
                         QPointF(700, 300),
                         QColor(250, 250, 255),
                         {QColor(235, 240, 250), QColor(210, 220, 235), QColor(180, 195, 215)},
                         false,
                         true,
                         6})}};
    {
        const QString pictures = QDir(scratch).filePath(QStringLiteral("seasons"));
        QDir().mkpath(pictures);
        Show show;
        // The pictures come first, so that addSong() finds slides and adds no blank ones.
        show.addPictures(pictureFiles(pictures, seasons));
        // The song lasts as long as the four slides.
        show.addSong(songs[2], songSeconds[2]);
        // Needs both the slides and the song. It goes by the length of the encoded file, which
        // differs a little from the computed one.
        show.fitSlidesToTheSong();
        show.setTitle(QStringLiteral("Four Seasons"));
        show.saveAs(QDir(staged).filePath(QStringLiteral("Four Seasons.svs")), seasons.front().second);
    }

    // A tutorial show: the first steps, each on a card of its own.
    const std::vector<std::pair<QString, QImage>> steps{
        {QStringLiteral("1 Start"),
         paintTitle(QStringLiteral("First Steps"), QStringLiteral("From photos to a show in three steps"),
                    QColor(40, 120, 200), QColor(20, 50, 100))},
        {QStringLiteral("2 Photos"),
         paintTitle(QStringLiteral("1  Add photos"),
                    QStringLiteral("Slideshow > Insert > Images… puts each photo on a slide of its own, or drag them "
                                   "onto the storyboard"),
                    QColor(200, 110, 40), QColor(100, 50, 20))},
        {QStringLiteral("3 Arrange"),
         paintTitle(QStringLiteral("2  Arrange"),
                    QStringLiteral("Drag slides in the storyboard; the Options tab sets each slide's duration, "
                                   "transition and animation"),
                    QColor(60, 160, 90), QColor(20, 70, 40))},
        {QStringLiteral("4 Play"),
         paintTitle(QStringLiteral("3  Play and share"),
                    QStringLiteral("Playback > Play Full Screen… shows it; the Share menu makes a movie of it"),
                    QColor(150, 70, 170), QColor(60, 20, 80))}};
    {
        const QString pictures = QDir(scratch).filePath(QStringLiteral("steps"));
        QDir().mkpath(pictures);
        // Without a song the slides keep the durations the import gave them.
        Show show;
        show.addPictures(pictureFiles(pictures, steps));
        show.setTitle(QStringLiteral("First Steps"));
        show.saveAs(QDir(staged).filePath(QStringLiteral("First Steps.svs")), steps.front().second);
    }

    // Named because it is used twice: as the identity of the intro package and as the dependency
    // of the music pack, which must match exactly.
    const QString introUUID = QStringLiteral("6F1C9E2A-3B7D-4C55-9A0E-2D8B41F7C3A1");
    // Items name files or folders in `staged`: here the whole folder of songs, which is called
    // like the album. The order of the packages must match that of `icons` below.
    packages.push_back({QStringLiteral("43182484-AC4A-4E57-81FA-486A20C02A2B"),
                        QStringLiteral("snippets"),
                        QStringLiteral("Base Music Pack"),
                        QStringLiteral("Three cheerful songs for your slideshows, free to use, with the intro "
                                       "snippets of the getting-started tutorial."),
                        QStringLiteral("base-music-pack.zip"),
                        QStringLiteral("base-music-pack.png"),
                        {album},
                        {QStringLiteral("Snippets")},
                        {introUUID}});
    packages.push_back({introUUID,
                        QStringLiteral("snippets"),
                        QStringLiteral("Intro Snippets"),
                        QStringLiteral("Three intros to open a slideshow with: Simple Intro, Paramount and Sunrise."),
                        QStringLiteral("intro-snippets.zip"),
                        QStringLiteral("intro-snippets.png"),
                        {QStringLiteral("Intro Snippets")},
                        {QStringLiteral("Snippets")},
                        {}});
    packages.push_back({QStringLiteral("B2D4E6F8-1A3C-4E5F-8071-92A3B4C5D6E7"),
                        QStringLiteral("demo"),
                        QStringLiteral("Four Seasons"),
                        QStringLiteral("A demo slideshow: four landscapes through the year, with music."),
                        QStringLiteral("four-seasons.zip"),
                        QStringLiteral("four-seasons.png"),
                        {QStringLiteral("Four Seasons.svs")},
                        {QStringLiteral("Demos")},
                        {}});
    packages.push_back({QStringLiteral("C3E5A7B9-2D4F-4A6B-9C8D-0E1F2A3B4C5D"),
                        QStringLiteral("tutorial"),
                        QStringLiteral("First Steps"),
                        QStringLiteral("A tutorial slideshow: from photos to a finished show in three steps."),
                        QStringLiteral("first-steps.zip"),
                        QStringLiteral("first-steps.png"),
                        {QStringLiteral("First Steps.svs")},
                        {QStringLiteral("Tutorials")},
                        {}});
    // Matched to `packages` by index. Each package needs an entry, or the loop below would read
    // past the end.
    const std::vector<std::pair<QColor, QString>> icons{{QColor(240, 150, 40), QStringLiteral("\u266A")},
                                                        {QColor(40, 90, 170), QStringLiteral("\u25B6")},
                                                        {QColor(80, 160, 80), QStringLiteral("\u2740")},
                                                        {QColor(150, 70, 170), QStringLiteral("?")}};
    QJsonArray described;
    for (size_t i = 0; i < packages.size(); ++i) {
        const Package &package = packages[i];
        // The archive has to be written before describe() is called for it, which reads its size.
        zipFolder(QDir(folder).filePath(QStringLiteral("archives/") + package.archive), staged, package.items);
        save(paintIcon(icons[i].first, icons[i].second), QDir(folder).filePath(QStringLiteral("icons/") + package.icon),
             "PNG");
        described.append(describe(package, folder));
    }
    // Written last, when all archives and icons are there. A run that fails earlier leaves a
    // folder without an index, since the old one was deleted at the start.
    QFile index(QDir(folder).filePath(QStringLiteral("index.json")));
    if (!index.open(QIODevice::WriteOnly))
        fail(QStringLiteral("%1 cannot be written").arg(index.fileName()));
    // No "baseURL" is given, so addresses such as "archives/four-seasons.zip" are relative to the
    // index's own folder, and the whole folder can be moved.
    index.write(QJsonDocument(QJsonObject{{QStringLiteral("packages"), described}}).toJson());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: content_folder_maker <ffmpeg> <folder>\n");
        return 1;
    }
    // Nothing of the user's is read or written: the settings and data of a home of its own.
    const QTemporaryDir home(QDir::tempPath() + QStringLiteral("/slidovia-content-home-XXXXXX"));
    // Set before the application object exists, so that whatever it or the document code looks up
    // in the home folder already finds the temporary one.
    qputenv("HOME", QFile::encodeName(home.path()));
    // These variables take precedence over HOME, so leaving them set would still lead to the
    // user's own folders.
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qunsetenv(variable);
    // Lets pictures and text be painted without a display, for instance on a build machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("SlidoviaContentFolder"));
    try {
        // All failures come out of this call as exceptions and turn into a message and the exit
        // code 1.
        make(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "content_folder_maker: %s\n", error.what());
        return 1;
    }
    return 0;
}
