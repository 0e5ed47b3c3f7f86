#pragma once

// What the two timetable-page targets check, whatever the page: every row marker makes one
// row; a record is kept only when it names its train; and a row is read from its own text
// only, so one more row at the page's end leaves the records before it as they were and
// reads as it reads alone.

#include "common/HtmlCutting.h"
#include "fuzz/FuzzInput.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace fuzz {

// `readPage(page, records)` appends the records of a page to `records` and returns the rows
// it saw. `row` is one whole row, from its marker on.
template <typename Record, typename ReadPage>
void checkTimetablePage(const QString &page, QStringView marker, const QString &row, ReadPage readPage)
{
    const auto read = [&](const QString &text, int expectedRows) {
        std::vector<Record> records;
        FUZZ_CHECK(readPage(text, records) == expectedRows);
        FUZZ_CHECK(records.size() <= std::size_t(expectedRows));
        for (const Record &record : records)
            FUZZ_CHECK(!record.train.isEmpty());
        return records;
    };
    const int rows = countSubStr(page, marker);
    const std::vector<Record> records = read(page, rows);
    const std::vector<Record> again = read(page, rows);
    FUZZ_CHECK(records == again);

    const std::vector<Record> alone = read(row, 1);
    FUZZ_CHECK(alone.size() == 1);
    std::vector<Record> expected = records;
    expected.push_back(alone.front());
    const std::vector<Record> extended = read(page + row, rows + 1);
    FUZZ_CHECK(expected == extended);
}

} // namespace fuzz
