/*
 * Presents a paged list as a flat Qt model: _count loaded rows, plus one trailing progress row
 * while another page is loading. A full replacement resets the model; an appended page inserts
 * rows and then adds or removes the progress row. Row data and flags come from the rowData,
 * rowFlags and moreData hooks, and everything reads empty while not live.
 */
#include "pages/paged_list_state.h"

int PagedRowsModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    // Example: 50 loaded rows with a page on its way gives 51, the last being the progress row.
    return _count + (_more ? 1 : 0);
}

QVariant PagedRowsModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || !live())
        return {};
    if (!isMoreRow(index.row()))
        return rowData(index.row(), role);
    // The progress row's display and accessible text is fixed; other roles come from moreData.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return QString::fromLatin1(kLoadingMore);
    return moreData(role);
}

Qt::ItemFlags PagedRowsModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The progress row is enabled but gets none of rowFlags' flags.
    return isMoreRow(index.row()) ? Qt::ItemIsEnabled : rowFlags();
}

void PagedRowsModel::_replaced() {
    beginResetModel();
    _count = live() ? _loaded() : 0;
    _more = live() && _loadingMore();
    endResetModel();
}

void PagedRowsModel::_appended(int first, int count) {
    // Only a page that continues exactly at the current end is taken. Example: with 50 rows, an
    // append at 50 of 25 inserts rows 50 to 74, moving the progress row to 75.
    if (count <= 0 || first != _count)
        return;
    // Before the progress row, which then goes if no further page is on its way.
    beginInsertRows({}, first, first + count - 1);
    _count += count;
    endInsertRows();
    _syncMoreRow();
}

void PagedRowsModel::_syncMoreRow() {
    const bool more = live() && _loadingMore();
    // Row signals are emitted only when the progress row's presence actually changes.
    if (more == _more)
        return;
    if (more) {
        beginInsertRows({}, _count, _count);
        _more = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, _count, _count);
        _more = false;
        endRemoveRows();
    }
}
