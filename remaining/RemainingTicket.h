#pragma once

// One train of a remaining-ticket answer, and the answer as the worker hands it over.

#include <QString>
#include <array>
#include <memory>
#include <vector>

struct RemainingTicket
{
    QString train;
    QString startStation;
    QString arriveStation;
    QString startTime;
    QString arriveTime;
    // The seats and berths left, as the site words them ("有", a count, "--", "0").
    QString hardSeats;
    QString softSeats;
    QString hardSleepers;
    QString softSleepers;
    QString deluxeSleepers;
    QString withoutSeat;
    // Four further classes the site does not carry: always empty.
    std::array<QString, 4> uncarriedCounts;
    QString firstAndLastStation; // "origin - terminus"
    QString travelTime;
    QString trainType;
};

// The trains of one answer, in the page's order.
using RemainingTicketAnswer = std::vector<RemainingTicket>;
// How an answer travels inside the worker's message.
using SharedRemainingTicketAnswer = std::shared_ptr<const RemainingTicketAnswer>;
