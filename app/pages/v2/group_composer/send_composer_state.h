#pragma once
// The composer of one broadcast list: the list with its members (removed one by one, added from
// contacts or pasted), renaming and deleting it, and a chat-like area where every text or file
// sent to the list shows as a bubble with its hand-over status. Leaving answers whether the list
// changed.

#include "model/contacts_model.h"
#include "pages/screen_state.h"
#include "routes/contacts_routes.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class SendComposerState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kLoadFailed = "Failed to load list";
    static constexpr auto kRemoveFailed = "Failed to remove";
    static constexpr auto kAddFailed = "Failed to add numbers";
    static constexpr auto kDeleteFailed = "Failed to delete";
    static constexpr auto kSendFailed = "Failed to send";
    static constexpr auto kDeleted = "List deleted";
    static constexpr auto kNoMembers = "Add members before sending";
    static constexpr auto kNoMembersYet = "No members yet \u2014 tap \"Add\" to import numbers.";
    static constexpr auto kEmptyHint =
        "This list has no recipients yet. Tap the header to add members before sending.";
    static constexpr auto kRename = "Rename";
    static constexpr auto kDelete = "Delete";
    static constexpr auto kAdd = "Add";
    static constexpr auto kAddNumbers = "Add numbers";
    static constexpr auto kFromContacts = "From contacts";
    static constexpr auto kPasteNumbers = "Paste numbers";
    static constexpr auto kAddMedia = "Add media";
    static constexpr auto kMessageHint = "Type a message";
    static constexpr auto kSendLabel = "Send broadcast";
    static constexpr auto kDocumentFailed = "Could not pick a document";
    static constexpr int kInterval = 10;
    static constexpr int kImageQuality = 85;

    struct Attachment {
        QString path;
        QString name;
        bool isImage = false;
    };
    enum class Status { Sending, Sent, Failed };
    struct Bubble {
        QString text;
        QString time;
        std::optional<Attachment> attachment;
        Status status = Status::Sending;
    };

    explicit SendComposerState(SendComposerInputs inputs, QObject *parent = nullptr);

    [[nodiscard]] bool loading() const { return _loading; }
    [[nodiscard]] const std::optional<contacts::ContactGroup> &group() const { return _group; }
    [[nodiscard]] QString name() const;
    [[nodiscard]] qint64 memberCount() const { return _group ? _group->memberCount : 0; }
    [[nodiscard]] const QList<Bubble> &bubbles() const { return _bubbles; }
    [[nodiscard]] const std::optional<Attachment> &attachment() const { return _attachment; }
    [[nodiscard]] bool membersShown() const { return _membersShown; }
    [[nodiscard]] bool hasChanged() const { return _changed; }
    [[nodiscard]] bool canSend() const;
    // The removal of this member is under way: its chip takes no second activation.
    [[nodiscard]] bool removing(const QString &number) const { return _removing.contains(number); }

    // ---- texts ----
    // "broadcast · 2 recipients"
    [[nodiscard]] QString headerSubtitle() const;
    // "Broadcasting to 1 recipient"
    [[nodiscard]] QString bannerText() const;
    // The hint of an empty conversation.
    [[nodiscard]] QString hintText() const;
    // "RECIPIENTS (3)"
    [[nodiscard]] QString recipientsHeading() const;
    [[nodiscard]] static QString recipientWord(qint64 count);
    // "3 added, 2 already in list"
    [[nodiscard]] static QString addedText(const QJsonObject &answer);
    // "9:05 AM": the hour on the 12-hour clock.
    [[nodiscard]] static QString timeText(const QTime &at);

    // ---- actions ----
    QCoro::Task<> _load();
    void toggleMembers();
    void setText(const QString &text);
    QCoro::Task<> removeMember(QString number);
    QCoro::Task<> addMembers();
    QCoro::Task<> addFromContacts();
    QCoro::Task<> addPasted();
    QCoro::Task<> rename();
    QCoro::Task<> deleteGroup();
    // The media sheet, and each source.
    QCoro::Task<> chooseMedia();
    QCoro::Task<> pickImage(bool camera);
    QCoro::Task<> pickDocument();
    void clearAttachment();
    // Sends the given text (the field's) with the pending attachment; true when a bubble was
    // added, so that the view empties the field.
    bool send(const QString &text);
    // Back (arrow, Escape): closes answering the changed flag.
    void leave();

Q_SIGNALS:
    // A bubble was added at the end: the view scrolls to it.
    void bubbleAdded();

protected:
    void onOpen() override;

private:
    QCoro::Task<> _sendOne(int index, QString text, std::optional<Attachment> attachment);
    QCoro::Task<> _addNumbers(QString numbers);
    // Runs `work` unless it is already under way, from its first activation to its end.
    QCoro::Task<> _once(bool &busy, QCoro::Task<> (SendComposerState::*work)());
    QCoro::Task<> _chooseAndAdd();
    QCoro::Task<> _editInForm();
    QCoro::Task<> _confirmAndDelete();

    SendComposerInputs _inputs;
    std::optional<contacts::ContactGroup> _group;
    bool _loading = true;
    QList<Bubble> _bubbles;
    std::optional<Attachment> _attachment;
    bool _hasText = false;
    bool _membersShown = true;
    bool _changed = false;
    QSet<QString> _removing;
    bool _adding = false;
    bool _renaming = false;
    bool _deleting = false;
    Ticket _loads;
};
