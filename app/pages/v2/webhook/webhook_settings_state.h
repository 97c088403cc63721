#pragma once
// The webhook screen's logic: the address the service posts incoming messages to, read when the
// screen opens, checked and saved (or cleared) on the service.

#include "api/result_map.h"
#include "pages/screen_state.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class WebhookSettingsState final : public ScreenState {
    Q_OBJECT
public:
    static constexpr auto kTitle = "Incoming Webhook";
    static constexpr auto kInfo = "Receive incoming WhatsApp messages in real time via HTTP POST. "
                                  "Works with n8n, Zapier, Make, or any custom server.";
    static constexpr auto kUrlLabel = "Webhook URL";
    static constexpr auto kHint = "https://your-server.example.com/webhook/whatsapp";
    static constexpr auto kActive = "Active webhook saved";
    static constexpr auto kPayloadLabel = "Payload fields";
    static constexpr auto kPayloadIntro = "Each incoming message is POSTed as JSON with:";
    static constexpr auto kSave = "Save webhook";
    static constexpr auto kSaving = "Saving…";
    static constexpr auto kInvalid = "Enter a valid http(s) URL";
    static constexpr auto kSaved = "Webhook saved";
    static constexpr auto kCleared = "Webhook cleared";
    static constexpr auto kSaveFailed = "Could not save webhook";
    static constexpr auto kLoadFailedTitle = "Couldn\u2019t load your webhook";
    static constexpr auto kLoadFailedText =
        "Nothing can be saved until the current address has loaded.";

    // The members the service posts for each incoming message, in the order shown.
    [[nodiscard]] static const QStringList &payloadFields();
    // An address the service can post to: it parses, its scheme is http or https and it names a
    // host. An empty text is not an address (it clears the webhook instead).
    [[nodiscard]] static bool isPostableAddress(const QString &text);

    using ScreenState::ScreenState;

    [[nodiscard]] bool loading() const { return _loading; }
    // The last load failed: the error state with "Retry" shows instead of the form.
    [[nodiscard]] bool loadFailed() const { return !_loading && !_loaded; }
    [[nodiscard]] bool saving() const { return _saving; }
    [[nodiscard]] const QString &field() const { return _field; }
    // The address the service last reported, trimmed; nothing before it reported one.
    [[nodiscard]] const std::optional<QString> &savedAddress() const { return _saved; }
    // "Active webhook saved" is shown while the saved address is not empty.
    [[nodiscard]] bool hasActiveWebhook() const { return _saved && !_saved->isEmpty(); }
    [[nodiscard]] QString saveLabel() const;
    // Only once the service's address is known may a save replace it.
    [[nodiscard]] bool canSave() const { return _loaded && !_saving; }

    void setField(const QString &text);
    // The field's clear button.
    void clearField() { setField({}); }
    // Checks the trimmed field and saves it; an empty field removes the webhook. Ignored until
    // a load has succeeded and while a save runs.
    QCoro::Task<> save();
    // The error state's "Retry"; nothing while a load runs.
    void retry();

protected:
    void onOpen() override;

private:
    QCoro::Task<> _load();
    void _adoptAnswer(const ResultMap &answer);

    bool _loading = true;
    bool _loaded = false;
    bool _saving = false;
    QString _field;
    std::optional<QString> _saved;
};
