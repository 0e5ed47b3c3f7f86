// The railway-ticket site's result page (GBK bytes, decoded as the worker decodes them)
// read into a listing store against a fixed "now", with the checks every listing page gets
// (ListingChecks.h); every address is the site's listing address followed by a link.

#include "common/Gbk.h"
#include "common/Sites.h"
#include "fuzz/ListingChecks.h"
#include "listings/RailwayListingSource.h"
#include "listings/TransferListing.h"

using namespace Qt::StringLiterals;

namespace {

// A whole item with this link (its opening tag) and release time.
QString item(const QString &link, const QString &released)
{
    return u"<li class=\"c1\">"_s + link
        + u"[转让]K21&nbsp;北京-上海&nbsp;硬卧&nbsp;数量 2张&nbsp;发车日期:2011-08-25</a></li>\r\n"
          u"<li class=\"c2\">北京</li>\r\n<li class=\"c4\">"_s
        + released + u"</li>\r\n"_s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const Sites sites = Sites::defaults();
    static const QString released = u"2011-08-19 09:12:00"_s;
    static const fuzz::ListingReader reader {
        [](QStringView page, ListingStore &store) {
            return readRailwayPage(page, store, fuzz::listingNow(), sites);
        },
        item(u"<a href=\"zr/fuzz-extra.html\" target=\"_blank\">"_s, released),
        u"火车票网"_s,
        {
            item(
                u"<a href=\"zr/fuzz-skipped.html\" target=\"_blank\">"_s, u"2011-08-32 10:00:00"_s),
            item(u"<a>"_s, released),
            item(u"<a href=\"\" target=\"_blank\">"_s, released),
        },
    };
    const QString page = fromGbk(QByteArrayView(data, qsizetype(size)));
    for (const TransferListing &listing : fuzz::checkListingPage(reader, page)) {
        FUZZ_CHECK(listing.url.startsWith(sites.railwayListing));
        FUZZ_CHECK(listing.url.size() > sites.railwayListing.size());
    }
    return 0;
}
