/*
 * Checks a table model that shows a shared, read-only list of records through a per-cell text
 * function, padded with blank rows up to a minimum row count. Rows point into the shared list
 * rather than into copies. The row count is the larger of the minimum and the number of records
 * shown, and each change of content or minimum resets the model once.
 */
#include "common/ui/RecordTableModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct Train
{
    QString number;
    QString seats;
};

using Trains = std::vector<Train>;

// Column 0 shows the one-based row number and the train number, and column 1 the seats. The last
// argument, 3, is the minimum row count, so an empty model already has three rows.
RecordTableModel<Train> trainModel()
{
    return RecordTableModel<Train>(
        { QStringLiteral("车次"), QStringLiteral("余票") },
        [](const Train &train, int row, int column) {
            return column == 0 ? QString::number(row + 1) + u' ' + train.number : train.seats;
        },
        3);
}

QString cell(const QAbstractItemModel &model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

TEST(RecordTableModel, shows_its_records_and_blank_rows_up_to_the_minimum)
{
    auto model = trainModel();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("余票"));

    const auto trains = std::make_shared<const Trains>(
        Trains { { QStringLiteral("T109"), QStringLiteral("有") },
            { QStringLiteral("D31"), QStringLiteral("12") } });
    // Two records under a minimum of 3 give three rows. Row 2 is blank and has no record.
    model.showRecords(trains);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("1 T109"));
    EXPECT_EQ(cell(model, 1, 1), QStringLiteral("12"));
    EXPECT_TRUE(model.data(model.index(2, 0)).isNull()) << "a blank row holds nothing";
    EXPECT_EQ(model.recordAt(2), nullptr);
    EXPECT_EQ(model.recordAt(1), &(*trains)[1]) << "rows point at the records, not at copies";

    // Five records exceed the minimum, so there are max(5, 3) = 5 rows.
    Trains many(5, Train { QStringLiteral("K1"), {} });
    model.showRecords(std::make_shared<const Trains>(std::move(many)));
    EXPECT_EQ(model.rowCount(), 5) << "more records than the minimum make more rows";
}

TEST(RecordTableModel, shows_chosen_rows_and_empties_in_one_reset_each)
{
    auto model = trainModel();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    const auto trains = std::make_shared<const Trains>(Trains {
        { QStringLiteral("T109"), {} }, { QStringLiteral("D31"), {} }, { QStringLiteral("G1"), {} } });
    // Only the listed records are shown, in the listed order, while the whole shared list is held.
    // Row numbers follow display order, so G1 is row 1.
    model.showRows(trains, { &(*trains)[2], &(*trains)[0] });
    EXPECT_EQ(cell(model, 0, 0), QStringLiteral("1 G1"));
    EXPECT_EQ(cell(model, 1, 0), QStringLiteral("2 T109"));
    EXPECT_EQ(model.recordCount(), 2);

    model.clear();
    EXPECT_EQ(model.recordCount(), 0);
    EXPECT_EQ(model.records(), nullptr) << "an emptied grid lets go of its records";
    // One reset each, from showRows and from clear.
    EXPECT_EQ(resets.count(), 2);
}

TEST(RecordTableModel, changes_its_minimum_rows_and_keeps_its_records)
{
    auto model = trainModel();
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    model.setMinimumRows(100);
    EXPECT_EQ(model.rowCount(), 100);
    model.setMinimumRows(100);
    EXPECT_EQ(resets.count(), 1) << "the same minimum again changes nothing";

    const auto trains = std::make_shared<const Trains>(
        Trains { { QStringLiteral("T109"), {} }, { QStringLiteral("D31"), {} } });
    model.showRecords(trains);
    // The row count is the larger of the minimum and the record count: 50 with two records, and 2
    // once the minimum is 0.
    model.setMinimumRows(50);
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(cell(model, 1, 0), QStringLiteral("2 D31"));
    EXPECT_EQ(model.records(), trains);
    model.setMinimumRows(0);
    EXPECT_EQ(model.rowCount(), 2) << "the records' rows stay below any minimum";
}

} // namespace
