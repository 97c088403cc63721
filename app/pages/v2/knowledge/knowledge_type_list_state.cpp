/*
 * Loads one knowledge type's items from the service, page by page, into _items, and runs the row
 * actions (edit through the form, status switch, delete after a question), each ending in a reset
 * load. _load is the only place that fills _items: a reset restarts at page 1 and replaces the
 * rows, while _loadMore advances _page and appends. Every load takes a ticket, so only the newest
 * answer is applied and an older one still on its way is dropped. The status switch and the delete
 * set _busy until the service answers, which turns away the form, further switches and further
 * deletes; every change of state ends with changed() for the page to redraw.
 */
#include "pages/v2/knowledge/knowledge_type_list_state.h"

#include "api/api_service.h"
#include "routes/knowledge_route.h"
#include "utils/json_read.h"

#include <QHash>
#include <QJsonArray>
#include <algorithm>
#include <limits>

KnowledgeTypeListState::KnowledgeTypeListState(KnowledgeTypeMeta meta, QObject *parent)
    : ScreenState(parent), _meta(std::move(meta)) {}

void KnowledgeTypeListState::onOpen() {
    start(_load(true));
}

// The same reset load as opening: page 1 is asked for again, and rows already held stay shown
// until the answer replaces them.
void KnowledgeTypeListState::reload() {
    start(_load(true));
}

QString KnowledgeTypeListState::_singular(const QString &type) {
    static const QHash<QString, QString> names{
        {QStringLiteral("business_info"), QStringLiteral("business info")},
        {QStringLiteral("product"), QStringLiteral("product / service")},
        {QStringLiteral("faq"), QStringLiteral("FAQ")},
        {QStringLiteral("policy"), QStringLiteral("policy")},
        {QStringLiteral("example_reply"), QStringLiteral("example reply")},
        {QStringLiteral("offer"), QStringLiteral("offer")},
        {QStringLiteral("handoff_rule"), QStringLiteral("handoff rule")},
    };
    // A type missing from the table reads as "item", so its button says "Add item"; "handoff_rule"
    // gives "Add handoff rule".
    return names.value(type, QStringLiteral("item"));
}

QString KnowledgeTypeListState::addLabel() const {
    return QStringLiteral("Add ") + _singular(_meta.type);
}

QString KnowledgeTypeListState::emptyTitle() const {
    return QStringLiteral("No ") + _meta.name.toLower() + QStringLiteral(" yet");
}

QString KnowledgeTypeListState::statusLabel(const KnowledgeItem &item) {
    return QString::fromLatin1(item.isActive() ? kActive : kDisabled);
}

QString KnowledgeTypeListState::toggleLabel(const KnowledgeItem &item) {
    return item.isActive() ? QStringLiteral("Disable") : QStringLiteral("Enable");
}

// Only products count photos: a product with 3 image URLs gives "3 photos", one with none gives an
// empty string, and a FAQ gives an empty string whatever its images.
QString KnowledgeTypeListState::photoLine(const KnowledgeItem &item) {
    const auto n = item.imageUrls.size();
    if (item.type != QLatin1String("product") || n == 0)
        return {};
    return n == 1 ? QStringLiteral("1 photo") : QString::number(n) + QStringLiteral(" photos");
}

// The title and status are always present; content and photos join only when non-empty, all
// comma-separated, e.g. "Shirt, Active, 2 photos" for a product with no content.
QString KnowledgeTypeListState::accessibleText(const KnowledgeItem &item) {
    QStringList parts{item.title, statusLabel(item)};
    if (!item.content.isEmpty())
        parts << item.content;
    if (const QString photos = photoLine(item); !photos.isEmpty())
        parts << photos;
    return parts.join(QStringLiteral(", "));
}

QCoro::Task<> KnowledgeTypeListState::_load(bool reset) {
    if (reset) {
        _page = 1;
        _reloading = true;
        // A further page still on its way belongs to the rows this reload replaces.
        _loadingMore = false;
        // A reload keeps the rows on screen.
        if (_items.isEmpty())
            _loading = true;
        Q_EMIT changed();
    }
    const quint64 ticket = _loads.take();
    // The page is copied before the await, because a reload started meanwhile sets _page back to
    // 1.
    const int page = _page;
    const auto result = co_await guarded(APIService::listKnowledge, page, _meta.type);
    // A superseded ticket leaves every flag to the newer load, which clears them when its own
    // answer arrives.
    if (!result || !_loads.isLatest(ticket))
        co_return;
    _reloading = false;
    const QJsonValue list = result->value(QStringLiteral("items"));
    if (result::ok(*result) && list.isArray()) {
        // A reset or a first page replaces the rows; a later page appends, so 50 rows plus a page
        // 2 of 50 gives 100.
        if (reset || page == 1)
            _items.clear();
        for (const QJsonValue &v : list.toArray()) {
            if (v.isObject())
                _items.append(KnowledgeItem::fromJson(v.toObject()));
        }
        const auto total =
            json::boundedCount(json::truncatedInt(result->value(QStringLiteral("total"))));
        // With no usable total, the count held becomes the total, so with 50 rows _total is 50 and
        // showsLoadMore turns false.
        _total = total ? int(*total) : int(_items.size());
    } else if (!reset && _page > 1) {
        // The next "Load more" asks for the page that failed again, not the one after it.
        --_page;
    }
    // Both flags clear on a failed answer as well, leaving any rows already shown in place.
    _loading = false;
    _loadingMore = false;
    Q_EMIT changed();
}

// Called with 50 of 120 held on page 1, this moves _page to 2 and loads it to append; with all 120
// held it returns at once.
QCoro::Task<> KnowledgeTypeListState::_loadMore() {
    // During a reload the next page would be counted from rows about to be replaced.
    if (_loadingMore || _reloading || _items.size() >= _total)
        co_return;
    // Set before the await, so a second "Load more" while this page is on its way is turned away
    // by the check above.
    _loadingMore = true;
    ++_page;
    Q_EMIT changed();
    co_await _load(false);
}

QCoro::Task<> KnowledgeTypeListState::_openForm(std::optional<KnowledgeItem> item) {
    auto *nav = ui::navigator();
    // No navigator, a closed screen or a running status change or deletion opens no form.
    if (!nav || !isOpen() || _busy)
        co_return;
    const KnowledgeFormInputs inputs{_meta, std::move(item)};
    // Whatever the form ends with, the list shows what the service now holds.
    auto closed = nav->push(inputs.route(), inputs.toArgs());
    // When the guarded wait gives nothing back, no reload follows.
    if (!co_await guarded(std::move(closed)))
        co_return;
    co_await _load(true);
}

// A value other than the three menu keys does nothing.
QCoro::Task<> KnowledgeTypeListState::menuChosen(KnowledgeItem item, QString value) {
    if (value == QLatin1String(kMenuEdit))
        co_await _openForm(std::move(item));
    else if (value == QLatin1String(kMenuToggle))
        co_await _toggleStatus(std::move(item));
    else if (value == QLatin1String(kMenuDelete))
        co_await _confirmDelete(std::move(item));
}

QCoro::Task<> KnowledgeTypeListState::_toggleStatus(KnowledgeItem item) {
    if (_busy || !isOpen())
        co_return;
    _busy = true;
    Q_EMIT changed();
    // The opposite status is sent: an active item is asked to become disabled, any other to become
    // active.
    const QJsonObject body{
        {QStringLiteral("status"),
         QLatin1String(item.isActive() ? KnowledgeItem::kDisabled : KnowledgeItem::kActive)}};
    // A change the user made runs to its answer even if the list closes meanwhile.
    auto updating = APIService::updateKnowledgeItem(item.id, body);
    const auto result = co_await guarded(std::move(updating));
    if (!result)
        co_return;
    _busy = false;
    Q_EMIT changed();
    // On success the reset load fetches the rows so the switched status shows; on failure the
    // service's message, or the fixed fallback, is shown and the rows stay as they were.
    if (result::ok(*result)) {
        co_await _load(true);
        co_return;
    }
    toast(result::messageOr(*result, QString::fromLatin1(kUpdateFailed)), ui::Tone::Error);
}

QCoro::Task<> KnowledgeTypeListState::_confirmDelete(KnowledgeItem item) {
    if (_busy || !isOpen())
        co_return;
    ui::DialogSpec dialog;
    dialog.title = QStringLiteral("Delete this item?");
    dialog.text = QStringLiteral("\"") + item.title +
                  QStringLiteral("\" will be removed from your knowledge base. This cannot be "
                                 "undone.");
    dialog.confirmLabel = QStringLiteral("Delete");
    dialog.cancelLabel = QStringLiteral("Cancel");
    dialog.destructive = true;
    // Busy from the first activation: a second one while the question is up asks nothing.
    _busy = true;
    Q_EMIT changed();
    auto asking = confirm(std::move(dialog));
    const std::optional<bool> confirmed = co_await guarded(std::move(asking));
    if (!confirmed)
        co_return;
    // A cancelled question frees the screen again without calling the service.
    if (!*confirmed) {
        _busy = false;
        Q_EMIT changed();
        co_return;
    }
    auto deleting = APIService::deleteKnowledgeItem(item.id);
    const auto result = co_await guarded(std::move(deleting));
    if (!result)
        co_return;
    _busy = false;
    Q_EMIT changed();
    // The success toast shows first, then the reset load drops the deleted row.
    if (result::ok(*result)) {
        toast(QString::fromLatin1(kDeleted), ui::Tone::Success);
        co_await _load(true);
        co_return;
    }
    toast(result::messageOr(*result, QString::fromLatin1(kDeleteFailed)), ui::Tone::Error);
}
