/*
 * Keeps the inbox's conversations as a list model for the view, filled page by page from the
 * service and patched in place by live events and local actions. refresh reloads page one and
 * bumps a sequence number, so that a late reply or a page loaded for the previous list is dropped;
 * loadMore appends the next page until the row count reaches the total. Avatar URLs are fetched in
 * batches and cached by phone digits. Deletions stay hidden locally until committed, and later
 * pages and totals are corrected for them. Most changes end in _notify, which emits changed unless
 * disposed.
 */
#include "provider/inbox_provider.h"

#include "api/api_service.h"
#include "model/conversation_display.h"
#include "model/live_events.h"
#include "utils/json_read.h"
#include "utils/phone.h"
#include "utils/task_start.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>
#include <algorithm>
#include <climits>
#include <cstring>

Q_LOGGING_CATEGORY(lcInbox, "norvik.inbox")

namespace {

// Compares the digits of `phone` with `digits` without building a string: the inbound-event
// lookup walks every loaded row.
bool digitsEqual(const QString &phone, const QString &digits) {
    // Non-digits in phone are skipped, and each digit must equal the next one of digits, with all
    // of digits used up. Example: "+1 (555) 01" against "155501" is true; against "15550" it is
    // false, because a phone digit is left over.
    const char16_t *p = reinterpret_cast<const char16_t *>(phone.utf16());
    const char16_t *const end = p + phone.size();
    const char16_t *d = reinterpret_cast<const char16_t *>(digits.utf16());
    const char16_t *const dEnd = d + digits.size();
    for (; p != end; ++p) {
        const char16_t ch = *p;
        if (ch < u'0' || ch > u'9')
            continue;
        if (d == dEnd || *d != ch)
            return false;
        ++d;
    }
    return d == dEnd;
}

// Puts row `from` at the front, sliding the rows before it down one place, in the list's own
// storage: removing and prepending instead reallocates the whole list whenever it has no room
// at its front, which for thousands of rows is megabytes per live message.
void moveToFront(QList<Conversation> &list, qsizetype from) {
    // Relocatable means a Conversation may be moved by copying its bytes, which the memmove below
    // depends on; the build fails if the type ever stops being relocatable.
    static_assert(QTypeInfo<Conversation>::isRelocatable);
    Conversation *rows = list.data();
    alignas(Conversation) unsigned char moving[sizeof(Conversation)];
    // The row is held as raw bytes, not as an object, so no constructor or destructor runs and
    // each Conversation ends in exactly one slot. Example: from = 3 slides rows 0 to 2 into slots
    // 1 to 3 and puts the saved row in slot 0.
    std::memcpy(moving, static_cast<void *>(rows + from), sizeof(Conversation));
    std::memmove(static_cast<void *>(rows + 1), static_cast<void *>(rows),
                 size_t(from) * sizeof(Conversation));
    std::memcpy(static_cast<void *>(rows), moving, sizeof(Conversation));
}

std::optional<int> totalOf(const ResultMap &r) {
    // A missing or unreadable total gives nothing; refresh then counts it as zero, while loadMore
    // keeps the total it had.
    const auto t = json::boundedCount(json::truncatedInt(r.value(QLatin1String("total"))));
    if (!t)
        return std::nullopt;
    return int(*t);
}

} // namespace

InboxProvider::InboxProvider(QObject *parent) : QAbstractListModel(parent) {}

InboxProvider::~InboxProvider() = default;

InboxProvider &InboxProvider::shared() {
    // Parented to the application so it ends with it; never recreated while the application runs.
    static InboxProvider *instance = new InboxProvider(QCoreApplication::instance());
    return *instance;
}

QString InboxProvider::_digitsOnly(const QString &phone) {
    return phone::digitsOnly(phone);
}

// ---- model ----

int InboxProvider::rowCount(const QModelIndex &parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(_conversations.size());
}

QVariant InboxProvider::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= _conversations.size())
        return {};
    const Conversation &c = _conversations.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return c.displayName();
    case ConversationRole:
        return QVariant::fromValue(c);
    case AvatarUrlRole:
        // Instagram rows show no avatar. For other rows, a number not fetched yet and one cached
        // as having none both yield nothing.
        if (!c.isInstagram()) {
            if (auto url = avatarFor(c.customerPhone))
                return *url;
        }
        return {};
    case AiStateRole:
        // The same instance-wide AI state for every row.
        return _ai.autoEffective();
    default:
        return {};
    }
}

QHash<int, QByteArray> InboxProvider::roleNames() const {
    auto names = QAbstractListModel::roleNames();
    names.insert(ConversationRole, "conversation");
    names.insert(AvatarUrlRole, "avatarUrl");
    names.insert(AiStateRole, "aiState");
    return names;
}

// ---- notification ----

void InboxProvider::_notify() {
    // After dispose the model still changes, but no longer announces it; dispose has also cut
    // every existing connection to changed.
    if (_disposed)
        return;
    Q_EMIT changed();
}

void InboxProvider::dispose() {
    _disposed = true;
    disconnect(this, &InboxProvider::changed, nullptr, nullptr);
}

// ---- loading ----

std::optional<QList<Conversation>> InboxProvider::_parsePage(const QJsonValue &data) {
    // A non-array gives an empty page and non-object elements are skipped, but a single object
    // that Conversation::fromJson rejects fails the whole page, so callers keep their current rows
    // instead of showing part of a page.
    QList<Conversation> out;
    if (!data.isArray())
        return out;
    const QJsonArray a = data.toArray();
    out.reserve(a.size());
    for (const QJsonValue &e : a) {
        if (!e.isObject())
            continue;
        auto c = Conversation::fromJson(e.toObject());
        if (!c)
            return std::nullopt;
        out.append(std::move(*c));
    }
    return out;
}

void InboxProvider::_startAvatarFetch(const QList<Conversation> &loaded) {
    QStringList phones;
    phones.reserve(loaded.size());
    for (const Conversation &c : loaded)
        phones << c.customerPhone;
    // Started without being awaited; fetchAvatars skips numbers already asked for.
    tasks::start(fetchAvatars(phones));
}

QCoro::Task<> InboxProvider::refresh(std::optional<QString> newFilter) {
    if (newFilter)
        _filter = *newFilter;
    // A count rather than a flag, because refreshes can overlap; each one decrements it at its end
    // unless the provider was destroyed meanwhile.
    ++_activeRefreshes;
    const quint64 seq = ++_refreshSeq;
    _notify();

    QPointer self(this);
    const ResultMap r = co_await APIService::getConversations(_filter, 1);
    if (!self)
        co_return;

    // Only a reply newer than the last one applied is used. Example: refresh A starts, then B; B
    // answers first and is applied, and A's late reply is dropped because its seq is lower.
    if (result::ok(r) && seq > _appliedRefreshSeq) {
        _appliedRefreshSeq = seq;
        // Pages counted from here on start again at the first.
        _page = 1;
        // A missing total counts as zero here, so loadMore asks for nothing more until a later
        // reply gives one.
        _total = _withoutPendingTotal(totalOf(r).value_or(0));
        _adoptAi(r);
        const QJsonValue data = r.value(QLatin1String("data"));
        if (json::presentButNotArray(r, QStringLiteral("data"))) {
            // A malformed list is not kept around as if it were still current.
            beginResetModel();
            _conversations.clear();
            endResetModel();
        } else if (auto parsed = _parsePage(data)) {
            // Chats waiting out their undo window stay hidden although the service still returns
            // them.
            _withoutPendingDeletes(*parsed);
            beginResetModel();
            _conversations = std::move(*parsed);
            endResetModel();
            _startAvatarFetch(_conversations);
        } else {
            qCDebug(lcInbox) << "conversation page could not be read; keeping the list";
        }
    }

    --_activeRefreshes;
    _notify();
}

QCoro::Task<> InboxProvider::loadMore() {
    // Nothing is asked while loading() reports true, while another page is loading, or once the
    // rows reach the total.
    if (loading() || _loadingMore || _conversations.size() >= _total)
        co_return;
    _loadingMore = true;
    _notify();

    QPointer self(this);
    const int next = _page + 1;
    // The refresh sequence as it stands now; a refresh started before the reply arrives bumps it,
    // and this page is then dropped.
    const quint64 generation = _refreshSeq;
    const ResultMap r = co_await APIService::getConversations(_filter, next);
    if (!self)
        co_return;

    // A refresh started meanwhile starts the list again: this page belongs to the old one.
    if (result::ok(r) && generation == _refreshSeq) {
        if (auto t = totalOf(r))
            _total = _withoutPendingTotal(*t);
        _adoptAi(r);
        const bool malformed = json::presentButNotArray(r, QStringLiteral("data"));
        // A malformed data field is treated like an unreadable page: nothing is appended and _page
        // does not advance, so the same page is asked for again next time.
        auto parsed = malformed ? std::nullopt : _parsePage(r.value(QLatin1String("data")));
        if (parsed) {
            // An empty page ends the list, whatever total the service reports: asking for the
            // next one could only bring more empty pages.
            const bool ended = parsed->isEmpty();
            // ended is taken before filtering, so a page made up only of pending deletes does not
            // end the list.
            _withoutPendingDeletes(*parsed);
            if (!parsed->isEmpty()) {
                const int first = int(_conversations.size());
                // Example: with 50 rows held and a page of 20, rows 50 to 69 are announced.
                beginInsertRows({}, first, first + int(parsed->size()) - 1);
                _conversations.append(*parsed);
                endInsertRows();
            }
            _page = next;
            if (ended)
                _total = int(_conversations.size());
            _startAvatarFetch(*parsed);
        }
    }

    _loadingMore = false;
    _notify();
}

void InboxProvider::_setAi(const InstanceAiState &ai) {
    // An equal state changes nothing, so no row is redrawn.
    if (ai == _ai)
        return;
    _ai = ai;
    // Every row's mode badge depends on the switches.
    if (!_conversations.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(_conversations.size()) - 1), {AiStateRole});
}

void InboxProvider::_adoptAi(const ResultMap &response) {
    const QJsonValue ai = response.value(QLatin1String("ai"));
    if (ai.isObject())
        _setAi(InstanceAiState::fromJson(ai.toObject()));
}

// Notifies only when the state actually changed, unlike setInstanceAiLocally, which always
// notifies.
void InboxProvider::adoptAiFromResponse(const ResultMap &response) {
    const InstanceAiState before = _ai;
    _adoptAi(response);
    if (!(before == _ai))
        _notify();
}

QCoro::Task<> InboxProvider::fetchAvatars(QStringList phones) {
    QStringList wanted;
    QSet<QString> seen;
    for (const QString &p : phones) {
        const QString d = _digitsOnly(p);
        // Numbers are reduced to digits. Empty ones, those already requested during this run and
        // repeats within this call are skipped.
        if (d.isEmpty() || _avatarRequested.contains(d) || seen.contains(d))
            continue;
        seen.insert(d);
        wanted << d;
    }
    if (wanted.isEmpty())
        co_return;
    for (const QString &d : std::as_const(wanted))
        _avatarRequested.insert(d);

    QPointer self(this);
    // Batches go one after another, not in parallel. Example: if kAvatarBatchSize were 50, 120
    // numbers would go as 50, 50 and 20.
    for (qsizetype start = 0; start < wanted.size(); start += kAvatarBatchSize) {
        const QStringList batch = wanted.mid(start, kAvatarBatchSize);
        const ResultMap r = co_await APIService::getAvatars(batch);
        if (!self)
            co_return;
        const QJsonValue avatars = r.value(QLatin1String("avatars"));
        if (result::ok(r) && avatars.isObject()) {
            const QJsonObject o = avatars.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                // Keyed by the string already held for the number asked for, so both share it.
                const auto asked = _avatarRequested.constFind(it.key());
                const QString key = asked != _avatarRequested.cend() ? *asked : it.key();
                const QJsonValue v = it.value();
                // A number answered without a usable URL is cached as having none, so it stays
                // marked as requested and is not asked for again.
                if (v.isString() && !v.toString().isEmpty())
                    _avatars.insert(key, v.toString());
                else
                    _avatars.insert(key, std::nullopt);
            }
            // Every row's avatar role is refreshed, since the answer may cover any of them.
            if (!_conversations.isEmpty())
                Q_EMIT dataChanged(index(0), index(int(_conversations.size()) - 1),
                                   {AvatarUrlRole});
            _notify();
        } else {
            // A failed batch is unmarked, so a later call can ask for those numbers again.
            for (const QString &d : batch)
                _avatarRequested.remove(d);
        }
    }
}

std::optional<QString> InboxProvider::avatarFor(const QString &phone) const {
    const auto it = _avatars.constFind(_digitsOnly(phone));
    if (it == _avatars.constEnd())
        return std::nullopt;
    return *it;
}

bool InboxProvider::hasUnread() const {
    // Only loaded rows count; unread chats on pages not loaded yet are not seen.
    return std::any_of(_conversations.cbegin(), _conversations.cend(),
                       [](const Conversation &c) { return c.unreadCount > 0; });
}

// ---- lookups ----

int InboxProvider::_indexByDigits(const QString &digits) const {
    // Empty digits would match every phone without digits, so they match nothing.
    if (digits.isEmpty())
        return -1;
    for (qsizetype i = 0; i < _conversations.size(); ++i) {
        if (digitsEqual(_conversations.at(i).customerPhone, digits))
            return int(i);
    }
    return -1;
}

int InboxProvider::_indexById(const QString &conversationId) const {
    // An empty id counts as no match.
    if (conversationId.isEmpty())
        return -1;
    for (qsizetype i = 0; i < _conversations.size(); ++i) {
        if (_conversations.at(i).conversationId == conversationId)
            return int(i);
    }
    return -1;
}

void InboxProvider::_replaceAt(int row, const Conversation &updated) {
    // Announces the whole row with every role, since any field may have changed.
    _conversations[row] = updated;
    const QModelIndex i = index(row);
    Q_EMIT dataChanged(i, i);
}

// ---- live events ----

void InboxProvider::applyInboundEvent(const QJsonValue &payload) {
    const auto event = live::MessageEvent::fromJson(payload);
    if (!event)
        return;
    // Instagram messages are not matched to a row here; the whole list is reloaded instead.
    if (event->instagram) {
        tasks::start(refresh());
        return;
    }
    const QString &sender = event->senderDigits;
    if (sender.isEmpty())
        return;
    const QString &body = event->body;

    const int row = _indexByDigits(sender);
    // A sender with no loaded row may be a new chat or one on a page not loaded yet, so the list
    // is reloaded.
    if (row < 0) {
        tasks::start(refresh());
        return;
    }
    const Conversation &old = _conversations.at(row);
    // Stops at INT_MAX instead of overflowing.
    const int unread = old.unreadCount < INT_MAX ? old.unreadCount + 1 : INT_MAX;
    // An empty body keeps the previous preview; the time is set locally to now rather than taken
    // from the event.
    const Conversation updated = old.copyWith({
        .lastMessage = body.isEmpty() ? old.lastMessage : body,
        .lastMessageAt = conversation::nowIsoUtc(),
        .lastMessageDirection = QStringLiteral("inbound"),
        .unreadCount = unread,
    });
    // The row moves to the top as the newest conversation. It is updated before the move, so the
    // slot that travels already holds the new data. Example: from row 5, rows 0 to 4 shift down to
    // 1 to 5.
    if (row > 0) {
        beginMoveRows({}, row, row, {}, 0);
        _conversations[row] = updated;
        // Not QList::move, which rotates element by element.
        moveToFront(_conversations, row);
        endMoveRows();
        const QModelIndex top = index(0);
        Q_EMIT dataChanged(top, top);
    } else {
        _replaceAt(0, updated);
    }
    _notify();
}

void InboxProvider::applySuggestionEvent(const QJsonValue &payload) {
    auto event = live::SuggestionEvent::fromJson(payload);
    if (!event)
        return;
    if (event->instagram) {
        tasks::start(refresh());
        return;
    }
    // A row missing from the loaded list starts a reload inside _rowOfEventPhone, and this event
    // itself is dropped.
    const int row = _rowOfEventPhone(event->customerDigits);
    if (row < 0)
        return;
    // The row is looked up first, so an unknown number still starts a reload even when the draft
    // cannot be read.
    if (!event->draft) {
        qCDebug(lcInbox) << "AI draft event could not be read; ignored";
        return;
    }
    ConversationChanges changes;
    changes.pendingSuggestion = std::move(*event->draft);
    changes.lastAiAction = QString::fromLatin1(conversation::kActionSuggested);
    if (event->mode)
        changes.mode = *event->mode;
    _replaceAt(row, _conversations.at(row).copyWith(changes));
    _notify();
}

int InboxProvider::_rowOfEventPhone(const QString &digits) {
    // Shared by suggestion and auto-sent events: empty digits are ignored without a reload.
    if (digits.isEmpty())
        return -1;
    const int row = _indexByDigits(digits);
    if (row < 0)
        tasks::start(refresh());
    return row;
}

void InboxProvider::applyAutoSentEvent(const QJsonValue &payload) {
    const auto event = live::AutoSentEvent::fromJson(payload);
    if (!event)
        return;
    const int row = _rowOfEventPhone(event->customerDigits);
    if (row < 0)
        return;
    // Uses the event's own send time, unlike inbound events, and leaves the unread count as it
    // was.
    _replaceAt(row, _conversations.at(row).copyWith({
                        .lastMessage = event->text,
                        .lastMessageAt = event->sentAt,
                        .lastMessageDirection = QStringLiteral("outbound"),
                        .lastAiAction = QString::fromLatin1(conversation::kActionAutoSent),
                        .clearPendingSuggestion = true,
                    }));
    _notify();
}

// ---- local updates ----

void InboxProvider::_markRead(int row) {
    // A row that is missing or already read changes nothing and notifies no one.
    if (row < 0 || _conversations.at(row).unreadCount == 0)
        return;
    _replaceAt(row, _conversations.at(row).copyWith({.unreadCount = 0}));
    _notify();
}

void InboxProvider::_setMode(int row, const QString &mode) {
    if (row < 0 || _conversations.at(row).mode == mode)
        return;
    _replaceAt(row, _conversations.at(row).copyWith({.mode = mode}));
    _notify();
}

void InboxProvider::_clearSuggestion(int row, const QString &action,
                                     const std::optional<QString> &aiRequestId) {
    if (row < 0 || !_conversations.at(row).pendingSuggestion)
        return;
    // With an id given, only that exact suggestion is cleared; a newer one that arrived meanwhile
    // stays.
    if (aiRequestId && _conversations.at(row).pendingSuggestion->aiRequestId != *aiRequestId)
        return;
    _replaceAt(row, _conversations.at(row).copyWith(
                        {.lastAiAction = action, .clearPendingSuggestion = true}));
    _notify();
}

void InboxProvider::markReadLocally(const QString &phone) {
    _markRead(_indexByDigits(_digitsOnly(phone)));
}

void InboxProvider::markReadLocallyById(const QString &conversationId) {
    _markRead(_indexById(conversationId));
}

void InboxProvider::setModeLocally(const QString &phone, const QString &mode) {
    _setMode(_indexByDigits(_digitsOnly(phone)), mode);
}

void InboxProvider::setModeLocallyById(const QString &conversationId, const QString &mode) {
    _setMode(_indexById(conversationId), mode);
}

void InboxProvider::clearSuggestionLocally(const QString &phone, const QString &action,
                                           const std::optional<QString> &aiRequestId) {
    _clearSuggestion(_indexByDigits(_digitsOnly(phone)), action, aiRequestId);
}

void InboxProvider::clearSuggestionLocallyById(const QString &conversationId, const QString &action,
                                               const std::optional<QString> &aiRequestId) {
    _clearSuggestion(_indexById(conversationId), action, aiRequestId);
}

void InboxProvider::setInstanceAiLocally(const InstanceAiState &ai) {
    // Always notifies, even when _setAi found nothing to change.
    _setAi(ai);
    _notify();
}

// ---- deleting ----

int InboxProvider::_indexOfSame(const Conversation &conversation) const {
    // Instagram rows match by id and the others by phone digits; a row never matches one of the
    // other kind.
    if (conversation.isInstagram()) {
        for (qsizetype i = 0; i < _conversations.size(); ++i) {
            const Conversation &c = _conversations.at(i);
            if (c.isInstagram() && c.conversationId == conversation.conversationId)
                return int(i);
        }
        return -1;
    }
    const QString digits = _digitsOnly(conversation.customerPhone);
    for (qsizetype i = 0; i < _conversations.size(); ++i) {
        const Conversation &c = _conversations.at(i);
        if (!c.isInstagram() && digitsEqual(c.customerPhone, digits))
            return int(i);
    }
    return -1;
}

void InboxProvider::_withoutPendingDeletes(QList<Conversation> &page) const {
    if (_pendingDeletes.isEmpty())
        return;
    // Matched by conversation::keyOf, the same key removeLocally stores.
    page.removeIf(
        [this](const Conversation &c) { return _pendingDeletes.contains(conversation::keyOf(c)); });
}

int InboxProvider::_withoutPendingTotal(int serviceTotal) const {
    // The service still counts every chat waiting for its undo window to close, on whatever
    // page it is; the unread filter counts only those that were unread.
    const bool unreadOnly = _filter == QLatin1String("unread");
    int counted = 0;
    for (const bool unread : _pendingDeletes)
        counted += (!unreadOnly || unread) ? 1 : 0;
    // Example: a total of 30 with three pending deletes, one of them unread, gives 27, or 29 under
    // the unread filter. The result never drops below zero.
    return std::max(0, serviceTotal - counted);
}

int InboxProvider::removeLocally(const Conversation &conversation) {
    const int row = _indexOfSame(conversation);
    if (row < 0)
        return -1;
    // The value records whether the chat was unread, for the unread filter's total.
    _pendingDeletes.insert(conversation::keyOf(conversation),
                           _conversations.at(row).unreadCount > 0);
    beginRemoveRows({}, row, row);
    _conversations.removeAt(row);
    endRemoveRows();
    // Kept at zero or above.
    if (_total > 0)
        --_total;
    _notify();
    // The row is returned so that restoreLocally can put the chat back in the same place.
    return row;
}

void InboxProvider::restoreLocally(const Conversation &conversation, int index) {
    _pendingDeletes.remove(conversation::keyOf(conversation));
    // A refresh during the undo window reloads the row from the service; inserting it again
    // would show it twice and count it twice.
    if (_indexOfSame(conversation) >= 0)
        return;
    // Clamped because the list may have shrunk meanwhile; an index past the end appends.
    const int at = std::clamp(index, 0, int(_conversations.size()));
    beginInsertRows({}, at, at);
    _conversations.insert(at, conversation);
    endInsertRows();
    ++_total;
    _notify();
}

QCoro::Task<bool> InboxProvider::commitDelete(Conversation conversation) {
    QPointer self(this);
    ResultMap r;
    if (conversation.isInstagram()) {
        // A missing id is sent as an empty string.
        const QString id = conversation.conversationId.value_or(QString());
        r = co_await APIService::igDeleteConversation(id);
    } else {
        r = co_await APIService::deleteConversation(conversation.customerPhone);
    }
    // A 404 counts as deleted: the chat no longer exists on the service.
    const bool deleted = result::ok(r) || result::status(r) == 404;
    // A failed delete is put back by its caller; a done one no longer needs hiding.
    if (self && deleted)
        _pendingDeletes.remove(conversation::keyOf(conversation));
    co_return deleted;
}
