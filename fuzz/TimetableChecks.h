#pragma once

// What the two timetable-page targets check, whatever the page: every row marker makes one
// row; a record is kept only when it names its train; and a row is read from its own text
// only, so one more row at the page's end leaves the records before it as they were and
// reads as it reads alone.

#include "foundation/UnitFunction.h"
#include "fuzz/FuzzInput.h"

#include <QString>
#include <QStringView>
#include <algorithm>
#include <vector>

namespace fuzz {

// `readPage(page, list)` appends the records of a page to `list` and returns the rows it
// saw; `same` compares two records. `row` is one whole row, from its marker on.
template <typename List, typename ReadPage, typename Same>
void checkTimetablePage(
    const QString &page, QStringView marker, const QString &row, ReadPage readPage, Same same)
{
    using Record = typename decltype(List().snapshot())::value_type;
    const auto read = [&](const QString &text, int expectedRows) {
        List list;
        FUZZ_CHECK(readPage(text, list) == expectedRows);
        std::vector<Record> records = list.snapshot();
        FUZZ_CHECK(records.size() <= std::size_t(expectedRows));
        for (const Record &record : records)
            FUZZ_CHECK(!record.train.isEmpty());
        return records;
    };
    const int rows = countSubStr(page, marker);
    const std::vector<Record> records = read(page, rows);
    const std::vector<Record> again = read(page, rows);
    FUZZ_CHECK(std::equal(records.begin(), records.end(), again.begin(), again.end(), same));

    const std::vector<Record> alone = read(row, 1);
    FUZZ_CHECK(alone.size() == 1);
    std::vector<Record> expected = records;
    expected.push_back(alone.front());
    const std::vector<Record> extended = read(page + row, rows + 1);
    FUZZ_CHECK(
        std::equal(expected.begin(), expected.end(), extended.begin(), extended.end(), same));
}

} // namespace fuzz
