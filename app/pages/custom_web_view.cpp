/*
 * Builds a page that shows one URL in a platform web view, under a top bar carrying the title, a
 * thin load-progress strip and an address row. The view comes from the registry's systemWebView
 * facility. When there is no facility, or create returns null, a centered label asks the user to
 * open the URL in a browser, and no reload button, address row or load wiring is set up. Otherwise
 * the view's load signals drive the progress strip, and load failures are written to the debug log
 * through errorLine.
 */
#include "pages/custom_web_view.h"

#include "platform/registry.h"
#include "theme/app_colors.h"
#include "theme/app_typography.h"
#include "widgets/cc_icon_button.h"
#include "widgets/cc_text_label.h"
#include "widgets/cc_top_bar.h"
#include "widgets/cc_web_address.h"

#include <QDebug>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr int kProgressHeight = 3;

} // namespace

CustomWebView::CustomWebView(const QUrl &url, const QString &title, QWidget *parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("customWebView"));
    setAccessibleName(title);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *bar = new CCTopBar(title, this);
    col->addWidget(bar);
    _progress = new QProgressBar(this);
    _progress->setObjectName(QStringLiteral("webProgress"));
    _progress->setAccessibleName(QStringLiteral("Loading"));
    _progress->setRange(0, 100);
    _progress->setTextVisible(false);
    _progress->setFixedHeight(kProgressHeight);
    _progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; }"
                                            "QProgressBar::chunk { background: %2; }")
                                 .arg(AppColors::line.name(), AppColors::blue.name()));
    // Hidden until the first loadStarted arrives.
    _progress->hide();
    col->addWidget(_progress);

    // No facility, or one that can't make a view here (its module or OpenGL missing).
    auto facility = platform::registry().systemWebView;
    _view = facility ? facility->create(this) : nullptr;
    if (!_view) {
        auto *missing = new CCTextLabel(
            QStringLiteral("This page can't be shown here. Open %1 in your browser.")
                .arg(url.toString()),
            AppType::body(), this);
        missing->setObjectName(QStringLiteral("webMissing"));
        missing->setAlignment(Qt::AlignCenter);
        col->addWidget(missing, 1);
        return;
    }
    auto *reload = new CCIconButton(
        QStringLiteral("refresh-cw"), QStringLiteral("Refresh"),
        [view = _view] {
            // The button calls reload only while the captured handle is non-null.
            if (view)
                view->reload();
        },
        {}, bar);
    reload->setObjectName(QStringLiteral("webReload"));
    reload->setToolTip(QStringLiteral("Refresh"));
    bar->addTrailing(reload);

    // The view stays on the site it was opened for.
    _view->setNavigationPolicy(webnav::Policy::forSites({url}));
    _address = new CCWebAddress(_view, this);
    // Inserted at the progress strip's index, which puts the address row between the top bar and
    // the strip.
    col->insertWidget(col->indexOf(_progress), _address);
    QWidget *w = _view->widget();
    // Reparented so the page owns the view's widget and lays it out to take the remaining height.
    w->setParent(this);
    col->addWidget(w, 1);
    connect(_view, &platform::WebViewHandle::loadStarted, _progress, [this] {
        _progress->setValue(0);
        _progress->show();
    });
    connect(_view, &platform::WebViewHandle::loadProgress, _progress, [this](int percent) {
        _progress->setValue(percent);
        // The strip hides itself at 100 percent even before loadFinished arrives.
        _progress->setVisible(percent < 100);
    });
    connect(_view, &platform::WebViewHandle::loadFinished, _progress,
            [this] { _progress->hide(); });
    connect(_view, &platform::WebViewHandle::loadFailed, this,
            [](const QString &description) { qDebug().noquote() << errorLine(description); });
    // Loading starts last, after every signal is connected, so the first loadStarted already
    // reaches the strip.
    _view->load(url);
}

platform::WebViewHandle *CustomWebView::view() const {
    return _view;
}

// Must be callable without an instance, because the captureless loadFailed lambda calls it.
QString CustomWebView::errorLine(const QString &description) {
    return QStringLiteral("WebView Error: ") + description;
}
