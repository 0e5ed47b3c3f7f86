#pragma once

// A remaining-ticket answer page of any number of trains, laid out as the site lays out its
// answers: trains of every type, counts of every kind. For benchmarks and measurements.

#include <QString>

QString remainingTicketPage(int trains);
