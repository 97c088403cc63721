/*
 * Keeps the inbox screen's state over an InboxProvider store, and InboxListModel exposes that
 * store's rows to the list view. InboxState forwards the store's changed signal and holds the
 * search text, segment, selected key and open/delete callbacks. It answers the display questions
 * (progress, empty, banner, more row) and turns taps, scrolls and deletes into store calls. With
 * no query the list model passes store rows through one-to-one. With a query it keeps an ascending
 * list of matching store rows and turns store inserts, removals and moves into full resets with
 * that list rebuilt. Either way it adds an optional "more" row and one padding row after the
 * conversations.
 */
#include "pages/v2/inbox/inbox_state.h"

#include "api/api_service.h"
#include "model/conversation_display.h"
#include "platform/ui_host.h"
#include "provider/inbox_provider.h"
#include "routes/conversation_route.h"
#include "utils/task_start.h"

#include <algorithm>

// ---- InboxState ----

InboxState::InboxState(InboxProvider *store, QObject *parent)
    : ScreenState(parent), _store(store ? store : &InboxProvider::shared()) {
    // Any store change is re-emitted as the screen's own changed signal.
    connect(_store.data(), &InboxProvider::changed, this, &InboxState::changed);
}

void InboxState::setOnOpen(std::function<void(const Conversation &)> onOpen) {
    _onOpen = std::move(onOpen);
    // The signal is needed because bottomPadding depends on whether an open callback is set.
    Q_EMIT changed();
}

void InboxState::setOnDeleted(std::function<void(const Conversation &)> onDeleted) {
    _onDeleted = std::move(onDeleted);
}

void InboxState::setSelectedKey(const std::optional<QString> &key) {
    if (key == _selectedKey)
        return;
    _selectedKey = key;
    Q_EMIT selectedKeyChanged();
}

void InboxState::setSearchText(const QString &text) {
    if (text == _searchText)
        return;
    // The text is stored on every edit, but searchChanged, which resets the list model, fires only
    // when query() itself differs from before.
    const QString before = query();
    _searchText = text;
    if (query() != before)
        Q_EMIT searchChanged();
    Q_EMIT changed();
}

void InboxState::selectSegment(int index) {
    // Index 1 refreshes with "unread" and any other index with "all"; each call starts a refresh,
    // even for the segment already chosen.
    _segment = index;
    Q_EMIT changed();
    if (_store)
        tasks::start(
            _store->refresh(index == 1 ? QStringLiteral("unread") : QStringLiteral("all")));
}

bool InboxState::showsProgress() const {
    // Progress shows only while the first load is still empty; a reload over rows already loaded
    // keeps the list on screen.
    return _store && _store->loading() && _store->conversations().isEmpty();
}

bool InboxState::showsEmpty() const {
    if (!_store || showsProgress())
        return false;
    const QString q = query();
    const auto &all = _store->conversations();
    // This is true when nothing matches the query, including when the store has no conversations
    // at all.
    return std::none_of(all.cbegin(), all.cend(),
                        [&q](const Conversation &c) { return conversation::matches(c, q); });
}

bool InboxState::showsAiBanner() const {
    return _store && !_store->ai().enabled;
}

bool InboxState::showsMoreIndicator() const {
    // The more row stays while fewer conversations are loaded than the store's total.
    return _store && _store->conversations().size() < _store->total();
}

int InboxState::bottomPadding() const {
    // The desktop has no system inset; the standalone padding clears the mobile bottom bar.
    return _onOpen ? kEmbeddedBottomPadding : kStandaloneBottomPadding;
}

QList<Conversation> InboxState::searched() const {
    // Returns copies of the matching conversations in store order; the result is empty without a
    // store.
    QList<Conversation> out;
    if (!_store)
        return out;
    const QString q = query();
    for (const Conversation &c : _store->conversations()) {
        if (conversation::matches(c, q))
            out << c;
    }
    return out;
}

void InboxState::onOpen() {
    // Picture addresses of Instagram rows need the cached session; nothing waits for it.
    tasks::start(APIService::primeIgCredentials());
}

void InboxState::firstFrameShown() {
    // The first full refresh starts only if the screen is still open when its first frame appears.
    if (_store && isOpen())
        tasks::start(_store->refresh(QStringLiteral("all")));
}

void InboxState::pullToRefresh() {
    if (_store)
        tasks::start(_store->refresh());
}

void InboxState::onScrolled(int offset, int maximum) {
    // A load is asked for whenever the scroll offset is within ScrollPaging::kDistance of the
    // maximum, so every scroll event inside that band starts one.
    if (_store && offset >= maximum - ScrollPaging::kDistance)
        tasks::start(_store->loadMore());
}

void InboxState::_open(const Conversation &conversation) {
    // Inside the split view the owner opens the conversation, and nothing is pushed.
    if (_onOpen) {
        _onOpen(conversation);
        return;
    }
    auto *nav = ui::navigator();
    if (!nav)
        return;
    // The conversation screen returns nothing; closing it comes back here.
    start([](ui::Navigator *n, QVariantMap args) -> QCoro::Task<> {
        co_await n->push(QString::fromLatin1(ConversationInputs::kRoute), args);
    }(nav, ConversationInputs::fromConversation(conversation, false).toArgs()));
}

QCoro::Task<> InboxState::_handleDelete(Conversation conversation) {
    // The store outlives the screen: once the row is gone locally the delete is seen through
    // even if the screen closes meanwhile, so a removed row is never left undeleted.
    QPointer<InboxProvider> store = _store;
    if (!store)
        co_return;
    // removeLocally returns the row's old position; a negative result means the row was not found,
    // so nothing is deleted and no notice is shown.
    const int index = store->removeLocally(conversation);
    if (index < 0)
        co_return;
    if (_onDeleted)
        _onDeleted(conversation);

    // With no UI host the close reason stays Timeout, so the delete is committed at once without
    // an undo offer.
    ui::NoticeClose how = ui::NoticeClose::Timeout;
    if (auto *host = ui::uiHost()) {
        ui::Notice notice;
        notice.text = QString::fromLatin1(kDeleted);
        notice.actionLabel = QString::fromLatin1(kUndo);
        notice.durationMs = kUndoMs;
        how = co_await host->showNotice(notice);
    }
    if (!store)
        co_return;
    if (how == ui::NoticeClose::Action) {
        // Undo puts the row back at its old position and never calls the server.
        store->restoreLocally(conversation, index);
        co_return;
    }
    const bool deleted = co_await store->commitDelete(conversation);
    if (!store || deleted)
        co_return;
    // A failed commit restores the row at its old position and then shows an error notice; this
    // task does not wait for that notice.
    store->restoreLocally(conversation, index);
    if (auto *host = ui::uiHost()) {
        ui::Notice failed;
        failed.text = QString::fromUtf8(kDeleteFailed);
        failed.tone = ui::Tone::Error;
        failed.durationMs = kFailedNoticeMs;
        tasks::start(host->showNotice(failed));
    }
}

QString InboxState::avatarAddress(const Conversation &c) const {
    if (c.isInstagram()) {
        // An Instagram avatar is built from its reference, and an empty reference gives no
        // address. Other conversations look up a picture by customer phone in the store.
        const QString ref = c.avatarRef.value_or(QString());
        return ref.isEmpty() ? QString() : APIService::igAvatarUrl(ref);
    }
    if (!_store)
        return {};
    return _store->avatarFor(c.customerPhone).value_or(QString());
}

bool InboxState::isSelected(const Conversation &c) const {
    // With no selected key no row is selected.
    return _selectedKey && *_selectedKey == conversation::keyOf(c);
}

// ---- InboxListModel ----

InboxListModel::InboxListModel(InboxState *state, QObject *parent)
    : QAbstractListModel(parent), _state(state), _store(state->store()) {
    // The search flag, filtered rows and more row are set up before any signal is connected, so
    // the first rowCount is already correct.
    _searching = !state->query().isEmpty();
    _rebuild();
    _more = state->showsMoreIndicator();
    if (!_store)
        return;

    InboxProvider *s = _store;
    // When the store is destroyed the model resets to empty and every later lookup sees a null
    // store.
    connect(s, &QObject::destroyed, this, [this] {
        beginResetModel();
        _store = nullptr;
        _rows.clear();
        _more = false;
        endResetModel();
    });
    connect(s, &QAbstractItemModel::modelAboutToBeReset, this, &InboxListModel::beginResetModel);
    connect(s, &QAbstractItemModel::modelReset, this, [this] {
        _rebuild();
        endResetModel();
    });
    connect(s, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &, int first, int last) {
                // While searching, a store-row change has no matching filtered range, so it
                // becomes a reset around the rebuild; otherwise it is forwarded with the same row
                // numbers.
                if (_searching)
                    beginResetModel();
                else
                    beginInsertRows({}, first, last);
            });
    connect(s, &QAbstractItemModel::rowsInserted, this, [this] {
        if (_searching) {
            _rebuild();
            endResetModel();
        } else {
            endInsertRows();
        }
    });
    connect(s, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                if (_searching)
                    beginResetModel();
                else
                    beginRemoveRows({}, first, last);
            });
    connect(s, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (_searching) {
            _rebuild();
            endResetModel();
        } else {
            endRemoveRows();
        }
    });
    connect(s, &QAbstractItemModel::rowsAboutToBeMoved, this,
            [this](const QModelIndex &, int first, int last, const QModelIndex &, int to) {
                if (_searching)
                    beginResetModel();
                else
                    beginMoveRows({}, first, last, {}, to);
            });
    connect(s, &QAbstractItemModel::rowsMoved, this, [this] {
        if (_searching) {
            _rebuild();
            endResetModel();
        } else {
            endMoveRows();
        }
    });
    connect(s, &QAbstractItemModel::dataChanged, this, &InboxListModel::_onSourceDataChanged);
    // Every store change checks whether the more row should appear or disappear.
    connect(s, &InboxProvider::changed, this, &InboxListModel::_syncMoreRow);

    // A change of query flips between pass-through and filtered mode, which always needs a full
    // reset.
    connect(state, &InboxState::searchChanged, this, [this] {
        beginResetModel();
        _searching = _state && !_state->query().isEmpty();
        _rebuild();
        endResetModel();
    });
}

void InboxListModel::_rebuild() {
    _rows.clear();
    // Outside a search _rows stays empty. The loop adds rows in ascending order, which the binary
    // search in rowOfSource relies on.
    if (!_searching || !_store || !_state)
        return;
    const QString q = _state->query();
    const auto &all = _store->conversations();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (conversation::matches(all.at(i), q))
            _rows << int(i);
    }
}

void InboxListModel::_syncMoreRow() {
    const bool want = _state && _state->showsMoreIndicator();
    if (want == _more)
        return;
    // The more row always sits directly after the last conversation row.
    const int at = conversationCount();
    if (want) {
        beginInsertRows({}, at, at);
        _more = true;
        endInsertRows();
    } else {
        beginRemoveRows({}, at, at);
        _more = false;
        endRemoveRows();
    }
}

void InboxListModel::_onSourceDataChanged(const QModelIndex &tl, const QModelIndex &br,
                                          const QList<int> &roles) {
    if (!_searching) {
        // Without a search, store rows and view rows are the same numbers.
        Q_EMIT dataChanged(index(tl.row()), index(br.row()), roles);
        return;
    }
    // Pictures and AI switches never change what the search matches.
    const bool filterSafe =
        !roles.isEmpty() && std::all_of(roles.cbegin(), roles.cend(), [](int r) {
            return r == InboxProvider::AvatarUrlRole || r == InboxProvider::AiStateRole;
        });
    if (filterSafe) {
        if (!_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(_rows.size()) - 1), roles);
        return;
    }
    const QString q = _state ? _state->query() : QString();
    const auto &all = _store->conversations();
    int firstShown = -1;
    int lastShown = -1;
    for (int src = tl.row(); src <= br.row() && src < all.size(); ++src) {
        const int row = rowOfSource(src);
        // If any changed row's visibility no longer agrees with the query, the filter is rebuilt
        // with a reset. For example, a shown row that stops matching disappears this way.
        if ((row >= 0) != conversation::matches(all.at(src), q)) {
            beginResetModel();
            _rebuild();
            endResetModel();
            return;
        }
        if (row >= 0) {
            firstShown = firstShown < 0 ? row : std::min(firstShown, row);
            lastShown = std::max(lastShown, row);
        }
    }
    if (firstShown >= 0)
        Q_EMIT dataChanged(index(firstShown), index(lastShown), roles);
}

int InboxListModel::conversationCount() const {
    if (_searching)
        return int(_rows.size());
    return _store ? int(_store->conversations().size()) : 0;
}

int InboxListModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid())
        return 0;
    // One padding row always comes last. Three conversations and a more row give rows 0–2 for
    // conversations, 3 for "more" and 4 for padding: 5 rows.
    return conversationCount() + (_more ? 1 : 0) + 1;
}

InboxListModel::Kind InboxListModel::kindOf(int row) const {
    const int n = conversationCount();
    if (row < n)
        return Kind::Conversation;
    if (_more && row == n)
        return Kind::More;
    return Kind::Padding;
}

int InboxListModel::sourceRow(int row) const {
    if (row < 0 || row >= conversationCount())
        return -1;
    return _searching ? _rows.at(row) : row;
}

int InboxListModel::rowOfSource(int src) const {
    if (!_searching)
        return src;
    // This binary search over the ascending _rows returns -1 for a store row that the filter
    // hides.
    const auto it = std::lower_bound(_rows.cbegin(), _rows.cend(), src);
    return (it != _rows.cend() && *it == src) ? int(it - _rows.cbegin()) : -1;
}

QVariant InboxListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == KindRole)
        return int(kindOf(index.row()));
    // The more row has fixed accessible text and no store row behind it.
    if (role == Qt::AccessibleTextRole && kindOf(index.row()) == Kind::More)
        return QStringLiteral("Loading more conversations");
    const int src = sourceRow(index.row());
    if (role == SourceRowRole)
        return src;
    if (src < 0 || !_store)
        return {};
    // Accessible text is built from the record and the AI settings; every other role is answered
    // by the store at the mapped row.
    if (role == Qt::AccessibleTextRole)
        return conversation::accessibleText(_store->conversations().at(src), _store->ai());
    return _store->data(_store->index(src), role);
}

Qt::ItemFlags InboxListModel::flags(const QModelIndex &index) const {
    // Only conversation rows can be enabled or selected; the more and padding rows are inert.
    if (!index.isValid() || kindOf(index.row()) != Kind::Conversation)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
