#pragma once
// The command palette's logic: every screen, action, conversation and contact it can reach, the
// loose matching that filters them as the user types, the recent picks kept between runs, the
// debounced contact search (the newest request wins) and what opening a result does.

#include "model/contacts_model.h"
#include "model/conversation_model.h"
#include "pages/screen_state.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class InboxProvider;

class CommandPaletteState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Command palette";
    static constexpr auto kFieldName = "Search screens, actions, conversations and contacts";
    static constexpr auto kPlaceholder = "Go to a screen, a conversation or a contact…";
    static constexpr auto kNoResults = "No results";
    static constexpr auto kRecentHeading = "Recent";
    static constexpr auto kRecentKey = "command_palette_recent";
    static constexpr int kDebounceMs = 200;
    static constexpr int kRecentMax = 8;
    static constexpr int kConversationMax = 50;
    static constexpr int kContactPageSize = 25;

    static constexpr auto kNewSchedule = "New schedule";
    static constexpr auto kExportContacts = "Export contacts";
    static constexpr auto kRefresh = "Refresh";
    static constexpr auto kLogOut = "Log out";

    enum class Group { Screens, Actions, Conversations, Contacts };
    enum class Kind { Tab, Route, Action, Conversation, Contact };
    enum class Action { NewSchedule, ExportContacts, Refresh, LogOut };

    struct Entry {
        Kind kind = Kind::Route;
        Group group = Group::Screens;
        QString id; // stable across runs: what the recent list keeps
        QString title;
        QString detail; // a second line (a subtitle, a number, a last message); may be empty
        int tab = -1;
        QString route;
        Action action = Action::Refresh;
        Conversation conversation;
        contacts::DataModel contact;
    };

    // What the home does when a tab or a conversation is picked; without one, a conversation
    // opens as a screen of its own and a tab cannot be offered.
    struct Openers {
        std::function<void(int tab)> openTab;
        std::function<void(const Conversation &)> openConversation;
    };

    // `store` defaults to the shared inbox store.
    explicit CommandPaletteState(InboxProvider *store = nullptr, QObject *parent = nullptr);
    ~CommandPaletteState() override;

    [[nodiscard]] static QString groupName(Group group);

    // Before the device is linked only what is reachable then is offered.
    void setLinked(bool linked);
    [[nodiscard]] bool linked() const { return _linked; }
    void setOpeners(Openers openers);

    [[nodiscard]] const QString &query() const { return _query; }
    void setQuery(const QString &text);

    [[nodiscard]] const QList<Entry> &results() const { return _results; }
    // Rows from the top that are recent picks (only while the field is empty).
    [[nodiscard]] int recentCount() const { return _recentCount; }
    // The result the keys act on, or -1 when there is none.
    [[nodiscard]] int current() const { return _current; }
    void setCurrent(int row);
    // Up (-1) / Down (+1), staying on the first and the last.
    void move(int delta);
    // "3 results", "1 result", "No results".
    [[nodiscard]] QString countText() const;
    // What a screen reader says for a row: its text and its group ("Bulk, Screens").
    [[nodiscard]] QString accessibleText(int row) const;
    // The heading shown above a row when it starts a group, else empty.
    [[nodiscard]] QString headingAbove(int row) const;

    // Opens a result: the palette is asked to close first (finished), then the result opens,
    // and it becomes the first recent pick.
    void activate(int row);
    void activateCurrent() { activate(_current); }

    // Every screen and action on offer now, in their fixed order.
    [[nodiscard]] QList<Entry> fixedEntries() const;
    // The recent picks' ids, newest first.
    [[nodiscard]] static QStringList recentIds();

    // The debounce's end: the contact search for the current text goes out.
    QCoro::Task<> _searchContacts();

Q_SIGNALS:
    // A result was opened: the palette closes.
    void finished();
    // The results were filtered anew (changed() follows).
    void resultsReplaced();

protected:
    void onOpen() override;
    void onClose() override;

private:
    struct Indexed {
        int row; // in the store's list
        QString key;
        QString name;    // normalized
        QString phone;   // digits
        QString message; // normalized
    };
    void _indexStore();
    void _ensureIndex();
    [[nodiscard]] std::optional<Conversation> _conversationByKey(const QString &key) const;
    void _filter();
    void _remember(const Entry &entry);
    [[nodiscard]] QList<Entry> _recentEntries() const;
    [[nodiscard]] Entry _conversationEntry(const Conversation &c) const;
    void _open(const Entry &entry);

    QPointer<InboxProvider> _store;
    QMetaObject::Connection _storeChanges;
    Openers _openers;
    bool _linked = true;
    QString _query;
    QList<Indexed> _index;
    bool _indexDirty = true;
    QList<contacts::DataModel> _contacts;
    QString _contactsFor; // the text the shown contacts answer
    QList<Entry> _results;
    int _recentCount = 0;
    int _current = -1;
    QTimer _debounce;
    Ticket _contactSearches;
};
