// What the first alert sound costs the program: plays one sound through the program's own
// player (platform::createMediaSound) while a 1 ms timer on the GUI thread notes how late
// it runs, then prints resident memory before and after, the largest delays, and the shared
// libraries the sound brought in. Run by tools/measure-alert-sound.sh.
//
//   ambrolin-alert-sound-probe MODULE_FOLDER SOUND_FILE

#include "platform/Sound.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace {

// The resident size of this process in kB.
qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The files this process has mapped: its program, shared libraries and the like.
QSet<QString> mappedFiles()
{
    QSet<QString> files;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (QByteArray line = maps.readLine(); !line.isEmpty(); line = maps.readLine()) {
        const qsizetype slash = line.indexOf('/');
        if (slash >= 0)
            files.insert(QString::fromLocal8Bit(line.mid(slash).trimmed()));
    }
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: ambrolin-alert-sound-probe MODULE_FOLDER SOUND_FILE\n";
        return 2;
    }
    const std::unique_ptr<platform::Sound> sound = platform::createMediaSound(args[1]);

    // The timer's lateness: the longest the GUI thread was kept from it, before the sound
    // and from the play() call on.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = -1;
    qint64 worstIdleUs = 0;
    qint64 worstSoundUs = 0;
    bool sounding = false;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed() / 1000;
        if (lastTick >= 0) {
            qint64 &worst = sounding ? worstSoundUs : worstIdleUs;
            worst = std::max(worst, now - lastTick - 1000);
        }
        lastTick = now;
    });
    ticker.start();

    qint64 before = 0;
    QSet<QString> filesBefore;
    qint64 playUs = 0;
    // Half a second to settle, then the sound, then three seconds for it to play out.
    QTimer::singleShot(500, [&] {
        before = residentKb();
        filesBefore = mappedFiles();
        sounding = true;
        QElapsedTimer call;
        call.start();
        sound->play(args[2]);
        playUs = call.nsecsElapsed() / 1000;
    });
    QTimer::singleShot(3500, [&] {
        const qint64 after = residentKb();
        QStringList brought = (mappedFiles() - filesBefore).values();
        brought.sort();
        QTextStream out(stdout);
        out << "resident before the first sound: " << before << " kB\n"
            << "resident after it:               " << after << " kB (" << Qt::forcesign
            << after - before << Qt::noforcesign << " kB)\n"
            << "play() call on the GUI thread:   " << playUs / 1000.0 << " ms\n"
            << "largest GUI-thread delay, idle:  " << worstIdleUs / 1000.0 << " ms\n"
            << "largest GUI-thread delay, sound: " << worstSoundUs / 1000.0 << " ms\n"
            << "files mapped by the sound:\n";
        for (const QString &file : brought)
            out << "  " << file << '\n';
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
