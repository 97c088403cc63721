#pragma once
// The one shared store of the inbox: the loaded pages of conversations, paging counters, the
// list filter, the instance's AI switches and a cache of WhatsApp profile pictures. It applies
// live events to single rows, so it doubles as the list model the inbox view shows directly:
// a live event moves or changes one row instead of resetting the list.

#include "api/result_map.h"
#include "model/conversation_model.h"

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

class InboxProvider final : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kAvatarBatchSize = 50;

    enum Role {
        // The whole Conversation record.
        ConversationRole = Qt::UserRole + 1,
        // The cached WhatsApp picture address (a QString), or an invalid QVariant when none.
        AvatarUrlRole,
        // Changes whenever the instance's AI switches do (the mode badges depend on them).
        AiStateRole,
    };

    explicit InboxProvider(QObject *parent = nullptr);
    ~InboxProvider() override;

    // The application-wide store, created on first use and kept until the application ends.
    static InboxProvider &shared();

    // ---- state read by screens ----
    [[nodiscard]] const QList<Conversation> &conversations() const { return _conversations; }
    [[nodiscard]] bool loading() const { return _activeRefreshes > 0; }
    [[nodiscard]] bool loadingMore() const { return _loadingMore; }
    [[nodiscard]] int total() const { return _total; }
    [[nodiscard]] int page() const { return _page; }
    [[nodiscard]] QString filter() const { return _filter; }
    [[nodiscard]] const InstanceAiState &ai() const { return _ai; }
    [[nodiscard]] const QHash<QString, std::optional<QString>> &avatars() const { return _avatars; }
    [[nodiscard]] const QSet<QString> &avatarRequested() const { return _avatarRequested; }
    [[nodiscard]] bool isDisposed() const { return _disposed; }

    // ---- loading ----
    // Reloads page 1, first switching to `newFilter` when given ("all" or "unread").
    QCoro::Task<> refresh(std::optional<QString> newFilter = std::nullopt);
    // The next page, unless something is loading or everything is loaded.
    QCoro::Task<> loadMore();
    // Takes the AI switches from a result map's "ai" object, when it has one.
    void adoptAiFromResponse(const ResultMap &response);
    // Fetches the pictures of numbers not asked for yet, at most 50 per request.
    QCoro::Task<> fetchAvatars(QStringList phones);
    // The cached picture for a number; nothing when unknown or when it has none.
    [[nodiscard]] std::optional<QString> avatarFor(const QString &phone) const;
    [[nodiscard]] bool hasUnread() const;

    // ---- live events (payloads as the realtime channel delivers them) ----
    void applyInboundEvent(const QJsonValue &payload);
    void applySuggestionEvent(const QJsonValue &payload);
    void applyAutoSentEvent(const QJsonValue &payload);

    // ---- local updates after a successful service call ----
    void markReadLocally(const QString &phone);
    void markReadLocallyById(const QString &conversationId);
    void setModeLocally(const QString &phone, const QString &mode);
    void setModeLocallyById(const QString &conversationId, const QString &mode);
    // With `aiRequestId`, only that draft is cleared: a newer one the row got meanwhile stays.
    void clearSuggestionLocally(const QString &phone, const QString &action,
                                const std::optional<QString> &aiRequestId = std::nullopt);
    void clearSuggestionLocallyById(const QString &conversationId, const QString &action,
                                    const std::optional<QString> &aiRequestId = std::nullopt);
    void setInstanceAiLocally(const InstanceAiState &ai);

    // ---- deleting ----
    // Removes the row and answers the index it had, or -1 when it is not loaded.
    int removeLocally(const Conversation &conversation);
    // Puts the row back at `index` (clamped to the list), unless a refresh meanwhile brought
    // the conversation back already.
    void restoreLocally(const Conversation &conversation, int index);
    // Deletes on the service; true when it is gone there (a 404 counts as gone).
    QCoro::Task<bool> commitDelete(Conversation conversation);

    // No more change notifications after this; listeners are released.
    void dispose();

    // Keeps the ASCII digits 0-9 only, so "+961 70-123" and "96170123" compare equal.
    [[nodiscard]] static QString _digitsOnly(const QString &phone);

    // ---- QAbstractListModel ----
    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    // The one change notification every change ends in; silent once disposed.
    void changed();

private:
    void _notify();
    // Index of the first conversation whose digits-only phone equals `digits`.
    [[nodiscard]] int _indexByDigits(const QString &digits) const;
    [[nodiscard]] int _indexById(const QString &conversationId) const;
    // The loaded row an event's "customerPhone" names; -1 when it names none (the event is
    // ignored) or when that conversation is not loaded (a reload is started instead).
    int _rowOfEventPhone(const QString &digits);
    // Index of the loaded row that stands for the same conversation: Instagram by id, WhatsApp
    // by digits-only phone.
    [[nodiscard]] int _indexOfSame(const Conversation &conversation) const;
    void _replaceAt(int row, const Conversation &updated);
    void _setAi(const InstanceAiState &ai);
    void _adoptAi(const ResultMap &response);
    // Parses a "data" array; nothing when any element fails to parse.
    [[nodiscard]] static std::optional<QList<Conversation>> _parsePage(const QJsonValue &data);
    void _startAvatarFetch(const QList<Conversation> &loaded);
    void _markRead(int row);
    void _setMode(int row, const QString &mode);
    void _clearSuggestion(int row, const QString &action,
                          const std::optional<QString> &aiRequestId);

    QList<Conversation> _conversations;
    int _activeRefreshes = 0;
    bool _loadingMore = false;
    int _total = 0;
    int _page = 1;
    QString _filter = QStringLiteral("all");
    InstanceAiState _ai;
    QHash<QString, std::optional<QString>> _avatars;
    QSet<QString> _avatarRequested;
    bool _disposed = false;
    // Refreshes are numbered so that an older answer arriving late never overwrites a newer one.
    quint64 _refreshSeq = 0;
    quint64 _appliedRefreshSeq = 0;
    // Rows removed locally and waiting for their undo window to close, by key, with whether
    // they were unread: a reload in that window must not bring them back, nor count them.
    QHash<QString, bool> _pendingDeletes;
    // Drops the rows of a page that are waiting to be deleted.
    void _withoutPendingDeletes(QList<Conversation> &page) const;
    // The service's total for the current filter, less the chats it still counts that are
    // waiting to be deleted.
    [[nodiscard]] int _withoutPendingTotal(int serviceTotal) const;
};
