#pragma once
// A list the service gives page by page: the rows read so far, the page reached, the total, a
// reload and a further page in flight, and when the list asks for its next page by itself. A
// screen owns one and says how a page is asked for and read. A reload makes a further page still
// on its way stale; a failed or empty further page stops the asking (ScrollPaging).
// PagedRowsModel shows the rows, then a "Loading more" row while a further page loads.

#include "api/api_service.h"
#include "pages/screen_state.h"
#include "utils/scroll_paging.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

template <typename Row> class PagedList final {
public:
    // What one answer held: the page's rows and the total, or why it could not be read.
    struct Read {
        std::optional<QList<Row>> rows;
        qint64 total = 0;
        QString error;
    };
    // Not a coroutine: the request takes its owner while it starts, inside the screen's guard.
    using Request = std::function<QCoro::Task<APIService::RawResponse>(int page)>;
    using Reader = std::function<Read(const APIService::RawResponse &)>;

    // `loadFailed` is said when the service refuses the first page, `errorPrefix` before the
    // reason an answer could not be read.
    PagedList(ScreenState *screen, Reader read, QString loadFailed, QString errorPrefix)
        : _screen(screen), _read(std::move(read)), _loadFailed(std::move(loadFailed)),
          _errorPrefix(std::move(errorPrefix)) {}

    // Called after a reload replaced the rows, and after a further page appended `count` rows
    // from `first` on.
    std::function<void()> replaced;
    std::function<void(int first, int count)> appended;

    [[nodiscard]] const QList<Row> &rows() const { return _rows; }
    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] bool loadingMore() const { return _loadingMore; }
    [[nodiscard]] int currentPage() const { return _currentPage; }
    [[nodiscard]] qint64 total() const { return _total; }
    [[nodiscard]] const ScrollPaging &paging() const { return _paging; }

    // From the first page again; an answer to an older reload is dropped.
    QCoro::Task<> reload(Request request) {
        _loading = true;
        _currentPage = 1;
        _pages.invalidate();
        _paging.restart();
        Q_EMIT _screen->changed();
        const quint64 ticket = _reloads.take();
        const auto raw = co_await _screen->guarded([&] { return request(1); });
        if (!raw || !_reloads.isLatest(ticket))
            co_return;
        _loading = false;
        if (raw->answered() && raw->status != 200) {
            _screen->toast(_loadFailed);
        } else if (Read read = _read(*raw); !read.rows) {
            _screen->toast(_errorPrefix + read.error);
        } else {
            _rows = std::move(*read.rows);
            _total = read.total;
            if (replaced)
                replaced();
        }
        Q_EMIT _screen->changed();
    }

    // The next page, unless one is loading, the list reloads, paging stopped or all are here.
    QCoro::Task<> loadMore(Request request) {
        if (_loading || _loadingMore || _paging.ended() || _rows.size() >= _total)
            co_return;
        _loadingMore = true;
        Q_EMIT _screen->changed();
        const quint64 ticket = _pages.take();
        const int page = _currentPage + 1;
        const auto raw = co_await _screen->guarded([&] { return request(page); });
        if (!raw)
            co_return;
        _loadingMore = false;
        if (_pages.isLatest(ticket)) {
            Read read;
            if (raw->status == 200)
                read = _read(*raw);
            if (!read.rows) {
                _paging.pageFailed();
            } else {
                const int first = int(_rows.size());
                const int count = int(read.rows->size());
                _rows += *read.rows;
                _total = read.total;
                _currentPage = page;
                _paging.pageRead(count);
                if (appended)
                    appended(first, count);
            }
        }
        Q_EMIT _screen->changed();
    }

    // Every scroll change: whether the next page is wanted now.
    [[nodiscard]] bool wantsMore(int offset, int maximum) const {
        return _paging.wants(offset, maximum);
    }
    // The user moved the list: paging stopped by a failed page goes on.
    void userMoved() { _paging.userMoved(); }

private:
    ScreenState *_screen;
    Reader _read;
    QString _loadFailed;
    QString _errorPrefix;
    QList<Row> _rows;
    bool _loading = false;
    bool _loadingMore = false;
    int _currentPage = 1;
    qint64 _total = 0;
    Ticket _reloads;
    Ticket _pages;
    ScrollPaging _paging;
};

// The rows of a paged list, then a progress row ("Loading more") while a further page loads.
// A screen's model says what a row holds; the rows and the progress row come and go here.
class PagedRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr auto kLoadingMore = "Loading more";

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Whether `row` is the progress row.
    [[nodiscard]] bool isMoreRow(int row) const { return row >= _count; }

protected:
    // `state` emits rowsReplaced(), rowsAppended(int, int) and changed(); `loaded` counts the
    // rows it holds and `loadingMore` says whether a further page is on its way.
    template <typename State>
    PagedRowsModel(State *state, std::function<int()> loaded, QObject *parent)
        : QAbstractListModel(parent), _owner(state), _loaded(std::move(loaded)),
          _loadingMore([state] { return state->loadingMore(); }) {
        _count = _loaded();
        connect(state, &State::rowsReplaced, this, &PagedRowsModel::_replaced);
        connect(state, &State::rowsAppended, this, &PagedRowsModel::_appended);
        connect(state, &State::changed, this, &PagedRowsModel::_syncMoreRow);
    }

    // What row `row` of the rows read holds for `role`.
    [[nodiscard]] virtual QVariant rowData(int row, int role) const = 0;
    // What the progress row holds for `role` besides its text.
    [[nodiscard]] virtual QVariant moreData(int role) const = 0;
    [[nodiscard]] virtual Qt::ItemFlags rowFlags() const { return Qt::ItemIsEnabled; }
    // False once the state is gone.
    [[nodiscard]] bool live() const { return !_owner.isNull(); }

private:
    void _replaced();
    void _appended(int first, int count);
    void _syncMoreRow();

    QPointer<QObject> _owner;
    std::function<int()> _loaded;
    std::function<bool()> _loadingMore;
    // The rows this model has announced, and whether the progress row follows them.
    int _count = 0;
    bool _more = false;
};
