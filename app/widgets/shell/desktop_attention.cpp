#include "widgets/shell/desktop_attention.h"

#include "model/live_events.h"
#include "provider/inbox_provider.h"
#include "utils/phone.h"

#include <QApplication>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace {

constexpr int kNotificationMs = 6000;

} // namespace

DesktopAttention::DesktopAttention(QWidget *page, InboxProvider *store)
    : QObject(page), _page(page), _store(store) {
    if (_store)
        connect(_store, &InboxProvider::changed, this, &DesktopAttention::updateTitle);
}

DesktopAttention::~DesktopAttention() {
    if (_window && !_baseTitle.isNull())
        _window->setWindowTitle(_baseTitle);
}

QString DesktopAttention::baseOf(const QString &title) {
    static const QRegularExpression count(QStringLiteral("^\\(\\d+\\) "));
    QString base = title;
    base.remove(count);
    return base;
}

QString DesktopAttention::titleFor(const QString &baseTitle, int unread) {
    return unread > 0 ? QStringLiteral("(%1) %2").arg(unread).arg(baseTitle) : baseTitle;
}

void DesktopAttention::updateTitle() {
    QWidget *window = _page ? _page->window() : nullptr;
    if (!window || window == _page)
        return; // not in a window yet
    if (window != _window) {
        _window = window;
        _baseTitle = baseOf(window->windowTitle());
    }
    // Each count is bounded, not their sum over thousands of conversations.
    qint64 unread = 0;
    if (_store) {
        for (const auto &c : _store->conversations())
            unread += qMax(0, c.unreadCount);
    }
    const QString title =
        titleFor(_baseTitle, int(std::min<qint64>(unread, std::numeric_limits<int>::max())));
    if (window->windowTitle() != title)
        window->setWindowTitle(title);
}

std::optional<DesktopAttention::Alert> DesktopAttention::alertFor(const QJsonValue &payload,
                                                                  const InboxProvider *store) {
    const auto event = live::MessageEvent::fromJson(payload);
    if (!event)
        return std::nullopt;
    Alert alert;
    alert.text = event->body.trimmed();
    if (alert.text.isEmpty())
        alert.text = QStringLiteral("New message");
    alert.title = event->pushName.trimmed();
    if (event->instagram) {
        if (alert.title.isEmpty()) {
            const QString handle = event->participantHandle.trimmed();
            alert.title = handle.isEmpty() ? QStringLiteral("Instagram") : u'@' + handle;
        }
        return alert;
    }
    const QString &digits = event->senderDigits;
    if (digits.isEmpty())
        return std::nullopt;
    if (alert.title.isEmpty() && store) {
        for (const auto &c : store->conversations()) {
            if (!c.isInstagram() && phone::digitsOnly(c.customerPhone) == digits) {
                alert.title = c.displayName();
                break;
            }
        }
    }
    if (alert.title.isEmpty())
        alert.title = u'+' + digits;
    return alert;
}

void DesktopAttention::onInbound(const QJsonValue &payload) {
    updateTitle();
    QWidget *window = _page ? _page->window() : nullptr;
    if (!window || window == _page || window->isActiveWindow())
        return;
    const auto alert = alertFor(payload, _store);
    if (!alert)
        return;
    if (QSystemTrayIcon::isSystemTrayAvailable() && QSystemTrayIcon::supportsMessages()) {
        if (!_tray) {
            _tray = new QSystemTrayIcon(this);
            QIcon icon = window->windowIcon();
            if (icon.isNull())
                icon = QApplication::windowIcon();
            _tray->setIcon(icon);
            _tray->setToolTip(_baseTitle);
            connect(_tray, &QSystemTrayIcon::messageClicked, this, [this] {
                if (_window) {
                    _window->showNormal();
                    _window->raise();
                    _window->activateWindow();
                }
            });
        }
        _tray->show();
        _tray->showMessage(alert->title, alert->text, QSystemTrayIcon::Information,
                           kNotificationMs);
    }
    QApplication::alert(window);
    Q_EMIT alerted(alert->title, alert->text);
}
