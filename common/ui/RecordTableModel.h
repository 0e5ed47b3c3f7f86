#pragma once

// A read-only table over a list of records: one row for each shown record, blank rows below
// them up to a minimum count, and the texts of a record's cells from one function. The model
// keeps the records it is given alive and copies none of them.

#include <QAbstractTableModel>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

template<typename Record>
class RecordTableModel final : public QAbstractTableModel
{
public:
    // The text of one cell of a record, by the record's row and the cell's column.
    using CellText = std::function<QString(const Record &, int row, int column)>;
    // Any other role of a record's cell (alignment, colour); an invalid QVariant when none.
    using CellData = std::function<QVariant(const Record &, int column, int role)>;

    RecordTableModel(QStringList headers, CellText cellText, int minimumRows = 0,
        QObject *parent = nullptr)
        : QAbstractTableModel(parent)
        , m_headers(std::move(headers))
        , m_cellText(std::move(cellText))
        , m_minimumRows(minimumRows)
    { }

    void setCellData(CellData cellData) { m_cellData = std::move(cellData); }

    // Changes how many rows the model shows at least; the shown records stay.
    void setMinimumRows(int minimumRows)
    {
        if (minimumRows == m_minimumRows)
            return;
        beginResetModel();
        m_minimumRows = minimumRows;
        endResetModel();
    }

    // Shows every record of `records`, in their order.
    void showRecords(std::shared_ptr<const std::vector<Record>> records)
    {
        std::vector<const Record *> rows;
        if (records) {
            rows.reserve(records->size());
            for (const Record &record : *records)
                rows.push_back(&record);
        }
        showRows(std::move(records), std::move(rows));
    }

    // Shows `rows`, which point into `records`, in their order.
    void showRows(std::shared_ptr<const std::vector<Record>> records,
        std::vector<const Record *> rows)
    {
        beginResetModel();
        m_records = std::move(records);
        m_rows = std::move(rows);
        endResetModel();
    }

    void clear() { showRows(nullptr, {}); }

    // The record in `row`; null for a blank row. Valid until the next change.
    const Record *recordAt(int row) const
    {
        return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)] : nullptr;
    }
    int recordCount() const { return int(m_rows.size()); }
    // The records shown now, for a caller that hands them on.
    const std::shared_ptr<const std::vector<Record>> &records() const { return m_records; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : std::max(int(m_rows.size()), m_minimumRows);
    }

    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_headers.size());
    }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        const Record *record = index.isValid() ? recordAt(index.row()) : nullptr;
        if (!record)
            return {};
        if (role == Qt::DisplayRole)
            return m_cellText(*record, index.row(), index.column());
        return m_cellData ? m_cellData(*record, index.column(), role) : QVariant();
    }

    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
            || section >= m_headers.size())
            return {};
        return m_headers[section];
    }

private:
    QStringList m_headers;
    CellText m_cellText;
    CellData m_cellData;
    int m_minimumRows = 0;
    std::shared_ptr<const std::vector<Record>> m_records;
    std::vector<const Record *> m_rows;
};
