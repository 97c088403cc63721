#pragma once
// What a desktop user expects of a messaging window: the unread count in the window title and
// a system notification for a message that arrives while the window is in the background.

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>

class InboxProvider;
class QSystemTrayIcon;
class QWidget;

class DesktopAttention final : public QObject {
    Q_OBJECT
public:
    // Follows `store` for the title of `page`'s window; restores the plain title when destroyed.
    DesktopAttention(QWidget *page, InboxProvider *store);
    ~DesktopAttention() override;

    // "(3) Norvik" for three unread messages, the plain title for none.
    [[nodiscard]] static QString titleFor(const QString &baseTitle, int unread);
    // The title without a leading unread count.
    [[nodiscard]] static QString baseOf(const QString &title);
    // Sender's name and text of an inbound "message" payload, the name looked up in the store
    // when the payload has none. Nothing for a payload that is not a message.
    struct Alert {
        QString title;
        QString text;
    };
    [[nodiscard]] static std::optional<Alert> alertFor(const QJsonValue &payload,
                                                       const InboxProvider *store);

    // Alerts the user about an inbound message unless the window is the active one.
    void onInbound(const QJsonValue &payload);
    void updateTitle();

Q_SIGNALS:
    // Tests observe alerts here; the tray or taskbar shows them to the user.
    void alerted(const QString &title, const QString &text);

private:
    QPointer<QWidget> _page;
    QPointer<InboxProvider> _store;
    QPointer<QWidget> _window;
    QString _baseTitle;
    QSystemTrayIcon *_tray = nullptr;
};
