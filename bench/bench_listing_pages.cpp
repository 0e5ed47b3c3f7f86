// Reading a result page of N listings of each listing site into an empty store: cutting
// into items, every field, the acceptance of each listing. The cost must grow linearly in
// N: no item may rescan or copy the rest of the page.

#include "bench/GrowthRun.h"
#include "common/Sites.h"
#include "listings/ClassifiedsListingSource.h"
#include "listings/ListingStore.h"
#include "listings/RailwayListingSource.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// A fixed moment, so that the relative times ("%3分钟前") and the dates read the same way in every
// run.
const QDateTime now(QDate(2011, 8, 19), QTime(10, 30));

// Each listing is one table row. The link carries i, so every URL is distinct, while train numbers
// repeat every 500 and minutes every 60.
QString classifiedsPage(int listings)
{
    QString page = u"<!DOCTYPE html>\r\n<html>\r\n<head><title>火车票转让 - 58同城</title></head>"
                   u"\r\n<body>\r\n<table class=\"tbimg\">\r\n"_s;
    for (int i = 0; i < listings; ++i) {
        page += u"<tr>\r\n<td class=\"t\"><span class=\"c_g\">[转让]</span>\r\n"
                u"<a href=\"http://bj.58.example/huochepiao/%1x.shtml\">\r\n"
                u"        北京-上海\r\n        K%2\r\n        硬卧\r\n"
                u"        2张 8月25日</a>\r\n</td>\r\n<td class=\"tc\">北京</td>\r\n"
                u"<td class=\"tc\">硬卧</td>\r\n<td class=\"tc\">面议</td>\r\n"
                u"<td class=\"tc\">%3分钟前</td>\r\n</tr>\r\n"_s.arg(i)
                    .arg(i % 500)
                    .arg(i % 60);
    }
    page += u"</table>\r\n</body>\r\n</html>\r\n"_s;
    return page;
}

QString railwayPage(int listings)
{
    QString page = u"<html>\r\n<head><title>火车票转让 - 火车票网</title></head>\r\n<body>\r\n"
                   u"<div class=\"zr\">\r\n<ul>\r\n"_s;
    for (int i = 0; i < listings; ++i) {
        // Links are relative (zr/i.html). The minutes are zero-padded to two digits, so i = 7
        // gives 09:07:00 and i = 67 also gives 09:07:00.
        page += u"<li class=\"c1\"><a href=\"zr/%1.html\" target=\"_blank\">[转让]T%2&nbsp;"
                u"北京-上海&nbsp;软卧&nbsp;数量 1张&nbsp;发车日期:2011-08-25</a></li>\r\n"
                u"<li class=\"c2\">北京</li>\r\n<li class=\"c4\">2011-08-19 09:%3:00</li>\r\n"_s
                    .arg(i)
                    .arg(i % 500)
                    .arg(i % 60, 2, 10, QLatin1Char('0'));
    }
    page += u"</ul>\r\n</div>\r\n</body>\r\n</html>\r\n"_s;
    return page;
}

void BM_ReadClassifiedsPage(benchmark::State &state)
{
    const int listings = int(state.range(0));
    const QString page = classifiedsPage(listings);
    for (auto _ : state) {
        // A fresh store in each iteration, so the count compared below covers this page alone.
        ListingStore store;
        // The benchmark is skipped with an error when the reader's returned count differs from the
        // number of listings the page was built with.
        if (readClassifiedsPage(page, store, now) != listings)
            state.SkipWithError("not every listing was read");
        benchmark::DoNotOptimize(store.size());
    }
    state.SetComplexityN(listings);
}
BENCHMARK(BM_ReadClassifiedsPage)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(growthRun);

void BM_ReadRailwayPage(benchmark::State &state)
{
    const int listings = int(state.range(0));
    const QString page = railwayPage(listings);
    // Built once, outside the timed loop, and handed to the reader on every iteration.
    const Sites sites = Sites::defaults();
    for (auto _ : state) {
        ListingStore store;
        if (readRailwayPage(page, store, now, sites) != listings)
            state.SkipWithError("not every listing was read");
        benchmark::DoNotOptimize(store.size());
    }
    state.SetComplexityN(listings);
}
BENCHMARK(BM_ReadRailwayPage)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Apply(growthRun);

} // namespace

// The benchmark library supplies main here, since no QApplication is needed for reading pages.
BENCHMARK_MAIN();
