#pragma once
// Web views on Qt WebEngine. Each view gets its own off-the-record profile, so a login inside
// one never leaks into another or onto disk.

#include "platform/facilities.h"

#include <QPointer>

class QWebEngineView;
class QWebEngineProfile;

class WebEngineViewHandle final : public platform::WebViewHandle {
    Q_OBJECT
public:
    explicit WebEngineViewHandle(QObject *parent);
    ~WebEngineViewHandle() override;
    void load(const QUrl &url) override;
    QUrl url() const override;
    QCoro::Task<QVariant> runJavaScript(QString script) override;
    QWidget *widget() override;
    void clearCookies() override;
    void reload() override;
    void clearCache() override;
    void setCacheEnabled(bool on) override;

private:
    QPointer<QWebEngineProfile> _profile;
    QPointer<QWebEngineView> _view;
};

class WebEngineFacility final : public platform::WebViewFacility {
public:
    platform::WebViewHandle *create(QObject *parent) override;
};
