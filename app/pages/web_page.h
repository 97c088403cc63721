#pragma once

#include <QPointer>
#include <QWidget>

namespace platform {
class WebViewHandle;
}
class QLabel;

// A website shown inside the program, with a title bar and a close action.
class WebPage final : public QWidget {
    Q_OBJECT
public:
    WebPage(const QUrl &url, const QString &title, QWidget *parent = nullptr);

private:
    QPointer<platform::WebViewHandle> _view;
};
