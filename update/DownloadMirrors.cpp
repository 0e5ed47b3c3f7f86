/*
 * Holds the fixed list of mirror captions and page paths. The list is built once, on the first
 * call, and the same array is returned by reference for the rest of the run.
 */
#include "update/DownloadMirrors.h"

using namespace Qt::StringLiterals;

const std::array<MirrorPage, mirrorCount> &mirrorPages()
{
    static const std::array<MirrorPage, mirrorCount> pages = { {
        { u"电脑之家"_s, u"/pda/symbian/detail-27434.html"_s },
        { u"华军软件园"_s, u"/soft/112160.htm"_s },
        { u"非凡软件站"_s, u"/soft/24406.html"_s },
        { u"多特软件站"_s, u"/soft/30490.html"_s },
        { u"天空软件站"_s, u"/soft/64702.html"_s },
    } };
    return pages;
}
