// Station completion per keystroke over the shipped station list, with and without the
// widgets, and the pinyin conversion of every station name.

#include "common/DataFiles.h"
#include "common/Gbk.h"
#include "common/Pinyin.h"
#include "common/StationCompletion.h"
#include "common/ui/CompletionList.h"
#include "resources/EmbeddedResources.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>

namespace {

// The shipped data, unpacked once.
const QStringList &stations()
{
    // The static initialiser runs once. The temporary folder lives only as long as the lambda;
    // only the lines filled in by unpackDataFiles are kept. The resources must be registered
    // before unpacking, because the data is taken from them.
    static const QStringList list = [] {
        QTemporaryDir dir;
        QStringList lines;
        registerProgramResources();
        unpackDataFiles(dir.path() + u'/', lines);
        return lines;
    }();
    return list;
}

// What a user types, one keystroke after another, over several lines of the list
// (S is the longest line).
const std::array<QString, 12> keystrokes = {
    QStringLiteral("b"),
    QStringLiteral("bj"),
    QStringLiteral("bjx"),
    QStringLiteral("s"),
    QStringLiteral("sh"),
    QStringLiteral("shanghai"),
    QStringLiteral("x"),
    QStringLiteral("xa"),
    QStringLiteral("z"),
    QStringLiteral("zz"),
    QStringLiteral("zhengzhou"),
    QStringLiteral("h"),
};

void BM_CompleteStation(benchmark::State &state)
{
    const QStringList &list = stations();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(completeStation(list, keystrokes[i]));
        // Cycles through the twelve keystrokes: after index 11, i wraps back to 0.
        i = (i + 1) % keystrokes.size();
    }
    state.SetLabel("per keystroke, pinyin cached");
}
BENCHMARK(BM_CompleteStation);

// The first keystroke after the list changed: the line's pinyin is computed again.
void BM_CompleteStationFirstKeystroke(benchmark::State &state)
{
    // Two lists that differ only in one line. Alternating between them means every call sees a
    // list other than the one before.
    const std::array<QStringList, 2> lists = { stations(), [] {
                                                  QStringList other = stations();
                                                  other[25] += QStringLiteral("|中山北");
                                                  return other;
                                              }() };
    std::size_t i = 0;
    for (auto _ : state) {
        // i % 2 alternates between the two lists: 0, 1, 0, 1 and so on.
        benchmark::DoNotOptimize(completeStation(lists[i % 2], QStringLiteral("s")));
        ++i;
    }
    state.SetLabel("line S (the longest) rebuilt every time");
}
BENCHMARK(BM_CompleteStationFirstKeystroke);

void BM_AutoCompleteWidgets(benchmark::State &state)
{
    const QStringList &list = stations();
    QWidget window;
    QLineEdit edit(&window);
    edit.setGeometry(10, 10, 200, 22);
    QListWidget box(&window);
    // The window is shown so that the completion box can be laid out and shown, as it would be in
    // use.
    window.show();
    std::size_t i = 0;
    for (auto _ : state) {
        showStationCompletion(list, Qt::Key_A, keystrokes[i], &edit, &box);
        i = (i + 1) % keystrokes.size();
    }
    state.SetLabel("per keystroke, list rebuilt and shown");
}
BENCHMARK(BM_AutoCompleteWidgets);

// Splits each line on '|', skipping empty pieces, and converts each name to GBK. This runs once,
// outside the timed loop.
QList<QByteArray> gbkNames()
{
    QList<QByteArray> names;
    for (const QString &line : stations()) {
        for (const QString &name : line.split(u'|', Qt::SkipEmptyParts))
            names.append(toGbk(name));
    }
    return names;
}

void BM_GetPYCodeAllStations(benchmark::State &state)
{
    const QList<QByteArray> names = gbkNames();
    // The argument becomes the flags value: the benchmark is registered with 2 and with 1, and the
    // label treats 1 as full syllables and anything else as initials.
    const qint32 flags = qint32(state.range(0));
    for (auto _ : state) {
        for (const QByteArray &name : names)
            benchmark::DoNotOptimize(pinyinOf(name, flags, {}));
    }
    // Reports throughput per name: iterations times the number of names, so 100 iterations over
    // 3000 names count as 300000 items.
    state.SetItemsProcessed(state.iterations() * names.size());
    state.SetLabel(flags == 1 ? "full syllables, whole list" : "initials, whole list");
}
BENCHMARK(BM_GetPYCodeAllStations)->Arg(2)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
