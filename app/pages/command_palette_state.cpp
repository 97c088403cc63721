/*
 * Holds the command palette's logic: a query, a ranked list of entries and the current row. The
 * entries come from tabs, settings routes, fixed actions, the inbox store's conversations, a
 * debounced contact search on the service, and a persisted list of recent picks. Every input
 * change ends in _filter, which rebuilds the results and emits resultsReplaced and then changed.
 * Conversation matching runs on an index of normalized names, messages and phone digits. The index
 * is rebuilt lazily when it is marked dirty, and its normalized forms are cached on the store
 * across openings. Activation records the pick as recent, emits finished, and then opens the entry
 * through the openers, the navigator or the store.
 */
#include "pages/command_palette_state.h"

#include "api/contacts_pages.h"
#include "api/shared_service.h"
#include "model/conversation_display.h"
#include "pages/desktop_v2/desk_dashboard_state.h"
#include "pages/settings_state.h"
#include "platform/registry.h"
#include "platform/ui_host.h"
#include "provider/inbox_provider.h"
#include "routes/contacts_routes.h"
#include "routes/conversation_route.h"
#include "routes/schedule_route.h"
#include "utils/fuzzy_match.h"
#include "utils/json_read.h"
#include "utils/phone.h"
#include "utils/task_start.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// A subtitle or a last message counts, but less than the name itself.
constexpr int kDetailWeight = 2;
// A result the service found but whose letters do not appear in its name or number.
constexpr int kServiceOnlyScore = 1;
// A typed number fragment met as a run of the phone's digits.
constexpr int kPhonePrefix = 800;
// Every place a fragment can start inside the number scores below a prefix. It loses one point per
// position: "555" found at index 3 of "9715551234" scores 600 - 3 = 597, while a match at index 0
// scores 800.
constexpr int kPhoneInside = 600;

// The id prefixes are persisted in the recent list, and _recentEntries uses them to tell what kind
// of entry a stored id names.
const QString kTabPrefix = QStringLiteral("tab:");
const QString kRoutePrefix = QStringLiteral("route:");
const QString kActionPrefix = QStringLiteral("action:");
const QString kConversationPrefix = QStringLiteral("conversation:");
const QString kContactPrefix = QStringLiteral("contact:");

// needsLink hides an action while the device is not linked; log out is the one action offered
// either way.
struct ActionRow {
    CommandPaletteState::Action action;
    const char *id;
    const char *title;
    const char *detail;
    bool needsLink;
};

const ActionRow kActions[] = {
    {CommandPaletteState::Action::NewSchedule, "new-schedule", CommandPaletteState::kNewSchedule,
     "Plan a message for later", true},
    {CommandPaletteState::Action::ExportContacts, "export-contacts",
     CommandPaletteState::kExportContacts, "Save every contact to a CSV file", true},
    {CommandPaletteState::Action::Refresh, "refresh", CommandPaletteState::kRefresh,
     "Reload the inbox", true},
    {CommandPaletteState::Action::LogOut, "log-out", CommandPaletteState::kLogOut,
     "Sign out of this instance", false},
};

// A query written as a phone number: digits with the usual separators only.
QString phoneQuery(const QString &query) {
    // Returns the digits only when the query is made up entirely of digits, spaces and + - ( ) .
    // /, with at least one digit. "+971 (50) 123" gives "97150123"; "abc 12" and "()" both give an
    // empty string.
    bool digit = false;
    for (const QChar c : query) {
        if (c.isDigit())
            digit = true;
        else if (!c.isSpace() && !QStringLiteral("+-()./").contains(c))
            return {};
    }
    return digit ? phone::digitsOnly(query) : QString();
}

std::optional<int> phoneScore(const QString &digits, const QString &phoneDigits) {
    // An empty fragment would be found at index 0 of every number and score 800 everywhere. A
    // query that is not a number therefore never scores on phones.
    if (digits.isEmpty())
        return std::nullopt;
    const qsizetype at = phoneDigits.indexOf(digits);
    if (at < 0)
        return std::nullopt;
    return at == 0 ? kPhonePrefix : kPhoneInside - int(at);
}

// Keeps the higher of two optional scores. The result is absent only when both are.
std::optional<int> best(std::optional<int> a, std::optional<int> b) {
    if (!a)
        return b;
    if (!b)
        return a;
    return std::max(*a, *b);
}

std::optional<int> weaker(std::optional<int> s) {
    // The division is integer: a detail score of 75 counts as 37.
    return s ? std::optional<int>(*s / kDetailWeight) : std::nullopt;
}

// The matching forms of the store's conversations, by key, with the texts they were made from.
class MatchForms final : public QObject {
public:
    using QObject::QObject;
    struct Forms {
        QString rawName;
        QString rawMessage;
        QString name;
        QString message;
        QString phone;
    };
    // Keyed by conversation key. rawName and rawMessage are the exact texts the normalized forms
    // were made from, so a change in either invalidates the entry.
    QHash<QString, Forms> byKey;
};

} // namespace

CommandPaletteState::CommandPaletteState(InboxProvider *store, QObject *parent)
    : ScreenState(parent), _store(store ? store : &InboxProvider::shared()) {
    // The timer is single-shot and restarted by setQuery on every change, so the contact search
    // runs only once typing pauses for kDebounceMs.
    _debounce.setSingleShot(true);
    _debounce.setInterval(kDebounceMs);
    connect(&_debounce, &QTimer::timeout, this, [this] { start(_searchContacts()); });
}

CommandPaletteState::~CommandPaletteState() {
    close();
}

QString CommandPaletteState::groupName(Group group) {
    switch (group) {
    case Group::Screens:
        return QStringLiteral("Screens");
    case Group::Actions:
        return QStringLiteral("Actions");
    case Group::Conversations:
        return QStringLiteral("Conversations");
    case Group::Contacts:
        return QStringLiteral("Contacts");
    }
    // Reached only for a value outside the four named groups.
    return {};
}

void CommandPaletteState::onOpen() {
    if (_store)
        _storeChanges = connect(_store, &InboxProvider::changed, this, [this] {
            _indexDirty = true;
            _filter();
        });
    _filter();
    // The empty field needs no index: it is built after the first frame, before the first key.
    QTimer::singleShot(0, this, [this] {
        if (isOpen())
            _ensureIndex();
    });
}

void CommandPaletteState::_ensureIndex() {
    if (_indexDirty)
        _indexStore();
    // The flag is cleared even when _indexStore returned early with an empty index; the next
    // setLinked or store change marks it dirty again.
    _indexDirty = false;
}

void CommandPaletteState::onClose() {
    disconnect(_storeChanges);
    _debounce.stop();
}

void CommandPaletteState::setLinked(bool linked) {
    // Linking changes which entries exist at all (tabs, routes, linked actions, conversations), so
    // the index is marked stale and the results rebuilt.
    if (_linked == linked)
        return;
    _linked = linked;
    _indexDirty = true;
    _filter();
}

void CommandPaletteState::setOpeners(Openers openers) {
    _openers = std::move(openers);
    _filter();
}

void CommandPaletteState::setQuery(const QString &text) {
    // Setting the same text again neither restarts the search nor refilters.
    if (text == _query)
        return;
    _query = text;
    if (_linked && !text.trimmed().isEmpty()) {
        _debounce.start();
    } else {
        // Nothing to search for: any answer still on its way is stale.
        _debounce.stop();
        // Invalidating the ticket makes any search answer still in flight fail its isLatest check
        // and be dropped.
        _contactSearches.invalidate();
        _contacts.clear();
        _contactsFor.clear();
    }
    _filter();
}

QCoro::Task<> CommandPaletteState::_searchContacts() {
    // Stopping the timer also covers a call made directly, so a pending timeout cannot start the
    // same search a second time.
    _debounce.stop();
    const QString text = _query.trimmed();
    if (!_linked || text.isEmpty())
        co_return;
    // Each search takes a new ticket, so only the answer to the latest search, not invalidated
    // since, is applied.
    const quint64 ticket = _contactSearches.take();
    QList<std::pair<QString, QString>> query{{QStringLiteral("strSearch"), text}};
    const auto raw = co_await guarded(
        [&] { return contactpages::requestPage(1, kContactPageSize, std::move(query)); });
    // The search is dropped without a value, and so is a stale answer: the palette keeps the
    // contacts it already shows.
    if (!raw || !_contactSearches.isLatest(ticket))
        co_return;
    // A failed search shows no contacts; the rest of the palette still works.
    contactpages::PageRead read;
    if (raw->answered() && raw->status == 200)
        read = contactpages::readPage(*raw);
    // A failed or non-200 answer leaves read at its default with no rows, so the contacts are
    // cleared. _contactsFor still records the text, which marks them as the answer for it.
    _contacts = read.rows.value_or(QList<contacts::DataModel>());
    _contactsFor = text;
    _filter();
}

// The entries are built in a fixed order (tabs, settings routes, actions), and _filter uses their
// position here to break score ties. Tabs and routes are offered only while linked; tabs also need
// an openTab opener.
QList<CommandPaletteState::Entry> CommandPaletteState::fixedEntries() const {
    QList<Entry> out;
    if (_linked) {
        if (_openers.openTab) {
            const auto &tabs = DeskDashboardState::tabs();
            for (int i = 0; i < tabs.size(); ++i) {
                Entry e;
                e.kind = Kind::Tab;
                e.id = kTabPrefix + QString::number(i);
                e.title = tabs[i].label;
                e.tab = i;
                out.append(e);
            }
        }
        for (const SettingsState::Row &row : SettingsState::rows()) {
            // Campaigns is offered only where its probe said the service has it, on the
            // settings screen itself.
            if (row.route.isEmpty() ||
                row.section == QLatin1String(SettingsState::kCampaignsSection))
                continue;
            Entry e;
            e.kind = Kind::Route;
            e.id = kRoutePrefix + row.route;
            e.title = row.title;
            e.detail = row.subtitle;
            e.route = row.route;
            out.append(e);
        }
    }
    for (const ActionRow &a : kActions) {
        if (a.needsLink && !_linked)
            continue;
        Entry e;
        e.kind = Kind::Action;
        e.group = Group::Actions;
        e.id = kActionPrefix + QLatin1String(a.id);
        e.title = QString::fromUtf8(a.title);
        e.detail = QString::fromUtf8(a.detail);
        e.action = a.action;
        out.append(e);
    }
    return out;
}

void CommandPaletteState::_indexStore() {
    // No store, or not linked, leaves the index empty: no conversation can then match.
    _index.clear();
    if (!_store || !_linked)
        return;
    // The matching forms outlive the palette, on the store: opening it again, or a live message
    // changing one row, normalizes only what changed.
    MatchForms *cache = nullptr;
    // The first MatchForms child of the store is reused; one is created on the first build.
    for (QObject *child : _store->children())
        if ((cache = dynamic_cast<MatchForms *>(child)))
            break;
    if (!cache)
        cache = new MatchForms(_store);
    QHash<QString, MatchForms::Forms> kept;
    const auto &all = _store->conversations();
    kept.reserve(all.size());
    _index.reserve(all.size());
    for (int row = 0; row < all.size(); ++row) {
        const Conversation &c = all[row];
        const QString key = conversation::keyOf(c);
        const QString name = c.displayName();
        auto found = cache->byKey.constFind(key);
        MatchForms::Forms forms;
        // Cached forms are reused only when both the display name and the last message are
        // unchanged; otherwise they are normalized again.
        if (found != cache->byKey.cend() && found->rawName == name &&
            found->rawMessage == c.lastMessage) {
            forms = *found;
        } else {
            forms = {name, c.lastMessage, fuzzy::normalized(name), fuzzy::normalized(c.lastMessage),
                     phone::digitsOnly(c.isInstagram() ? QString() : c.customerPhone)};
        }
        // row is the conversation's position in the store's list at build time. That is why a
        // store change must mark the index dirty before the rows are used again.
        _index.append({row, key, forms.name, forms.phone, forms.message});
        kept.insert(key, std::move(forms));
    }
    // Replacing the whole cache drops the forms of conversations that are no longer in the store.
    cache->byKey = std::move(kept);
}

std::optional<Conversation> CommandPaletteState::_conversationByKey(const QString &key) const {
    if (!_store || !_linked)
        return std::nullopt;
    // The first three characters are taken as a prefix in either case. Instagram keys compare the
    // rest with the conversation id, others compare it with the customer phone. This scans the
    // store directly and needs no index.
    const bool instagram = key.startsWith(QLatin1String("ig:"));
    const QStringView id = QStringView(key).mid(3);
    for (const Conversation &c : _store->conversations()) {
        if (c.isInstagram() != instagram)
            continue;
        if (instagram ? (c.conversationId && *c.conversationId == id) : c.customerPhone == id)
            return c;
    }
    return std::nullopt;
}

CommandPaletteState::Entry CommandPaletteState::_conversationEntry(const Conversation &c) const {
    Entry e;
    e.kind = Kind::Conversation;
    e.group = Group::Conversations;
    e.id = kConversationPrefix + conversation::keyOf(c);
    e.title = c.displayName();
    const QString second = c.secondaryLine();
    // When the secondary line only repeats the name, the last message is shown instead.
    e.detail = second == e.title ? c.lastMessage : second;
    e.conversation = c;
    return e;
}

void CommandPaletteState::_filter() {
    _results.clear();
    _recentCount = 0;
    const QString trimmed = _query.trimmed();
    // With a blank query the recent entries come first, then every fixed entry not already among
    // them, matched by id. _recentCount marks how many rows belong under the recent heading.
    if (trimmed.isEmpty()) {
        _results = _recentEntries();
        _recentCount = int(_results.size());
        QSet<QString> seen;
        for (const Entry &e : std::as_const(_results))
            seen.insert(e.id);
        for (Entry &e : fixedEntries())
            if (!seen.contains(e.id))
                _results.append(std::move(e));
    } else {
        _ensureIndex();
        const QString q = fuzzy::normalized(trimmed);
        const QString digits = phoneQuery(trimmed);
        struct Scored {
            int score;
            int order;
            Entry entry;
        };
        // One bucket per Group value, indexed by the enum's integer value.
        QList<Scored> groups[4];
        const QList<Entry> fixed = fixedEntries();
        for (int i = 0; i < fixed.size(); ++i) {
            const Entry &e = fixed[i];
            // An entry matches on its title, or at half weight on its detail. i is its position
            // among the fixed entries and breaks score ties.
            const auto s = best(fuzzy::score(q, fuzzy::normalized(e.title)),
                                weaker(fuzzy::score(q, fuzzy::normalized(e.detail))));
            if (s)
                groups[int(e.group)].append({*s, i, e});
        }
        // Conversations: only the best ones are built into entries.
        struct Hit {
            int score;
            int order;
        };
        QList<Hit> hits;
        for (int i = 0; i < _index.size(); ++i) {
            const Indexed &c = _index[i];
            // A conversation scores the best of its name, its phone digits and half of its last
            // message's score.
            const auto s = best(best(fuzzy::score(q, c.name), phoneScore(digits, c.phone)),
                                weaker(fuzzy::score(q, c.message)));
            if (s)
                hits.append({*s, i});
        }
        const auto byScore = [](const Hit &a, const Hit &b) {
            // Higher score first; equal scores keep index order.
            return a.score != b.score ? a.score > b.score : a.order < b.order;
        };
        // Only the best kConversationMax hits are sorted and kept, so only those are turned into
        // full entries.
        if (hits.size() > kConversationMax) {
            std::partial_sort(hits.begin(), hits.begin() + kConversationMax, hits.end(), byScore);
            hits.resize(kConversationMax);
        } else {
            std::sort(hits.begin(), hits.end(), byScore);
        }
        for (const Hit &h : std::as_const(hits))
            groups[int(Group::Conversations)].append(
                {h.score, h.order,
                 _conversationEntry(_store->conversations().at(_index[h.order].row))});
        // Contacts: the service's answer to this text, or those of an older answer that still
        // match what is typed now.
        const bool current = _contactsFor == trimmed;
        for (int i = 0; i < _contacts.size(); ++i) {
            const contacts::DataModel &c = _contacts[i];
            auto s = best(fuzzy::score(q, fuzzy::normalized(c.name)),
                          phoneScore(digits, phone::digitsOnly(c.username)));
            // A contact from the current answer that matches nothing locally still shows, at the
            // lowest score of 1. A contact left over from an older answer must match the new text
            // on its own to stay.
            if (!s && current)
                s = kServiceOnlyScore;
            if (!s)
                continue;
            Entry e;
            e.kind = Kind::Contact;
            e.group = Group::Contacts;
            e.id = kContactPrefix + c.username;
            e.title = c.name.isEmpty() ? c.username : c.name;
            e.detail = c.username;
            e.contact = c;
            groups[int(Group::Contacts)].append({*s, i, e});
        }
        // Each group sorted in itself; the group holding the best match comes first.
        QList<int> order;
        for (int g = 0; g < 4; ++g) {
            std::stable_sort(groups[g].begin(), groups[g].end(),
                             [](const Scored &a, const Scored &b) {
                                 return a.score != b.score ? a.score > b.score : a.order < b.order;
                             });
            if (!groups[g].isEmpty())
                order.append(g);
        }
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return groups[a].first().score > groups[b].first().score;
        });
        for (int g : std::as_const(order))
            for (Scored &s : groups[g])
                _results.append(std::move(s.entry));
    }
    // A new result list always starts with its first row current, or -1 when it is empty.
    _current = _results.isEmpty() ? -1 : 0;
    // resultsReplaced must come before changed: the view resets the model on the first and then
    // reads the current row on the second.
    Q_EMIT resultsReplaced();
    Q_EMIT changed();
}

void CommandPaletteState::setCurrent(int row) {
    // Out-of-range rows and the row already current are ignored, and no signal is sent for them.
    if (row < 0 || row >= _results.size() || row == _current)
        return;
    _current = row;
    Q_EMIT changed();
}

void CommandPaletteState::move(int delta) {
    if (_results.isEmpty())
        return;
    // The move is clamped to the list. With 10 results and row 8 current, Page Down (6) asks for
    // 14 and lands on 9.
    setCurrent(std::clamp(_current + delta, 0, int(_results.size()) - 1));
}

QString CommandPaletteState::countText() const {
    if (_results.isEmpty())
        return QString::fromUtf8(kNoResults);
    // The singular is used only for exactly one result.
    return _results.size() == 1 ? QStringLiteral("1 result")
                                : QStringLiteral("%1 results").arg(_results.size());
}

QString CommandPaletteState::accessibleText(int row) const {
    if (row < 0 || row >= _results.size())
        return {};
    const Entry &e = _results[row];
    // Reads as "title, group" plus ", detail" when there is one.
    QString text = e.title + QStringLiteral(", ") + groupName(e.group);
    if (!e.detail.isEmpty())
        text += QStringLiteral(", ") + e.detail;
    return text;
}

QString CommandPaletteState::headingAbove(int row) const {
    if (row < 0 || row >= _results.size())
        return {};
    // The recent rows share one heading on their first row only.
    if (row < _recentCount)
        return row == 0 ? QString::fromUtf8(kRecentHeading) : QString();
    const Group g = _results[row].group;
    // The first row after the recent rows always gets its group heading; later rows get one
    // whenever the group changes from the row above.
    if (row == _recentCount || _results[row - 1].group != g)
        return groupName(g);
    return {};
}

void CommandPaletteState::activate(int row) {
    if (!isOpen() || row < 0 || row >= _results.size())
        return;
    // The entry is copied first, so it stays valid whatever the handlers of finished do to the
    // palette.
    const Entry entry = _results[row];
    _remember(entry);
    // The pick is stored as recent and the layer is told to finish before anything is opened.
    Q_EMIT finished();
    _open(entry);
}

void CommandPaletteState::_open(const Entry &entry) {
    auto *nav = ui::navigator();
    switch (entry.kind) {
    case Kind::Tab:
        if (_openers.openTab)
            _openers.openTab(entry.tab);
        return;
    case Kind::Route:
        if (nav)
            tasks::start(nav->push(entry.route));
        return;
    case Kind::Action:
        switch (entry.action) {
        case Action::NewSchedule:
            if (nav)
                tasks::start(nav->push(QString::fromLatin1(routes::kScheduleMessages)));
            return;
        case Action::ExportContacts:
            if (nav)
                tasks::start(nav->push(ContactsListInputs::kRoute,
                                       ContactsListInputs{.exportNow = true}.toArgs()));
            return;
        case Action::Refresh:
            if (_store)
                tasks::start(_store->refresh());
            return;
        case Action::LogOut:
            tasks::start(SharedService::logout());
            return;
        }
        return;
    case Kind::Conversation:
    case Kind::Contact: {
        Conversation c = entry.conversation;
        if (entry.kind == Kind::Contact) {
            // The contact's own conversation when the inbox has one, else a new one with them.
            _ensureIndex();
            const QString digits = phone::digitsOnly(entry.contact.username);
            // An empty digit string never matches, so a contact without a usable number always
            // gets a new conversation.
            const auto found = std::find_if(_index.cbegin(), _index.cend(), [&](const Indexed &i) {
                return !digits.isEmpty() && i.phone == digits;
            });
            if (found != _index.cend() && _store) {
                c = _store->conversations().at(found->row);
            } else {
                // No conversation in the inbox: one is built from the contact's number and, when
                // given, the contact's name.
                c = Conversation();
                c.customerPhone = entry.contact.username;
                if (!entry.contact.name.isEmpty())
                    c.customerName = entry.contact.name;
            }
        }
        // The home's opener is preferred; the navigator route is used only when no opener was
        // given.
        if (_openers.openConversation)
            _openers.openConversation(c);
        else if (nav)
            tasks::start(nav->push(ConversationInputs::kRoute,
                                   ConversationInputs::fromConversation(c, false).toArgs()));
        return;
    }
    }
}

QStringList CommandPaletteState::recentIds() {
    QStringList ids;
    auto kv = platform::registry().keyValueStore;
    if (!kv)
        return ids;
    // The stored value is a JSON array of objects. Entries without a non-empty id are skipped, and
    // a missing or unreadable value gives no ids.
    const auto doc =
        QJsonDocument::fromJson(kv->value(QString::fromLatin1(kRecentKey)).toString().toUtf8());
    for (const QJsonValue &v : doc.array())
        if (const auto id = json::nonEmptyText(v.toObject().value(QStringLiteral("id"))))
            ids << *id;
    return ids;
}

QList<CommandPaletteState::Entry> CommandPaletteState::_recentEntries() const {
    QList<Entry> out;
    auto kv = platform::registry().keyValueStore;
    if (!kv)
        return out;
    const QList<Entry> fixed = fixedEntries();
    const auto doc =
        QJsonDocument::fromJson(kv->value(QString::fromLatin1(kRecentKey)).toString().toUtf8());
    for (const QJsonValue &v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QString id = json::textForm(o.value(QStringLiteral("id")));
        // Stored order is kept, newest first, since _remember puts each pick at the front.
        if (id.startsWith(kConversationPrefix)) {
            // Looked up in the store itself: the index may not be built yet.
            const QString key = id.mid(kConversationPrefix.size());
            // A conversation no longer in the store is dropped, and so is every conversation while
            // unlinked.
            if (const auto found = _conversationByKey(key))
                out.append(_conversationEntry(*found));
        } else if (id.startsWith(kContactPrefix)) {
            if (!_linked)
                continue;
            Entry e;
            e.kind = Kind::Contact;
            e.group = Group::Contacts;
            e.id = id;
            e.contact.username = id.mid(kContactPrefix.size());
            e.contact.name = json::textForm(o.value(QStringLiteral("title")));
            e.title = e.contact.name.isEmpty() ? e.contact.username : e.contact.name;
            e.detail = e.contact.username;
            if (!e.contact.username.isEmpty())
                out.append(e);
        } else {
            // Other ids resolve only to fixed entries offered now, so a linked-only action
            // disappears from the recent list while unlinked.
            for (const Entry &e : fixed)
                if (e.id == id) {
                    out.append(e);
                    break;
                }
        }
    }
    return out;
}

void CommandPaletteState::_remember(const Entry &entry) {
    auto kv = platform::registry().keyValueStore;
    if (!kv)
        return;
    const QString key = QString::fromLatin1(kRecentKey);
    // The new pick goes first. title keeps the contact's name, which is empty for every other kind
    // of entry.
    QJsonArray kept{QJsonObject{{QStringLiteral("id"), entry.id},
                                {QStringLiteral("title"), entry.contact.name}}};
    const auto doc = QJsonDocument::fromJson(kv->value(key).toString().toUtf8());
    for (const QJsonValue &v : doc.array()) {
        // The list is capped at kRecentMax entries in total. An earlier copy of the same id is
        // dropped, so remembering B in [A, B, C] gives [B, A, C].
        if (kept.size() >= kRecentMax)
            break;
        if (v.isObject() && json::textForm(v.toObject().value(QStringLiteral("id"))) != entry.id)
            kept.append(v);
    }
    kv->setValue(key, QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)));
}
