// The railway-ticket site's result page (GBK bytes, decoded as the worker decodes them)
// read into a listing store against a fixed "now", with the checks every listing page gets
// (ListingChecks.h); every address also begins with the site's listing address.

#include "fuzz/ListingChecks.h"
#include "tickets/UtilThreadSP_huochepiao.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const Sites sites = Sites::defaults();
    static const fuzz::ListingReader reader {
        [](QStringView page, ListingStore &store) {
            return readListings_huochepiao(page, store, fuzz::listingNow(), sites);
        },
        u"<li class=\"c1\"><a href=\"zr/fuzz-extra.html\" target=\"_blank\">[转让]K21&nbsp;"
        u"北京-上海&nbsp;硬卧&nbsp;数量 2张&nbsp;发车日期:2011-08-25</a></li>\r\n"
        u"<li class=\"c2\">北京</li>\r\n<li class=\"c4\">2011-08-19 09:12:00</li>\r\n"_s,
        u"火车票网"_s,
    };
    const QString page = fromGbk(QByteArrayView(data, qsizetype(size)));
    for (const TInfo_SP &listing : fuzz::checkListingPage(reader, page))
        FUZZ_CHECK(listing.url.startsWith(sites.railwayListing));
    return 0;
}
