// The classifieds site's result page (UTF-8) read into a listing store against a fixed
// "now", with the checks every listing page gets (ListingChecks.h).

#include "fuzz/ListingChecks.h"
#include "tickets/UtilThreadSP_58.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const fuzz::ListingReader reader {
        [](QStringView page, ListingStore &store) {
            return readListings_58(page, store, fuzz::listingNow());
        },
        u"<span class=\"c_g\">[转让]</span>\r\n<a href=\"http://bj.58.example/huochepiao/"
        u"fuzz-extra.shtml\">\r\n        北京-上海\r\n        K21\r\n        硬卧\r\n"
        u"        2张 8月25日</a>\r\n</td>\r\n<td class=\"tc\">北京</td>\r\n"
        u"<td class=\"tc\">硬卧</td>\r\n<td class=\"tc\">面议</td>\r\n"
        u"<td class=\"tc\">5分钟前</td>\r\n</tr>\r\n"_s,
        u"58同城"_s,
    };
    fuzz::checkListingPage(reader, QString::fromUtf8(QByteArrayView(data, qsizetype(size))));
    return 0;
}
