#pragma once

// Handing freed heap memory back to the system after large lists were freed.

#include <cstddef>

// Lists of at least this many records count as large when they are freed.
inline constexpr std::size_t largeListRecords = 1000;
// Notes that `records` records were just freed; a large number makes the next
// trimWorkingSet hand the freed heap memory back. Thread-safe.
void noteListFreed(std::size_t records);
// Hands freed heap memory back to the system once after each large list was freed, and
// otherwise does nothing, so that a timer may call it as often as it likes.
void trimWorkingSet();
