// The classifieds site's result page (UTF-8) read into a listing store against a fixed
// "now", with the checks every listing page gets (ListingChecks.h).

#include "fuzz/ListingChecks.h"
#include "listings/ClassifiedsListingSource.h"

using namespace Qt::StringLiterals;

namespace {

// A whole item with this address and release time.
QString item(const QString &name, const QString &released)
{
    return u"<span class=\"c_g\">[转让]</span>\r\n<a href=\"http://bj.58.example/huochepiao/"_s
        + name
        + u".shtml\">\r\n        北京-上海\r\n        K21\r\n        硬卧\r\n"
          u"        2张 8月25日</a>\r\n</td>\r\n<td class=\"tc\">北京</td>\r\n"
          u"<td class=\"tc\">硬卧</td>\r\n<td class=\"tc\">面议</td>\r\n"
          u"<td class=\"tc\">"_s
        + released + u"</td>\r\n</tr>\r\n"_s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const fuzz::ListingReader reader {
        [](QStringView page, ListingStore &store) {
            return readClassifiedsPage(page, store, fuzz::listingNow());
        },
        item(u"fuzz-extra"_s, u"5分钟前"_s),
        u"58同城"_s,
        { item(u"fuzz-skipped-1"_s, u"08-32 10:00"_s), item(u"fuzz-skipped-2"_s, u"5x分钟前"_s) },
    };
    fuzz::checkListingPage(reader, QString::fromUtf8(QByteArrayView(data, qsizetype(size))));
    return 0;
}
