/*
 * Shows the contact list fetched from APIService::getContacts when the screen opens, with each
 * phone normalized and kept once, grouped into letter sections and narrowed by a delayed search.
 * Engagement bands are fetched in a second request once the list is shown. Ticks live in both an
 * ordered list (tick order, used for avatars and the answer) and a set (fast lookups). Confirming
 * pops the navigator with the ticked contacts. PickerListModel flattens the sections into header
 * and contact rows and rebuilds on listChanged, resetting only when the rows themselves differ.
 */
#include "pages/v2/contact_picker/contact_picker_state.h"

#include "api/api_service.h"
#include "api/result_map.h"
#include "platform/ui_host.h"
#include "theme/app_colors.h"
#include "utils/json_read.h"

#include <QTimer>
#include <algorithm>

namespace {

// The picker's eight avatar colours.
const QList<QColor> kPalette{AppColors::gold, AppColors::slate,  AppColors::green,
                             AppColors::red,  AppColors::violet, AppColors::teal,
                             AppColors::pink, AppColors::amber};

bool isAsciiLetter(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Only an ASCII first letter opens a lettered section: "alice" gives "A", while "Émile", "7eleven"
// and an empty name all go to kNoSection.
QString sectionKey(const QString &name) {
    if (name.isEmpty() || !isAsciiLetter(name.front()))
        return QString::fromLatin1(ContactPickerState::kNoSection);
    return name.left(1).toUpper();
}

} // namespace

// "hot" and "warm" share one badge. Any other text, including the empty band of a phone with no
// fetched band, gives no badge.
std::optional<ContactPickerState::Badge> ContactPickerState::badgeFor(const QString &band) {
    if (band == QLatin1String("hot") || band == QLatin1String("warm"))
        return Badge{QStringLiteral("\U0001F525"), QStringLiteral("Active"), AppColors::green};
    if (band == QLatin1String("cold"))
        return Badge{QStringLiteral("\U0001F634"), QStringLiteral("Idle"), AppColors::amber};
    if (band == QLatin1String("excluded"))
        return Badge{QStringLiteral("\U0001F6AB"), QStringLiteral("Excluded"), AppColors::red};
    return std::nullopt;
}

// Preselected phones are deduplicated in their given order but are not normalized here, so they
// match loaded contacts only if already in canonical form.
ContactPickerState::ContactPickerState(ContactPickerInputs inputs, QObject *parent)
    : ScreenState(parent), _inputs(std::move(inputs)), _debounce(new QTimer(this)) {
    for (const QString &phone : _inputs.preselected) {
        if (!_selectedSet.contains(phone)) {
            _selectedSet.insert(phone);
            _selected.append(phone);
        }
    }
    // The single shot is restarted on each keystroke, so only the text left after kSearchDelayMs
    // of quiet is applied.
    _debounce->setSingleShot(true);
    _debounce->setInterval(kSearchDelayMs);
    connect(_debounce, &QTimer::timeout, this, &ContactPickerState::_applyQuery);
}

ContactPickerState::~ContactPickerState() {
    close();
}

void ContactPickerState::onOpen() {
    start(_load());
}

void ContactPickerState::onClose() {
    _debounce->stop();
}

// A whitespace-only group name counts as no name. For example, "  Team " gives: to "Team".
QString ContactPickerState::subtitle() const {
    const QString name = _inputs.groupName.trimmed();
    if (name.isEmpty())
        return QString::fromLatin1(kNoName);
    return QStringLiteral("to \"") + name + QLatin1Char('"');
}

// Non-object items, empty phones, "0" and repeat phones are skipped. shortName is used only when
// name is missing or null, not when it is an empty string; a name that is still blank becomes the
// phone.
QList<contacts::PickedContact> ContactPickerState::readContacts(const QJsonArray &items) {
    QList<contacts::PickedContact> out;
    QSet<QString> taken;
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            continue;
        const QJsonObject o = item.toObject();
        const QString phone = contacts::normalizePhone(json::textForm(o.value("username")));
        if (phone.isEmpty() || phone == QLatin1String("0") || taken.contains(phone))
            continue;
        taken.insert(phone);
        QJsonValue nameValue = o.value("name");
        if (nameValue.isUndefined() || nameValue.isNull())
            nameValue = o.value("shortName");
        QString name = json::textForm(nameValue).trimmed();
        if (name.isEmpty())
            name = phone;
        out.append({name, phone});
    }
    return out;
}

// Loading is emitted before the request so the view can show its spinner. The ticket lets a newer
// load win: an older answer, or an empty result from guarded, is dropped. Bands are fetched only
// after the list is shown, so the list never waits for them.
QCoro::Task<> ContactPickerState::_load() {
    _loadState = LoadState::Loading;
    Q_EMIT changed();
    const quint64 ticket = _loads.take();
    const auto list = co_await guarded(APIService::getContacts);
    if (!list || !_loads.isLatest(ticket))
        co_return;
    if (!list->isList()) {
        _loadState = LoadState::Error;
        Q_EMIT changed();
        co_return;
    }
    _contacts = readContacts(list->items);
    _names.clear();
    for (const contacts::PickedContact &c : _contacts)
        _names.insert(c.phone, c.name);
    _loadState = _contacts.isEmpty() ? LoadState::Empty : LoadState::Ready;
    _rebuild();
    Q_EMIT changed();
    start(_fetchBands());
}

// Any failure leaves the previous bands in place. On success the band map is replaced whole, and
// listChanged lets the model repaint badges, which changes no rows, so no reset happens.
QCoro::Task<> ContactPickerState::_fetchBands() {
    if (_contacts.isEmpty())
        co_return;
    QStringList phones;
    phones.reserve(_contacts.size());
    for (const contacts::PickedContact &c : _contacts)
        phones.append(c.phone);
    const auto answer = co_await guarded(APIService::reputationBands, phones);
    if (!answer || !result::ok(*answer))
        co_return;
    const QJsonValue bands = answer->value(QStringLiteral("bands"));
    if (!bands.isObject())
        co_return;
    QHash<QString, QString> read;
    const QJsonObject o = bands.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        read.insert(it.key(), json::textForm(it.value()));
    _bands = std::move(read);
    Q_EMIT listChanged();
    Q_EMIT changed();
}

void ContactPickerState::_onSearch(const QString &text) {
    _pendingQuery = text;
    _debounce->start();
}

// Unlike _onSearch, this skips the delay and drops any pending text.
void ContactPickerState::clearSearch() {
    _debounce->stop();
    _pendingQuery.clear();
    _applyQuery();
}

void ContactPickerState::_applyQuery() {
    _query = _pendingQuery;
    _rebuild();
    Q_EMIT changed();
}

// Names match case-insensitively, but phones match the query as typed. For example, "ANN" matches
// "Joanna", and "+44" matches only phones whose text contains it.
QList<contacts::PickedContact> ContactPickerState::_filtered() const {
    if (_query.isEmpty())
        return _contacts;
    const QString q = _query.toLower();
    QList<contacts::PickedContact> out;
    for (const contacts::PickedContact &c : _contacts) {
        if (c.name.toLower().contains(q) || c.phone.contains(q))
            out.append(c);
    }
    return out;
}

// The names are stable-sorted by lowercase name, so equal names keep their input order. Contacts
// are then bucketed by key in order of first appearance, and the buckets are sorted by key.
// kNoSection is appended last, and only when it has contacts. Example: "bob", "7eleven", "Alice"
// gives A: Alice, B: bob, #: 7eleven. The pointers in Keyed point into list, which outlives the
// loop.
QList<ContactPickerState::Section>
ContactPickerState::_buildSections(const QList<contacts::PickedContact> &list) {
    struct Keyed {
        QString lower;
        const contacts::PickedContact *contact;
    };
    QList<Keyed> sorted;
    sorted.reserve(list.size());
    for (const contacts::PickedContact &c : list)
        sorted.append({c.name.toLower(), &c});
    std::stable_sort(sorted.begin(), sorted.end(), [](const Keyed &a, const Keyed &b) {
        return contacts::nameLess(a.lower, b.lower);
    });
    QList<Section> sections;
    Section other{QString::fromLatin1(kNoSection), {}};
    QHash<QString, int> at;
    for (const Keyed &k : sorted) {
        const QString key = sectionKey(k.contact->name);
        if (key == other.key) {
            other.contacts.append(*k.contact);
            continue;
        }
        auto found = at.constFind(key);
        if (found == at.cend()) {
            found = at.insert(key, int(sections.size()));
            sections.append({key, {}});
        }
        sections[*found].contacts.append(*k.contact);
    }
    std::sort(sections.begin(), sections.end(),
              [](const Section &a, const Section &b) { return a.key < b.key; });
    if (!other.contacts.isEmpty())
        sections.append(std::move(other));
    return sections;
}

// Sums the UTF-16 code units modulo the palette size, so a name always gets the same colour. For
// example, "Ab" gives 65 + 98 = 163, and 163 % 8 = 3, the fourth colour.
QColor ContactPickerState::_avatarColor(const QString &name) {
    if (name.isEmpty())
        return kPalette.first();
    quint64 sum = 0;
    for (const QChar c : name)
        sum += c.unicode();
    return kPalette.at(int(sum % quint64(kPalette.size())));
}

void ContactPickerState::_rebuild() {
    _sections = _buildSections(_filtered());
    Q_EMIT listChanged();
}

// The set's remove reports whether the phone was ticked. Unticking drops the phone from the
// ordered list; ticking it again puts it at the end.
void ContactPickerState::_toggle(const QString &phone) {
    if (_selectedSet.remove(phone)) {
        _selected.removeOne(phone);
    } else {
        _selectedSet.insert(phone);
        _selected.append(phone);
    }
    Q_EMIT listChanged();
    Q_EMIT changed();
}

// If every given contact is already ticked, all of them are unticked. Otherwise only the missing
// ones are ticked, appended in list order, while earlier ticks keep their places. An empty list
// changes nothing but still emits both signals.
void ContactPickerState::_toggleAll(const QList<contacts::PickedContact> &list) {
    const bool all = !list.isEmpty() &&
                     std::all_of(list.begin(), list.end(),
                                 [this](const auto &c) { return _selectedSet.contains(c.phone); });
    if (all) {
        QSet<QString> gone;
        for (const contacts::PickedContact &c : list) {
            gone.insert(c.phone);
            _selectedSet.remove(c.phone);
        }
        _selected.removeIf([&gone](const QString &p) { return gone.contains(p); });
    } else {
        for (const contacts::PickedContact &c : list) {
            if (!_selectedSet.contains(c.phone)) {
                _selectedSet.insert(c.phone);
                _selected.append(c.phone);
            }
        }
    }
    Q_EMIT listChanged();
    Q_EMIT changed();
}

// An empty filtered list counts as not all selected.
bool ContactPickerState::allFilteredSelected() const {
    const auto list = _filtered();
    return !list.isEmpty() && std::all_of(list.begin(), list.end(), [this](const auto &c) {
        return _selectedSet.contains(c.phone);
    });
}

QString ContactPickerState::selectAllLabel() const {
    return QString::fromLatin1(_query.isEmpty() ? kSelectAll : kSelectAllResults);
}

QString ContactPickerState::selectAllCount() const {
    const auto list = _filtered();
    const auto ticked = std::count_if(
        list.begin(), list.end(), [this](const auto &c) { return _selectedSet.contains(c.phone); });
    return QStringLiteral("%1 of %2").arg(ticked).arg(list.size());
}

// For example, "Add 1 recipient" or "Add 3 recipients".
QString ContactPickerState::confirmLabel() const {
    const qsizetype n = _selected.size();
    if (n == 0)
        return QString::fromLatin1(kSelectRecipients);
    return QStringLiteral("Add %1 recipient%2").arg(n).arg(n == 1 ? "" : "s");
}

QString ContactPickerState::noMatchesText() const {
    return QStringLiteral("No matches for \"") + _query + QLatin1Char('"');
}

// Follows tick order. A phone not among the loaded contacts, such as a preselected one, shows the
// phone as its name.
QList<contacts::PickedContact> ContactPickerState::shownAvatars() const {
    QList<contacts::PickedContact> out;
    for (const QString &phone : _selected.mid(0, kShownAvatars))
        out.append({_names.value(phone, phone), phone});
    return out;
}

// For example, 6 ticked with 4 avatars shown gives "+2 more".
QString ContactPickerState::moreText() const {
    const qsizetype n = _selected.size();
    if (n <= kShownAvatars)
        return {};
    return QStringLiteral("+%1 more").arg(n - kShownAvatars);
}

// The answer keeps tick order. Nothing is popped when no navigator is available.
void ContactPickerState::_confirm() {
    if (_selected.isEmpty())
        return;
    QList<contacts::PickedContact> picked;
    picked.reserve(_selected.size());
    for (const QString &phone : _selected)
        picked.append({_names.value(phone, phone), phone});
    if (auto *nav = ui::navigator())
        nav->pop(ContactPickerInputs::result(picked));
}

// ---- PickerListModel ----

PickerListModel::PickerListModel(ContactPickerState *state, QObject *parent)
    : QAbstractListModel(parent), _state(state) {
    // Rows are built from the current sections first, so a model made after loading is not empty.
    _rebuild();
    connect(state, &ContactPickerState::listChanged, this, &PickerListModel::_rebuild);
}

// Rows match when the phone and text agree at every position, which is the case when only ticks or
// bands change. Then only dataChanged is sent, keeping the view's scroll and focus; any other
// change resets the model.
void PickerListModel::_rebuild() {
    QList<Row> rows;
    if (_state) {
        for (const ContactPickerState::Section &s : _state->sections()) {
            rows.append({Kind::Header, s.key, {}});
            for (const contacts::PickedContact &c : s.contacts)
                rows.append({Kind::Contact, c.name, c.phone});
        }
    }
    // Ticks and badges change no row: the rows repaint in place.
    if (rows.size() == _rows.size()) {
        bool same = true;
        for (qsizetype i = 0; same && i < rows.size(); ++i)
            same = rows.at(i).phone == _rows.at(i).phone && rows.at(i).text == _rows.at(i).text;
        if (same) {
            if (!_rows.isEmpty())
                Q_EMIT dataChanged(index(0), index(int(_rows.size()) - 1));
            return;
        }
    }
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

int PickerListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

QString PickerListModel::phoneAt(int row) const {
    if (row < 0 || row >= _rows.size())
        return {};
    return _rows.at(row).phone;
}

QVariant PickerListModel::data(const QModelIndex &index, int role) const {
    // Returns nothing once the state is gone, because _state is a QPointer.
    if (!index.isValid() || index.row() >= _rows.size() || !_state)
        return {};
    const Row &r = _rows.at(index.row());
    const bool header = r.kind == Kind::Header;
    switch (role) {
    case KindRole:
        return int(r.kind);
    case NameRole:
        return r.text;
    case PhoneRole:
        return r.phone;
    case ColorRole:
        // Headers also get a colour, computed from their section key.
        return ContactPickerState::_avatarColor(r.text);
    case SelectedRole:
        return !header && _state->isSelected(r.phone);
    case BandRole:
        return _state->bandOf(r.phone);
    case Qt::DisplayRole:
    // A contact reads as "Ann, +4412, Active, selected". The badge label is included only when the
    // band has one.
    case Qt::AccessibleTextRole: {
        if (header)
            return r.text;
        QStringList parts{r.text, r.phone};
        const auto badge = ContactPickerState::badgeFor(_state->bandOf(r.phone));
        if (badge)
            parts.append(badge->label);
        parts.append(_state->isSelected(r.phone) ? QStringLiteral("selected")
                                                 : QStringLiteral("not selected"));
        return parts.join(QStringLiteral(", "));
    }
    case Qt::CheckStateRole:
        if (header)
            return {};
        return _state->isSelected(r.phone) ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

// Headers are enabled but can be neither selected nor checked.
Qt::ItemFlags PickerListModel::flags(const QModelIndex &index) const {
    if (!index.isValid() || index.row() >= _rows.size())
        return Qt::NoItemFlags;
    if (_rows.at(index.row()).kind == Kind::Header)
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}
