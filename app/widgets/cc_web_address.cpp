/*
 * Shows the host of the page a web view is on, with a lock mark for https and an amber warning
 * mark otherwise, and logs when a link the view sends outside cannot be opened by the registry's
 * URL opener. The widget starts hidden. Each urlChanged from the view runs _show, which updates
 * the mark and the one-line host label and shows the widget only while the host is non-empty.
 */
#include "widgets/cc_web_address.h"

#include "platform/registry.h"
#include "platform/web_navigation.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "widgets/cc_paint.h"
#include "widgets/cc_text_label.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPainter>

Q_LOGGING_CATEGORY(lcWebAddress, "norvik.webview.address", QtInfoMsg)

namespace {

constexpr int kMark = 14;
constexpr int kPadH = 16;
constexpr int kPadV = 6;

} // namespace

class CCWebAddressMark final : public QWidget {
public:
    explicit CCWebAddressMark(QWidget *parent) : QWidget(parent) { setFixedSize(kMark, kMark); }
    void setSecure(bool secure) {
        _secure = secure;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        if (_secure)
            ccDrawIcon(&p, QRectF(rect()), QStringLiteral("lock"), AppColors::muted);
        else
            ccDrawIcon(&p, QRectF(rect()), QStringLiteral("triangle-alert"), AppColors::amber);
    }

private:
    bool _secure = false;
};

CCWebAddress::CCWebAddress(platform::WebViewHandle *view, QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("webAddress"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, AppColors::field);
    setPalette(pal);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kPadH, kPadV, kPadH, kPadV);
    row->setSpacing(6);
    _mark = new CCWebAddressMark(this);
    row->addWidget(_mark, 0, Qt::AlignVCenter);
    _host = new CCTextLabel(QString(), AppType::mono(), this);
    _host->setObjectName(QStringLiteral("webHost"));
    _host->setMaxLines(1);
    row->addWidget(_host, 1);
    // Hidden until a URL with a displayable host arrives; with no view, nothing here ever shows
    // it.
    hide();
    if (!view)
        return;
    connect(view, &platform::WebViewHandle::urlChanged, this, &CCWebAddress::_show);
    connect(view, &platform::WebViewHandle::openOutsideRequested, this, [](const QUrl &url) {
        auto opener = platform::registry().urlOpener;
        // A missing opener and a failed open are logged alike, with user info and query stripped
        // so credentials or tokens in the link stay out of the log.
        if (!opener || !opener->openUrl(url))
            qCWarning(lcWebAddress).noquote()
                << "could not open" << url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)
                << "in the default browser";
    });
}

QString CCWebAddress::host() const {
    return _host->text();
}

void CCWebAddress::_show(const QUrl &url) {
    const QString host = webnav::displayHost(url);
    // The scheme is compared case-insensitively, so "HTTPS" counts as secure; every other scheme,
    // plain http included, gets the warning mark.
    _mark->setSecure(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0);
    _host->setText(host);
    // An empty host hides the whole address line rather than showing a bare mark.
    setVisible(!host.isEmpty());
}
