// The train-type filter of the remaining-ticket grid: the letters its boxes leave shown,
// and which train numbers pass them.

#include "remaining/TrainTypeFilter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TrainTypeFilter, boxes_remove_and_append_their_letter_and_the_all_box_sets_every_one)
{
    TrainTypeFilter filter;
    // A new filter shows every letter in this fixed order.
    EXPECT_EQ(filter.letters(), u"CGDZTKPL"_s);
    filter.setTypeShown(u"G"_s, false);
    EXPECT_EQ(filter.letters(), u"CDZTKPL"_s);
    filter.setTypeShown(u"G"_s, true);
    // Turning a box back on appends its letter at the end, so G moves from second place to last.
    EXPECT_EQ(filter.letters(), u"CDZTKPLG"_s);
    filter.setAllShown(false);
    EXPECT_EQ(filter.letters(), QString());
    filter.setAllShown(true);
    // The all box restores the default order rather than the order the single boxes left behind.
    EXPECT_EQ(filter.letters(), u"CGDZTKPL"_s);
}

TEST(TrainTypeFilter, shows_the_trains_of_its_letters_and_digits_under_P)
{
    RemainingTicketAnswer answer(5);
    // Index 3 has no train number and "1461" starts with a digit; both exercise edge cases of the
    // filter.
    const QString trains[] = { u"G1"_s, u"1461"_s, u"K47"_s, QString(), u"T109"_s };
    for (size_t i = 0; i < answer.size(); ++i)
        answer[i].train = trains[i];
    TrainTypeFilter filter;
    filter.setTypeShown(u"G"_s, false);
    const std::vector<const RemainingTicket *> shown = filter.shownTrains(answer);
    ASSERT_EQ(shown.size(), 3u) << "no G train, and no train without a number";
    // The result keeps the answer's order and points into the answer itself, so the test compares
    // addresses.
    EXPECT_EQ(shown[0], &answer[1]);
    EXPECT_EQ(shown[1], &answer[2]);
    EXPECT_EQ(shown[2], &answer[4]);

    filter.setTypeShown(u"P"_s, false);
    // A number that starts with a digit belongs to P: hiding P hides "1461" and leaves K47 shown.
    EXPECT_FALSE(filter.shows(u"1461"));
    EXPECT_TRUE(filter.shows(u"K47"));
}

} // namespace
